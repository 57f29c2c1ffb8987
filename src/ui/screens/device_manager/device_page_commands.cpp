#include "ui/screens/device_manager/device_page_commands.h"

#include "core/i18n/locale_settings.h"
#include "logic/device_manager/device_session.h"

#include <QUndoStack>

namespace vek::ui {

bool devicePageCommandAvailable(PageCommand command, const DeviceSession& session, const QUndoStack& history)
{
    using Action = DeviceAction;
    const bool idle = session.idle();
    switch (command) {
        case PageCommand::OpenConfiguration:
        case PageCommand::Save:
        case PageCommand::SaveAs:
        case PageCommand::ExportReport:
        case PageCommand::RestoreDefaults:
            return idle;
        case PageCommand::Undo:
            return idle && history.canUndo();
        case PageCommand::Redo:
            return idle && history.canRedo();
        case PageCommand::Read:
            return idle && session.offers(Action::Read);
        case PageCommand::Write:
            return idle && session.offers(Action::Write);
        case PageCommand::ChangePin:
            return idle && session.offers(Action::Password);
        case PageCommand::CompareWithDevice:
            return idle && !session.deviceImage().empty();
        case PageCommand::PlanFilters:
            return idle && session.plans() && !session.plans()->plans.empty();
        case PageCommand::ChannelChart:
            return session.shown() && session.plans();
        case PageCommand::Manual:
            return true;
    }
    return false;
}

QString devicePageCommandText(PageCommand command, const QUndoStack& history)
{
    if (command == PageCommand::Undo && history.canUndo())
        return QString::fromStdString(t().undo()) + QStringLiteral(" ") + history.undoText();
    if (command == PageCommand::Redo && history.canRedo())
        return QString::fromStdString(t().redo()) + QStringLiteral(" ") + history.redoText();
    return {};
}

}  // namespace vek::ui
