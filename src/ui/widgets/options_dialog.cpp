#include "ui/widgets/options_dialog.h"

#include "core/i18n/locale_settings.h"
#include "ui/widgets/window_flavor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

namespace {
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent, const QString& requestedModel, const QString& connectedModel,
                             const QIcon& icon)
    : CardDialog(parent, windowAppTitle(parent))
{
    // A light yellow surface tells this choice apart from plain alerts.
    setStyleSheet(styleSheet() + QStringLiteral("QDialog#cardDialog { background: #FFFDE7; }"
                                                "QPushButton#filledButton { font-size: 14pt; }"));
    const QString message =
        text(t().device_requested()) + "\n" + requestedModel + "\n\n" + text(t().device_read()) + "\n" + connectedModel;
    addText(message, 16)->setObjectName(QStringLiteral("optionsMessage"));
    contentLayout()->addSpacing(20);
    if (!icon.isNull())
        addIcon(icon, 48);

    goTo_ = addFilledButton(text(t().gotodevice()) + " " + connectedModel);
    close_ = addFilledButton(text(t().close()));
    connect(goTo_, &QPushButton::clicked, this, [this]() {
        choice_ = true;
        accept();
    });
    connect(close_, &QPushButton::clicked, this, [this]() {
        choice_ = false;
        reject();
    });
}

}  // namespace vek::ui
