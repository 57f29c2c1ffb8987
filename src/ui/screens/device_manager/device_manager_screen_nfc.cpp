// The device manager's NFC side: the floating NFC button, the waiting panel
// and how the outcome of an NFC operation is told. The operations
// themselves (roads, PINs, identity, backup, confirmation) belong to
// NfcDeviceOperations in the logic layer; this file only shows them.

#include "screens/device_manager/device_manager_screen.h"

#include "device_manager/device_manager_bloc.h"
#include "files/config_backup.h"
#include "i18n/locale_settings.h"
#include "log/debug_console.h"
#include "models/vek_device_dsp.h"
#include "screens/device_manager/device_manager_prompts.h"
#include "screens/device_manager/device_operation_prompts.h"
#include "screens/device_manager/nfc_wait_hint.h"
#include "settings/device_dsp_manager.h"
#include "shell/app_settings.h"
#include "shell/navigator.h"
#include "widgets/action_button.h"
#include "widgets/expandable_fab.h"
#include "widgets/icons.h"
#include "widgets/wait_alert.h"

#include <QPointer>

#include <QStackedWidget>
#include <algorithm>

namespace vek::ui {

namespace {

const QColor kOrange(0xFF, 0x98, 0x00);

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

ExpandableFab* DeviceManagerScreen::nfcButton() const
{
    return nfcFab_;
}

WaitAlert* DeviceManagerScreen::nfcWaitingPanel() const
{
    return nfcPanel_;
}

void DeviceManagerScreen::makeNfcControls()
{
    if (isUsbModel() || args_.device->type == VekDeviceType::Filter || !deps_.nfc)
        return;
    NfcBlocSetup setup;
    setup.service = deps_.nfc;
    setup.assets = deps_.assets;
    setup.flavor = flavor_;
    setup.prompts = std::make_shared<DeviceOperationPrompts>(deps_.prompts);
    setup.backup = deps_.backup;
    setup.timings = deps_.nfcTimings;
    nfcOps_ = new NfcDeviceOperations(std::move(setup), this);
    connect(nfcOps_, &NfcDeviceOperations::runningChanged, this, [this] { updateActions(); });
    connect(nfcOps_, &NfcDeviceOperations::waiting, this, &DeviceManagerScreen::showNfcWaiting);
    connect(nfcOps_, &NfcDeviceOperations::waitingEnded, this, &DeviceManagerScreen::hideNfcWaiting);
    nfcHint_ = new NfcWaitHint([settings = deps_.settings] { return settings ? settings->nfcReader() : QString(); },
                               deps_.nfcNoTagHintAfter, this);
    connect(nfcHint_, &NfcWaitHint::changed, this, [this] {
        if (nfcPanel_)
            showNfcWaiting(nfcPanelShown_);
    });
    connect(nfcOps_, &NfcDeviceOperations::waitingEnded, nfcHint_, &NfcWaitHint::waitEnded);

    if (!flavor_.enableNfc)
        return;
    // The floating NFC button: read (open book) and write (pencil).
    auto* readAction =
        new ActionButton([this] { read(); }, icons::icon(QStringLiteral("book"), Qt::white), flavor_, 30);
    auto* writeAction =
        new ActionButton([this] { write(); }, icons::icon(QStringLiteral("pen"), Qt::white), flavor_, 30);
    nfcFab_ = new ExpandableFab({readAction, writeAction}, 100, flavor_, body_);
    nfcFab_->hide();
    retranslateNfcControls();
}

void DeviceManagerScreen::retranslateNfcControls()
{
    if (!nfcFab_)
        return;
    nfcFab_->retranslate();
    const std::vector<ActionButton*>& actions = nfcFab_->actions();
    if (actions.size() != 2)
        return;
    actions[0]->setAccessibleName(q(t().read()));
    actions[0]->setToolTip(q(t().tip_read()));
    actions[1]->setAccessibleName(q(t().write()));
    actions[1]->setToolTip(q(t().tip_write()));
}

std::optional<NfcDeviceTarget> DeviceManagerScreen::nfcTarget() const
{
    if (!shown_ || !layouts_ || layouts_->versions.empty() || !plans_ || plans_->plans.empty())
        return std::nullopt;
    return NfcDeviceTarget{args_.device, shown_, layouts_->getVersionFromName(shown_->cfgversion), plans_};
}

QCoro::Task<void> DeviceManagerScreen::nfcRead()
{
    const std::optional<NfcDeviceTarget> target = nfcTarget();
    if (!target)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    const int deviceId = shown_->deviceId;
    QCoro::Task<NfcOpResult> reading = nfcOps_->read(*target);
    NfcOpResult result = co_await reading;
    if (!self)
        co_return;
    if (result.ok()) {
        // "OP FINISHED" once the image read is decoded and shown.
        replacing_ = Replacing::DeviceRead;
        arrivingImage_ = result.image;
        successPending_ = true;
        updateActions();
        bloc_->add(LoadDeviceUSB{deviceId, result.image});
        co_return;
    }
    QCoro::Task<void> telling = tellNfc(std::move(result));
    co_await telling;
}

QCoro::Task<void> DeviceManagerScreen::nfcWrite()
{
    const std::optional<NfcDeviceTarget> target = nfcTarget();
    if (!target)
        co_return;
    ByteImage image;
    try {
        image = shown_->fromDeviceToBuffer(target->layout, plans_->getPlan(shown_->extras.plans.value));
    } catch (const std::exception& e) {
        logError(std::string("NFC WRITE: the settings cannot be encoded: ") + e.what(), kLogTag);
        deps_.prompts->showStatusToast(q(t().encodefailed()) + QStringLiteral("\n") + q(e.what()), Severity::failure);
        co_return;
    }
    QPointer<DeviceManagerScreen> self(this);
    const int deviceId = shown_->deviceId;
    QCoro::Task<NfcOpResult> writing = nfcOps_->write(*target, std::move(image));
    NfcOpResult result = co_await writing;
    if (!self)
        co_return;
    if (result.ok()) {
        if (!result.backupPath.empty())
            logInfo("Backup of the device kept in " + result.backupPath, kLogTag);
        // The screen then shows what the device holds (its identity kept).
        replacing_ = Replacing::DeviceWritten;
        arrivingImage_ = result.image;
        bloc_->add(LoadDeviceUSB{deviceId, result.image});
        deps_.prompts->showStatusToast(q(t().opresult()), Severity::success);
        co_return;
    }
    QCoro::Task<void> telling = tellNfc(std::move(result));
    co_await telling;
}

QCoro::Task<void> DeviceManagerScreen::nfcChangePin()
{
    const std::optional<NfcDeviceTarget> target = nfcTarget();
    if (!target)
        co_return;
    QPointer<DeviceManagerScreen> self(this);
    QCoro::Task<NfcOpResult> changing = nfcOps_->changePin(*target);
    NfcOpResult result = co_await changing;
    if (!self)
        co_return;
    if (result.ok() && result.pin && shown_) {
        // The device confirmed the new PIN: the screen shows it now.
        shown_->info.psw_usr = *result.pin;
        showAgain();
        deps_.prompts->showStatusToast(q(t().pswwritten()), Severity::success);
        co_return;
    }
    QCoro::Task<void> telling = tellNfc(std::move(result));
    co_await telling;
}

QCoro::Task<void> DeviceManagerScreen::tellNfc(NfcOpResult result)
{
    if (!result.detail.empty())
        logInfo("NFC operation: " + result.detail, kLogTag);
    const QIcon warning = icons::icon(QStringLiteral("warning"), kOrange);
    switch (result.outcome) {
        case NfcOpOutcome::Done:
        case NfcOpOutcome::Ignored:
            co_return;
        case NfcOpOutcome::Cancelled:
            deps_.prompts->showStatusToast(q(result.message.empty() ? t().canceledbyuser() : result.message),
                                           Severity::warning);
            co_return;
        case NfcOpOutcome::NotConfirmed:
            deps_.prompts->showStatusToast(q(result.message), Severity::warning);
            deps_.prompts->showAlert(q(result.message), q(t().close()), warning);
            co_return;
        case NfcOpOutcome::Failed:
            deps_.prompts->showStatusToast(q(result.message), Severity::failure);
            deps_.prompts->showAlert(q(result.message), q(t().close()), warning);
            co_return;
        case NfcOpOutcome::NotAvailable: {
            // Why no reader can be used (the service stopped, the reader
            // unplugged, what to do) is the service's own line.
            QString text = q(result.message);
            if (!result.detail.empty() && result.detail != result.message)
                text += QStringLiteral("\n\n") + q(result.detail);
            deps_.prompts->showStatusToast(q(result.message), Severity::failure);
            deps_.prompts->showAlert(text, q(t().close()), warning);
            co_return;
        }
        case NfcOpOutcome::WrongDevice:
            break;
    }
    // Another model is on the reader: offer to open it.
    QPointer<DeviceManagerScreen> self(this);
    const std::shared_ptr<DeviceManagerPrompts> prompts = deps_.prompts;
    questionOpen_ = true;
    updateActions();
    const QString requested = q(result.requiredName);
    const QString connected = q(result.readName);
    QCoro::Task<bool> asking = prompts->askGoToConnected(requested, connected);
    const bool goTo = co_await asking;
    if (!self)
        co_return;
    questionOpen_ = false;
    updateActions();
    if (!goTo)
        co_return;
    if (!result.switchTo) {
        logWarning("The model " + result.readName + " is not in this catalogue: nothing to open", kLogTag);
        deps_.prompts->showStatusToast(q(t().error_device_unknown()), Severity::failure);
        co_return;
    }
    logInfo("Load device " + result.switchTo->name, kLogTag);
    // Edits not saved nor written are asked about before the page goes.
    QCoro::Task<bool> settling = settleUnsavedChanges();
    const bool mayGo = co_await settling;
    if (!self || !mayGo)
        co_return;
    Navigator* navigator = deps_.navigator ? deps_.navigator : this->navigator();
    if (!navigator)
        co_return;
    RouteArgs next;
    next.title = q(result.switchTo->name);
    next.customValues = args_.customValues;
    next.device = result.switchTo;
    navigator->replaceNamed(QStringLiteral("device_manager"), next);
}

void DeviceManagerScreen::showNfcWaiting(const NfcWaitingPanel& panel)
{
    hideNfcWaiting();
    nfcPanelShown_ = panel;
    QString message = q(panel.message);
    if (nfcHint_) {
        nfcHint_->waitStarted();
        if (const QString hint = nfcHint_->text(); !hint.isEmpty())
            message += QStringLiteral("\n\n") + hint;
    }
    auto* alert = new WaitAlert(
        q(panel.title), message, false, kOrange, Qt::black, q(panel.picture),
        [ops = QPointer<NfcDeviceOperations>(nfcOps_)] {
            if (ops)
                ops->cancel();
        },
        this);
    nfcPanel_ = alert;
    alert->show();
    placeNfcControls();
}

void DeviceManagerScreen::hideNfcWaiting()
{
    if (nfcPanel_) {
        nfcPanel_->hide();
        nfcPanel_->deleteLater();
        nfcPanel_ = nullptr;
    }
}

void DeviceManagerScreen::placeNfcControls()
{
    const QRect area = body_->geometry();
    if (nfcPanel_) {
        nfcPanel_->adjustSize();
        const QSize size = nfcPanel_->sizeHint().boundedTo(area.size());
        nfcPanel_->resize(size);
        nfcPanel_->move(area.center().x() - size.width() / 2,
                        area.top() + std::max(0, (area.height() - size.height()) / 2));
        nfcPanel_->raise();
    }
    if (nfcFab_)
        nfcFab_->raise();
}

}  // namespace vek::ui
