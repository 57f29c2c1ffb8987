#include "ui/screens/device_manager/nfc_page_controls.h"

#include "core/i18n/locale_settings.h"
#include "ui/screens/device_manager/nfc_operation_words.h"
#include "ui/screens/device_manager/nfc_wait_hint.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/expandable_fab.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/wait_alert.h"

#include <QApplication>

#include <algorithm>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The waiting panel's hand picture for a model of `type`.
QString waitingPicture(VekDeviceType type, const CustomDefaults& flavor)
{
    switch (type) {
        case VekDeviceType::DSPNFC:
            return q(flavor.assetNfcDsp);
        case VekDeviceType::DSPKOVR:
            return q(flavor.assetNfcRelay);
        default:
            return q(flavor.assetNfcMsp);
    }
}

}  // namespace

NfcPageControls::NfcPageControls(NfcDeviceOperations& operations, const CustomDefaults& flavor,
                                 std::function<void()> read, std::function<void()> write,
                                 std::function<QString()> chosenReader, std::chrono::milliseconds noTagHintAfter,
                                 QWidget* body, QWidget* page)
    : QObject(page), operations_(&operations), flavor_(flavor), page_(page), body_(body)
{
    connect(&operations, &NfcDeviceOperations::waiting, this, &NfcPageControls::showWaiting);
    connect(&operations, &NfcDeviceOperations::waitingEnded, this, &NfcPageControls::hideWaiting);
    hint_ = new NfcWaitHint(std::move(chosenReader), noTagHintAfter, this);
    connect(hint_, &NfcWaitHint::changed, this, [this] {
        if (panel_)
            showWaiting(shown_);
    });
    connect(&operations, &NfcDeviceOperations::waitingEnded, hint_, &NfcWaitHint::waitEnded);

    if (!flavor.enableNfc)
        return;
    // The floating NFC button: read (open book) and write (pencil).
    auto* readAction = new ActionButton(std::move(read), icons::icon(QStringLiteral("book"), Qt::white), flavor, 30);
    auto* writeAction = new ActionButton(std::move(write), icons::icon(QStringLiteral("pen"), Qt::white), flavor, 30);
    fab_ = new ExpandableFab({readAction, writeAction}, 100, flavor, body);
    fab_->hide();
    nameButton();
}

void NfcPageControls::nameButton()
{
    if (!fab_)
        return;
    fab_->retranslate();
    const std::vector<ActionButton*>& actions = fab_->actions();
    if (actions.size() != 2)
        return;
    actions[0]->setAccessibleName(q(t().read()));
    actions[0]->setToolTip(q(t().tip_read()));
    actions[1]->setAccessibleName(q(t().write()));
    actions[1]->setToolTip(q(t().tip_write()));
}

void NfcPageControls::update(bool visible, bool enabled)
{
    if (!fab_)
        return;
    fab_->setVisible(visible);
    // An action that goes off with the focus gets it back once it is on
    // again, as the bottom bar's buttons do.
    QWidget* focused = QApplication::focusWidget();
    for (ActionButton* action : fab_->actions()) {
        if (action->isEnabled() == enabled)
            continue;
        if (!enabled && action == focused)
            focusBack_ = action;
        action->setEnabled(enabled);
    }
    if (enabled && focusBack_ && focusBack_->isVisible() && !QApplication::activeModalWidget()) {
        focusBack_->setFocus(Qt::OtherFocusReason);
        focusBack_ = nullptr;
    }
    fab_->raise();
}

void NfcPageControls::showWaiting(const NfcWaitingPanel& panel)
{
    hideWaiting();
    shown_ = panel;
    QString message = q(nfcStepWords(panel.step, t()));
    hint_->waitStarted();
    if (const QString hint = hint_->text(); !hint.isEmpty())
        message += QStringLiteral("\n\n") + hint;
    auto* alert = new WaitAlert(
        q(t().stayclosetodevice()), message, false, QColor(0xFF, 0x98, 0x00), Qt::black,
        waitingPicture(panel.type, flavor_),
        [ops = operations_] {
            if (ops)
                ops->cancel();
        },
        page_);
    panel_ = alert;
    alert->show();
    place(body_->geometry());
}

void NfcPageControls::retranslate()
{
    nameButton();
    if (panel_)
        showWaiting(shown_);
}

void NfcPageControls::hideWaiting()
{
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
}

void NfcPageControls::place(const QRect& area)
{
    if (panel_) {
        panel_->adjustSize();
        const QSize size = panel_->sizeHint().boundedTo(area.size());
        panel_->resize(size);
        panel_->move(area.center().x() - size.width() / 2,
                     area.top() + std::max(0, (area.height() - size.height()) / 2));
        panel_->raise();
    }
    if (fab_)
        fab_->raise();
}

}  // namespace vek::ui
