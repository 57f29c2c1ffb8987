#include "ui/screens/nfc_tests/test_kovr_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/models/relay_address.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "logic/bloc/worker_task.h"
#include "ui/screens/device_manager/nfc_operation_words.h"

#include <QPointer>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

const QColor kRed(0xF4, 0x43, 0x36);

// Whether the relay programmer can read and write the model: its description
// gives the address of its configuration. Reads the description (on a worker).
bool relayCanServe(const AssetStore& assets, const CustomDefaults& flavor, int modelId)
{
    try {
        const std::shared_ptr<VekDeviceDsp> description =
            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(modelId), flavor);
        return description && relayConfigAddress(*description).has_value();
    } catch (const std::exception& e) {
        logWarning("The description of model " + std::to_string(modelId) + " could not be read: " + e.what(),
                   TestKovrScreen::kLogTag);
        return false;
    }
}

}  // namespace

TestKovrScreen::TestKovrScreen(const RouteArgs& args, NfcTestDeps deps, QWidget* parent)
    : NfcTestPage(args, std::move(deps), kLogTag, parent)
{
    setObjectName(QStringLiteral("testKovrScreen"));
    logInfo("TestKovrScreen.BUILD -> generate BLoC for KOVR02 Test", kLogTag);
    logInfo("_TestKovrScreen.BUILD", kLogTag);
    start(NfcEvent_StartSearchSession{});
}

std::optional<NfcTestPanel> TestKovrScreen::panelFor(const NfcState& state) const
{
    if (const auto* absent = state.as<NfcState_NotAvailable>())
        return NfcTestPanel{
            q(t().nfc_disabled()),
            q(t().please_nfc_on()) + QStringLiteral("\n") + q(nfcUnavailableWords(absent->why, absent->message, t())),
            kRed, Qt::white, QStringLiteral("none")};
    if (state.is<NfcState_SearchNfc>() || state.is<NfcState_Idle>())
        return NfcTestPanel{q(t().whois()), q(t().stayclose()), QColor(0xFF, 0x98, 0x00), Qt::black,
                            q(flavor().assetRelayWhois)};
    if (state.is<NfcState_ChangeAlert>())
        return NfcTestPanel{q(t().not_move()), q(t().reading_config()), QColor(0x4C, 0xAF, 0x50), Qt::white,
                            q(flavor().assetHandOverRelay)};
    return std::nullopt;
}

QCoro::Task<void> TestKovrScreen::handle(NfcState state)
{
    logSuccess("_TestKovrScreen.BUILD -> NfcBloc <LISTENER>: " + state.text(), kLogTag);
    QPointer<TestKovrScreen> self(this);
    if (const auto* found = state.as<NfcState_DeviceFound>()) {
        const std::string name = found->name;
        const int id = found->id;
        QCoro::Task<bool> checking = runOnWorker(
            [assets = assets(), flavor = &flavor(), id] { return assets && relayCanServe(*assets, *flavor, id); });
        const bool servable = co_await checking;
        if (!self)
            co_return;
        NfcTestResult result{q(t().device_read()),     q(name), QStringLiteral("check-circle"),
                             QColor(0x4C, 0xAF, 0x50), q(name), 32};
        if (!servable) {
            // Opening the model through the relay would only end in "nothing sent".
            logWarning("Relay identification: " + name + " has no configuration address for the relay programmer",
                       kLogTag);
            result.text = q(name) + QStringLiteral("\n\n") + q(t().relay_noroute());
            result.textPointSize = 18;
            result.goTo.clear();
            result.background = QColor(0xFB, 0xC0, 0x2D);
        }
        QCoro::Task<bool> showing = showResultAndClose(std::move(result));
        const bool goTo = co_await showing;
        logInfo("Carico Device " + std::to_string(id) + "? risposta: " + (goTo ? "true" : "false"), kLogTag);
        // The amplifier is programmed through the relay programmer.
        if (goTo && servable && self)
            openDeviceManager(std::make_shared<VekDevice>("(KOVR) --> " + name, id, VekDeviceType::DSPKOVR));
    } else if (state.is<NfcState_DeviceUnknown>() || state.is<NfcState_Timeout>() || state.is<NfcState_CommKO>()) {
        NfcTestResult result;
        result.icon = QStringLiteral("cancel-circle");
        result.textPointSize = 32;
        if (state.is<NfcState_DeviceUnknown>()) {
            result.title = q(t().device_read());
            result.text = q(t().unknown());
            result.background = QColor(0xFB, 0xC0, 0x2D);
        } else if (state.is<NfcState_Timeout>()) {
            result.title = q(t().timeout());
            result.text = q(t().nodevice());
            result.background = kRed;
        } else {
            logWarning("Relay identification failed: " + state.as<NfcState_CommKO>()->detail, kLogTag);
            result.title = q(t().generalerror());
            result.text = q(t().wrongsomething());
            result.background = kRed;
        }
        QCoro::Task<bool> showing = showResultAndClose(std::move(result));
        co_await showing;
    } else if (!state.is<NfcState_ChangeAlert>() && !state.is<NfcState_NotAvailable>() &&
               !state.is<NfcState_SearchNfc>() && !state.is<NfcState_Idle>()) {
        logInfo("I don't known what to do", kLogTag);
    }
    logSuccess("end of NfcBloc LISTENER", kLogTag);
}

}  // namespace vek::ui
