// The tour's pictures of the NFC build: the waiting panel of an NFC READ,
// a READ done, a wrong device on the reader, the relay identification and
// the NFC test. The pages run the NFC flavor over a simulated reader of
// their own, with a virtual NFC amplifier put on it for each picture.

#include "app/tour_step.h"

#include "app/app_runtime.h"
#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "logic/device_manager/nfc_device_operations.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/nfc_tests/test_kovr_screen.h"
#include "ui/screens/nfc_tests/test_nfc_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"

#include <QApplication>

namespace vek::ui {
namespace {

struct TourNfc {
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    std::shared_ptr<sim::NfcAmplifierDevice> device;

    NfcTimings timings() const
    {
        NfcTimings t;
        t.answerTimeout = std::chrono::milliseconds(3000);
        t.configurationAckDelay = std::chrono::milliseconds(0);
        t.answerPollInterval = std::chrono::milliseconds(50);
        return t;
    }
};

// Lives until the program ends (the reader's threads are not stopped
// during static destruction).
TourNfc& nfc()
{
    static TourNfc* state = new TourNfc;
    return *state;
}

// Ends an NFC operation left waiting by the previous picture, then goes home.
void nfcHome(TourContext& tour)
{
    for (Page* page : tour.navigator.pages())
        if (auto* screen = qobject_cast<DeviceManagerScreen*>(page); screen && screen->nfcOperations())
            screen->nfcOperations()->cancel();
    TourContext::waitUntil([&tour] { return !tour.navigator.anyPageBusy(); });
    nfc().readers->takeAway();
    tour.home();
}

// Puts a virtual amplifier of `model` on the reader; its serial is the
// installer's, not the factory's, so that a READ shows something new.
sim::NfcAmplifierDevice& present(TourContext& tour, int model)
{
    sim::VirtualAmplifierIdentity identity;
    identity.serial = 52017;
    nfc().device = sim::makeVirtualNfcAmplifier(*tour.runtime.services().assets, DummyDefaults(), model, identity);
    nfc().readers->present(sim::makeTagFor(nfc().device));
    return *nfc().device;
}

DeviceManagerScreen* openNfcModel(TourContext& tour, int model, const std::string& name,
                                  std::chrono::milliseconds noTagHintAfter = std::chrono::seconds(20))
{
    nfcHome(tour);
    RouteArgs args;
    args.title = QString::fromStdString(name);
    args.customValues = &DummyDefaults();
    args.device = std::make_shared<VekDevice>(name, model, VekDeviceType::DSPNFC);
    DeviceManagerDeps deps;
    deps.assets = tour.runtime.services().assets;
    deps.flavor = &DummyDefaults();
    deps.navigator = &tour.navigator;
    deps.nfc = nfc().service;
    deps.nfcTimings = nfc().timings();
    deps.settings = tour.runtime.services().settings;
    deps.nfcNoTagHintAfter = noTagHintAfter;
    auto* screen = new DeviceManagerScreen(args, std::move(deps));
    screen->setRouteArgs(args);
    QCoro::Task<std::any> shown = tour.navigator.push(screen);
    Q_UNUSED(shown);
    TourContext::waitUntil(
        [screen] { return screen->settingsList() != nullptr && screen->settingsList()->complete(); });
    TourContext::settle(300);
    return screen;
}

NfcTestDeps testDeps(TourContext& tour)
{
    NfcTestDeps deps;
    deps.service = nfc().service;
    deps.assets = tour.runtime.services().assets;
    deps.timings = nfc().timings();
    return deps;
}

template <typename Screen>
Screen* openTest(TourContext& tour, const QString& title)
{
    RouteArgs args;
    args.title = title;
    args.customValues = &DummyDefaults();
    auto* screen = new Screen(args, testDeps(tour));
    screen->setRouteArgs(args);
    QCoro::Task<std::any> shown = tour.navigator.push(screen);
    Q_UNUSED(shown);
    return screen;
}

bool waitForDialog()
{
    return TourContext::waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
}

const TourStepRegistration waiting{
    110, "nfc-waiting-panel", [](TourContext& tour) {
        // Nothing on the reader: the panel asks for the device and, the wait
        // going on, says what kind of reader is needed.
        DeviceManagerScreen* screen = openNfcModel(tour, 40, "VX-40", std::chrono::milliseconds(300));
        if (!screen)
            return;
        QCoro::Task<void> reading = screen->read();
        Q_UNUSED(reading);
        TourContext::waitUntil([screen] { return screen->nfcWaitingPanel() != nullptr; });
        TourContext::settle(900);
    }};

const TourStepRegistration readDone{111, "nfc-read-done", [](TourContext& tour) {
                                        DeviceManagerScreen* screen = openNfcModel(tour, 40, "VX-40");
                                        if (!screen)
                                            return;
                                        present(tour, 40);
                                        QCoro::Task<void> reading = screen->read();
                                        Q_UNUSED(reading);
                                        TourContext::waitUntil([screen] {
                                            return !screen->busy() && !screen->bloc().isBusy() &&
                                                   !screen->deviceImage().empty();
                                        });
                                        TourContext::settle(500);
                                    }};

const TourStepRegistration wrongDevice{112, "nfc-wrong-device", [](TourContext& tour) {
                                           DeviceManagerScreen* screen = openNfcModel(tour, 4, "VX-4Q");
                                           if (!screen)
                                               return;
                                           present(tour, 40);
                                           QCoro::Task<void> reading = screen->read();
                                           Q_UNUSED(reading);
                                           waitForDialog();
                                           TourContext::settle(400);
                                       }};

const TourStepRegistration relay{113, "relay-discovery", [](TourContext& tour) {
                                     nfcHome(tour);
                                     present(tour, 12).actAsRelayProgrammer(40);
                                     openTest<TestKovrScreen>(tour, QStringLiteral("KOVR-02 WHOIS?"));
                                     waitForDialog();
                                     TourContext::settle(400);
                                 }};

const TourStepRegistration nfcTest{114, "nfc-test", [](TourContext& tour) {
                                       nfcHome(tour);
                                       // A sticker tag with the English text "VEK antenna check".
                                       const std::string text = "VEK antenna check";
                                       NfcBytes memory{0xE1, 0x40, 0x10,
                                                       0x00, 0x03, static_cast<std::uint8_t>(7 + text.size()),
                                                       0xD1, 0x01, static_cast<std::uint8_t>(3 + text.size()),
                                                       'T',  0x02, 'e',
                                                       'n'};
                                       memory.insert(memory.end(), text.begin(), text.end());
                                       memory.push_back(0xFE);
                                       present(tour, 40).writeMemory(0, memory);
                                       openTest<TestNfcScreen>(tour, QString::fromStdString(t().nfc_test()));
                                       waitForDialog();
                                       TourContext::settle(400);
                                   }};

}  // namespace
}  // namespace vek::ui
