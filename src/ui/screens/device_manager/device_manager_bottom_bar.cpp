#include "ui/screens/device_manager/device_manager_bottom_bar.h"

#include "core/i18n/locale_settings.h"
#include "ui/widgets/icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace vek::ui {

namespace {

QString label(DeviceManagerBottomBar::Action action)
{
    using Action = DeviceManagerBottomBar::Action;
    switch (action) {
        case Action::Load:
            return QString::fromStdString(t().load());
        case Action::Save:
            return QString::fromStdString(t().save());
        case Action::Pdf:
            return QString::fromStdString(t().pdf());
        case Action::Password:
            return QString::fromStdString(t().passcode());
        case Action::Reset:
            return QString::fromStdString(t().reset());
        case Action::Read:
            return QString::fromStdString(t().read());
        case Action::Write:
            return QString::fromStdString(t().write());
    }
    return {};
}

// What a screen reader calls the button: its label in words.
QString spokenName(DeviceManagerBottomBar::Action action)
{
    using Action = DeviceManagerBottomBar::Action;
    switch (action) {
        case Action::Load:
            return QString::fromStdString(t().acc_load());
        case Action::Save:
            return QString::fromStdString(t().acc_save());
        case Action::Pdf:
            return QString::fromStdString(t().acc_pdf());
        case Action::Password:
            return QString::fromStdString(t().acc_psw());
        case Action::Reset:
            return QString::fromStdString(t().acc_reset());
        case Action::Read:
            return QString::fromStdString(t().acc_read());
        case Action::Write:
            return QString::fromStdString(t().acc_write());
    }
    return {};
}

// What the button does, beyond its label.
QString purposeOf(DeviceManagerBottomBar::Action action)
{
    using Action = DeviceManagerBottomBar::Action;
    switch (action) {
        case Action::Load:
            return QString::fromStdString(t().tip_load());
        case Action::Save:
            return QString::fromStdString(t().tip_save());
        case Action::Pdf:
            return QString::fromStdString(t().tip_pdf());
        case Action::Password:
            return QString::fromStdString(t().tip_psw());
        case Action::Reset:
            return QString::fromStdString(t().tip_reset());
        case Action::Read:
            return QString::fromStdString(t().tip_read());
        case Action::Write:
            return QString::fromStdString(t().tip_write());
    }
    return {};
}

const char* buttonName(DeviceManagerBottomBar::Action action)
{
    using Action = DeviceManagerBottomBar::Action;
    switch (action) {
        case Action::Load:
            return "loadButton";
        case Action::Save:
            return "saveButton";
        case Action::Pdf:
            return "pdfButton";
        case Action::Password:
            return "passwordButton";
        case Action::Reset:
            return "resetButton";
        case Action::Read:
            return "readButton";
        case Action::Write:
            return "writeButton";
    }
    return "";
}

}  // namespace

DeviceManagerBottomBar::DeviceManagerBottomBar(const CustomDefaults& flavor, VekDeviceType type, QWidget* parent)
    : QFrame(parent), iconColour_(QColor::fromRgb(flavor.colorPrimary))
{
    setObjectName(QStringLiteral("deviceManagerBottomBar"));
    setFixedHeight(100);
    setStyleSheet(QStringLiteral("#deviceManagerBottomBar { background: %1; border-top: 1px solid #D6D6D6; }"
                                 "QToolButton { border: none; border-radius: 8px; padding: 4px 6px;"
                                 " color: #303030; font-size: 13px; font-weight: bold; }"
                                 "QToolButton:hover { background: #EEF4FB; }"
                                 "QToolButton:pressed { background: #DCE8F5; }"
                                 "QToolButton:focus { background: #E3EEF9; }"
                                 "QToolButton:disabled { color: #B0B0B0; }")
                      .arg(QColor::fromRgb(flavor.colorText).name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 12, 10, 12);
    row->setSpacing(4);

    const bool usb = type == VekDeviceType::DSPUSB;
    const auto offered = [&](Action action) { return barOffers(flavor, type, action); };
    addButton(Action::Load, QStringLiteral("upload"), 30);
    addButton(Action::Save, QStringLiteral("download"), 30);
    if (offered(Action::Pdf))
        addButton(Action::Pdf, QStringLiteral("pdf"), 35);
    if (offered(Action::Password))
        addButton(Action::Password, QStringLiteral("lock"), 30);
    addButton(Action::Reset, QStringLiteral("close"), 30);
    if (offered(Action::Read))
        addButton(Action::Read, usb ? QStringLiteral("book") : QStringLiteral("tap"), 30);
    if (offered(Action::Write))
        addButton(Action::Write, usb ? QStringLiteral("pen") : QStringLiteral("waves"), 30);
    // The map is ordered by action, which is the order of the bar.
    for (const auto& entry : buttons_)
        row->addWidget(entry.second, 1);
    retranslate();
}

void DeviceManagerBottomBar::addButton(Action action, const QString& icon, int iconSize)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(buttonName(action)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(icons::icon(icon, iconColour_));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setMinimumHeight(75);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // A click gives the button the focus, as a desktop button does: after the
    // operation's dialogs it comes back to the button that started it.
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QToolButton::clicked, this, [this, action] { emit triggered(action); });
    buttons_[action] = button;
}

QToolButton* DeviceManagerBottomBar::button(Action action) const
{
    const auto it = buttons_.find(action);
    return it == buttons_.end() ? nullptr : it->second;
}

void DeviceManagerBottomBar::setDeviceActionsEnabled(bool enabled)
{
    setActionsEnabled({Action::Password, Action::Reset, Action::Read, Action::Write}, enabled);
}

void DeviceManagerBottomBar::setFileActionsEnabled(bool enabled)
{
    setActionsEnabled({Action::Load, Action::Save}, enabled);
}

void DeviceManagerBottomBar::setActionsEnabled(std::initializer_list<Action> actions, bool enabled)
{
    // A button that goes off with the focus loses it to the next control
    // (which may go off too): it gets it back once it is on again.
    QWidget* focused = QApplication::focusWidget();
    for (const Action action : actions) {
        QToolButton* b = button(action);
        if (!b || b->isEnabled() == enabled)
            continue;
        if (!enabled && b == focused)
            focusBack_ = b;
        b->setEnabled(enabled);
    }
    if (enabled && focusBack_ && focusBack_->isEnabled() && focusBack_->isVisible() &&
        !QApplication::activeModalWidget()) {
        focusBack_->setFocus(Qt::OtherFocusReason);
        focusBack_ = nullptr;
    }
}

void DeviceManagerBottomBar::retranslate()
{
    for (auto& [action, button] : buttons_) {
        button->setText(label(action));
        button->setToolTip(purposeOf(action));
        button->setAccessibleName(spokenName(action));
        button->setAccessibleDescription(purposeOf(action));
    }
}

}  // namespace vek::ui
