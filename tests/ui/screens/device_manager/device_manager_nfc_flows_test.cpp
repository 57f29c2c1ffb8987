// READ, WRITE and PIN change of NFC models in the device manager, against
// virtual NFC amplifiers on a simulated reader, with the user's answers
// scripted.

#include "device_manager_test_support.h"

#include "core/i18n/locale_settings.h"
#include "logic/device/device_pin.h"
#include "logic/files/config_backup.h"
#include "logic/nfc/nfc_bloc.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/app_settings.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/expandable_fab.h"
#include "ui/widgets/wait_alert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// The prompts and widgets hold QString, so the texts taken from t() pass through here before a
// test compares them with a toast, an alert or a label.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Timings short enough for tests: no pause before the acknowledgement is looked for, and a 3000 ms
// limit polled every 20 ms, which leaves room for about 150 looks before a silent unit counts as
// not confirming.
NfcTimings quickTimings()
{
    NfcTimings timings;
    timings.answerTimeout = std::chrono::milliseconds(3000);
    timings.configurationAckDelay = std::chrono::milliseconds(0);
    timings.answerPollInterval = std::chrono::milliseconds(20);
    return timings;
}

// A page that stands for the screen a route opens: it keeps the route's arguments.
class RoutedPage : public Page {
public:
    // The object name is the route's name, so a test can tell which route was opened. In the
    // initializer the inner `args` is the parameter, which is moved from and must not be read in
    // the body.
    RoutedPage(QString name, RouteArgs args) : args(std::move(args)) { setObjectName(name); }
    RouteArgs args;
};

// A device manager of an NFC model in the NFC build, in a navigation stack,
// with a virtual NFC amplifier on a simulated reader.
struct NfcManagerRig {
    // The order of these members matters: the service is built on the readers, the backup on its
    // folder, the layouts and plans on the assets, and the navigator on the stack. Destruction
    // runs the other way, so each user goes before what it uses.
    std::shared_ptr<const AssetStore> assets = sourceAssets();
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    QTemporaryDir backupDir;
    // The backups go into a subfolder of the temporary folder, so each rig counts only its own and
    // they disappear with it.
    std::shared_ptr<const ConfigBackup> backup =
        std::make_shared<const ConfigBackup>(backupDir.filePath(QStringLiteral("backups")));
    // Null until present() is called; deviceImage() and decodedDevice() dereference it, so a test
    // that leaves the reader empty must not call them.
    std::shared_ptr<sim::NfcAmplifierDevice> device;
    // Layouts and plans are read once, when the rig is made. A test that swaps `assets` afterwards
    // changes what present() and open() use, but not these two.
    CFG_versions layouts = CFG_versions::getFromJsonAsset(*assets);
    Channel_Plans plans = Channel_Plans::getFromJsonAsset(*assets);
    QStackedWidget stack;
    // Whatever route is asked for, the factory answers with a RoutedPage, so a flow that navigates
    // away never builds another real screen. The screen under test is pushed as an object by
    // open() and does not pass through here.
    Navigator navigator{&stack,
                        [](const QString& name, const RouteArgs& args) -> Page* { return new RoutedPage(name, args); }};
    // A QPointer, because the page belongs to the navigation and may be destroyed by a flow; it
    // then reads as null instead of dangling.
    QPointer<DeviceManagerScreen> screen;
    // Long enough to keep the no-tag hint out of ordinary tests. open() copies this value and
    // `settings` into the page's dependencies, so a test has to change them before it calls
    // open().
    std::chrono::milliseconds noTagHintAfter = std::chrono::seconds(20);
    std::shared_ptr<AppSettings> settings;

    ~NfcManagerRig()
    {
        // The tag leaves the reader and the window is hidden while every member is still alive;
        // the members are destroyed only after this body.
        readers->takeAway();
        stack.hide();
    }

    // A virtual amplifier of `model` on the reader.
    sim::NfcAmplifierDevice& present(int model, sim::VirtualAmplifierIdentity identity = {})
    {
        // The tag is made for this same device object, so what arrives over the reader shows in
        // `device->image()`. The returned reference lasts as long as `device` holds the unit, that
        // is until the next present().
        device = sim::makeVirtualNfcAmplifier(*assets, DummyDefaults(), model, identity);
        readers->present(sim::makeTagFor(device));
        return *device;
    }

    void open(int model, const std::string& name, VekDeviceType type = VekDeviceType::DSPNFC)
    {
        // A page underneath gives the manager something to go back to, as in the application.
        navigator.pushNamed(QStringLiteral("devices_browser"), {});
        RouteArgs args;
        // Route and dependencies point to the same defaults object, not to copies; the
        // wrong-device test later compares this address with the one handed to the next page.
        args.customValues = &DummyDefaults();
        args.device = std::make_shared<VekDevice>(name, model, type);
        DeviceManagerDeps deps;
        deps.assets = assets;
        deps.flavor = &DummyDefaults();
        deps.prompts = prompts;
        deps.nfc = service;
        deps.nfcTimings = quickTimings();
        deps.backup = backup;
        deps.navigator = &navigator;
        deps.nfcNoTagHintAfter = noTagHintAfter;
        deps.settings = settings;
        screen = new DeviceManagerScreen(args, deps);
        screen->setRouteArgs(args);
        // The task stands for the page's whole stay in the stack, so it is not awaited here; the
        // wait below decides when the page is ready.
        QCoro::Task<std::any> shown = navigator.push(screen);
        Q_UNUSED(shown);
        stack.resize(1024, 700);
        stack.show();
        // Both conditions are needed: the bloc has to be idle and a description has to be there,
        // since the tests dereference shownDescription() straight away.
        ASSERT_TRUE(waitFor([this] { return !screen->bloc().isBusy() && screen->shownDescription(); }));
    }

    // Runs one of the screen's flows, given as a member pointer such as
    // &DeviceManagerScreen::read, to its end. Use it only when every answer is scripted
    // beforehand; a test that has to act in the middle calls the flow itself and awaits the task
    // later.
    template <typename Flow>
    void run(Flow flow)
    {
        // Waits with the event loop running, so timers, the reader's answers and the bloc's events
        // are still handled while the flow is suspended.
        QCoro::waitFor((screen.data()->*flow)());
        // The flow's task can end before the bloc has worked off its last events. `!screen` comes
        // first because a flow may have closed the page. The result is not checked, so a timeout
        // shows only in the expectations that follow.
        waitFor([this] { return !screen || (!screen->bloc().isBusy() && !screen->busy()); });
    }

    // A copy of the unit's memory at this moment, so an image kept as `before` does not follow
    // later writes.
    ByteImage deviceImage() const
    {
        const NfcBytes image = device->image();
        return ByteImage(image.begin(), image.end());
    }
    // Looked up through the description on screen, so it needs an open page, and it follows the
    // model shown there.
    const cfg_version& layout() const { return layouts.getVersionFromName(screen->shownDescription()->cfgversion); }
    // The device's image decoded with the model's description.
    std::shared_ptr<VekDeviceDsp> decodedDevice() const
    {
        // Decoding starts from a fresh description rather than the one on screen, so the values
        // found come from the unit's bytes and cannot be the page's own edits.
        auto d = VekDevice::getFromJsonAsset(*assets, VekDevice::descriptionPath(screen->shownDescription()->deviceId),
                                             DummyDefaults());
        auto shared = std::make_shared<const Channel_Plans>(plans);
        d->setChannelPlans(shared);
        const ByteImage image = deviceImage();
        d->fromBufferToDevice(&image, layout(), shared->getPlan(0));
        return d;
    }
    // Counts the plain files directly in the folder. A folder that was never created lists nothing
    // and counts as 0, which the test of the declined preview relies on.
    int backups() const { return static_cast<int>(QDir(backup->folder()).entryList(QDir::Files).size()); }
};

constexpr int kNfcModel = 40;  // "VX-40", layout "versione5"

// The read and write buttons are missing from the bottom bar, where button() gives null, yet the
// Read command can still be run: only its place on the page differs in this build.
TEST(DeviceManagerNfcFlows, TheNfcBuildOffersTheNfcButtonInsteadOfReadAndWrite)
{
    NfcManagerRig rig;
    rig.present(kNfcModel);
    rig.open(kNfcModel, "VX-40");
    ASSERT_TRUE(rig.screen->nfcButton());
    EXPECT_TRUE(rig.screen->nfcButton()->isVisible());
    EXPECT_EQ(rig.screen->nfcButton()->actions().size(), 2u);
    EXPECT_FALSE(rig.screen->bottomBar()->button(DeviceManagerScreen::Action::Read));
    EXPECT_FALSE(rig.screen->bottomBar()->button(DeviceManagerScreen::Action::Write));
    EXPECT_TRUE(rig.screen->canRun(PageCommand::Read));
}

// READ from the NFC button: once the device's values are shown the focus is
// back on the button's read action, not on whatever control came next while
// the actions were off.
TEST(DeviceManagerNfcFlows, TheFocusComesBackToTheNfcButtonsReadAction)
{
    NfcManagerRig rig;
    rig.present(kNfcModel);
    rig.open(kNfcModel, "VX-40");
    rig.stack.activateWindow();
    // Qt reports a focus widget only within the active window, so the stack is made active
    // explicitly rather than left to the window system.
    QApplication::setActiveWindow(&rig.stack);
    ExpandableFab* fab = rig.screen->nfcButton();
    ASSERT_TRUE(fab);
    ASSERT_EQ(fab->actions().size(), 2u);
    fab->setOpen(true, false);
    ActionButton* read = fab->actions()[0];
    // A hidden widget cannot take the focus, so the action must be on show before setFocus().
    ASSERT_TRUE(waitFor([&] { return read->isVisible(); }));
    read->setFocus(Qt::MouseFocusReason);
    // Establishes the starting point: without it the last check could not tell a focus that came
    // back from one that was never there.
    ASSERT_EQ(QApplication::focusWidget(), read);
    rig.run(&DeviceManagerScreen::read);
    // The actions are off during the flow, and Qt takes the focus away from a widget that is
    // disabled, so the focus is only worth checking once the action is enabled again.
    ASSERT_TRUE(waitFor([&] { return read->isEnabled(); }));
    EXPECT_EQ(QApplication::focusWidget(), read)
        << "the focus went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// The smart-card service stops while READ waits for the unit: the dialog
// gives the reason, not only that no reader can be used.
TEST(DeviceManagerNfcFlows, AServiceLostWhileWaitingIsToldWithItsReason)
{
    NfcManagerRig rig;
    rig.open(kNfcModel, "VX-40");
    // Started without run(), which would block until the end: there is no unit on the reader, and
    // the test has to stop the service meanwhile.
    QCoro::Task<void> reading = rig.screen->read();
    // Waits until the read is really waiting for a card; stopping the service earlier would test a
    // start without a service instead.
    ASSERT_TRUE(waitFor([&] { return rig.readers->waitingForCard() > 0; }));
    rig.readers->setServiceRunning(false);
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->alerts.empty(); }));
    const QString told = rig.prompts->alerts.back();
    EXPECT_TRUE(told.contains(QStringLiteral("smart-card service"), Qt::CaseInsensitive)) << told.toStdString();
    // The coroutine works on the rig's screen, so it has to finish before the rig goes out of
    // scope.
    QCoro::waitFor(std::move(reading));
}

// An unprotected unit is read with no PIN dialog, and the page ends up holding exactly the unit's
// bytes, not just the same serial.
TEST(DeviceManagerNfcFlows, ReadOfAnUnprotectedDeviceShowsItsValuesWithoutAskingAPin)
{
    NfcManagerRig rig;
    rig.present(kNfcModel, {.serial = 4242});
    rig.open(kNfcModel, "VX-40");
    // The defaults on screen must carry another serial, or finding 4242 after the read would prove
    // nothing.
    EXPECT_NE(rig.screen->shownDescription()->info.serial, 4242);

    rig.run(&DeviceManagerScreen::read);

    EXPECT_TRUE(rig.prompts->passwordMessages.empty());
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    EXPECT_EQ(rig.screen->shownDescription()->info.serial, 4242);
    EXPECT_EQ(rig.screen->deviceImage(), rig.deviceImage());
    EXPECT_FALSE(rig.screen->nfcWaitingPanel());
    EXPECT_FALSE(rig.screen->busy());
}

// With user PIN 123 and global PIN 456, either number loads the values, while 999 and a dismissed
// dialog leave the defaults on screen. The serial tells the two apart, as only the unit has 4242.
TEST(DeviceManagerNfcFlows, ReadOfAProtectedDeviceLoadsOnlyWithItsUserOrGlobalPin)
{
    struct Case {
        std::optional<int> typed;
        bool loaded;
    };
    const Case cases[] = {{123, true}, {456, true}, {999, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        NfcManagerRig rig;
        rig.present(kNfcModel, {.serial = 4242, .userPassword = 123, .globalPassword = 456});
        rig.open(kNfcModel, "VX-40");
        rig.prompts->passwords = {c.typed};
        rig.run(&DeviceManagerScreen::read);
        // One question per read: a wrong PIN ends the flow and is not asked for again.
        EXPECT_EQ(rig.prompts->passwordMessages.size(), 1u);
        EXPECT_EQ(rig.screen->shownDescription()->info.serial == 4242, c.loaded) << c.typed.value_or(-1);
        if (c.loaded) {
            // Only a PIN that was typed and refused is told as wrong; for a dismissed dialog the
            // test expects just that nothing loads and the page is free again.
            EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
        } else if (c.typed) {
            ASSERT_FALSE(rig.prompts->alerts.empty());
            EXPECT_EQ(rig.prompts->alerts.back(), q(t().password_wrong()));
        }
        EXPECT_FALSE(rig.screen->busy());
    }
}

// The unit's serial and both PINs survive a write made from a page that never read them, while the
// edited attenuation does reach the unit.
TEST(DeviceManagerNfcFlows, WriteKeepsTheUnitsIdentityBacksItUpAndShowsThePreviewFirst)
{
    NfcManagerRig rig;
    rig.present(kNfcModel, {.serial = 4242, .userPassword = 123, .globalPassword = 456});
    rig.open(kNfcModel, "VX-40");
    // The defaults on screen (another serial, no PIN) are written over the unit.
    auto& shown = *rig.screen->shownDescription();
    // Picks a value that differs from the one shown, 3 becoming 4 and anything else becoming 3, so
    // the check on the written attenuation cannot pass by chance.
    shown.outputs.at(0).att.value = shown.outputs.at(0).att.value == 3 ? 4 : 3;
    const int attenuation = shown.outputs.at(0).att.value;
    rig.prompts->passwords = {123};

    rig.run(&DeviceManagerScreen::write);

    EXPECT_EQ(rig.prompts->previews.size(), 1u);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    EXPECT_EQ(rig.backups(), 1);
    const auto after = rig.decodedDevice();
    EXPECT_EQ(after->info.serial, 4242);
    EXPECT_EQ(after->info.psw_usr, 123);
    EXPECT_EQ(after->info.psw_gbl, 456);
    EXPECT_EQ(after->outputs.at(0).att.value, attenuation);
}

// What READ shows must encode back to the same bytes, otherwise a plain read and write would alter
// the unit's settings.
TEST(DeviceManagerNfcFlows, AReadThenAWriteWithoutEditsLeavesTheDeviceUnchanged)
{
    NfcManagerRig rig;
    rig.present(kNfcModel, {.serial = 4242});
    rig.open(kNfcModel, "VX-40");
    rig.run(&DeviceManagerScreen::read);
    // Taken after the read, so anything the read itself left in the unit's memory belongs to the
    // baseline and only the write is judged.
    const ByteImage before = rig.deviceImage();
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    EXPECT_EQ(rig.deviceImage(), before);
}

// Declining stops the flow before the unit is touched, and before a backup is made.
TEST(DeviceManagerNfcFlows, ADeclinedPreviewWritesNothing)
{
    NfcManagerRig rig;
    rig.present(kNfcModel, {.serial = 4242});
    rig.open(kNfcModel, "VX-40");
    const ByteImage before = rig.deviceImage();
    rig.prompts->writeAnswers = {false};
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.deviceImage(), before);
    EXPECT_EQ(rig.backups(), 0);
    EXPECT_NE(rig.prompts->lastToast(), q(t().opresult()));
}

TEST(DeviceManagerNfcFlows, AWriteTheDeviceDoesNotConfirmIsNeverToldAsDone)
{
    NfcManagerRig rig;
    sim::NfcAmplifierDevice& device = rig.present(kNfcModel);
    rig.open(kNfcModel, "VX-40");
    sim::NfcDeviceFaults faults;
    // Set after open(), so the page starts normally and only the write meets a unit that stays
    // silent.
    faults.noAnswer = true;
    device.setFaults(faults);
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().nfc_notconfirmed()));
    // Goes through every toast, because a success told too early would be hidden behind the last
    // one.
    for (const auto& toast : rig.prompts->toasts)
        EXPECT_NE(toast.message, q(t().opresult()));
    EXPECT_FALSE(rig.screen->busy());
}

// Each block has its own rig, so PINs, toasts and faults do not carry over. In all three the
// question is answered yes; they differ in the repeated PIN and in whether the unit confirms.
TEST(DeviceManagerNfcFlows, PinChangeUpdatesDeviceAndScreenOnlyOnceConfirmed)
{
    {
        NfcManagerRig rig;
        rig.present(kNfcModel);
        rig.open(kNfcModel, "VX-40");
        rig.prompts->answers = {true};
        rig.prompts->passwords = {321, 321};
        rig.run(&DeviceManagerScreen::changePassword);
        EXPECT_EQ(rig.prompts->lastToast(), q(t().pswwritten()));
        EXPECT_EQ(rig.screen->shownDescription()->info.psw_usr, 321);
        // Reads the PIN from the unit's own bytes, since the number on screen alone would not show
        // that it was sent.
        EXPECT_EQ(devicePasswordsOf(rig.layout(), rig.deviceImage())->user, 321);
    }
    {
        // Typed differently the second time: nothing is sent, nothing shown.
        NfcManagerRig rig;
        rig.present(kNfcModel);
        rig.open(kNfcModel, "VX-40");
        rig.prompts->answers = {true};
        rig.prompts->passwords = {321, 322};
        rig.run(&DeviceManagerScreen::changePassword);
        // 0 is the PIN both sides start with here, so still finding it on screen and in the unit
        // means the mismatch stopped the change.
        EXPECT_EQ(rig.screen->shownDescription()->info.psw_usr, 0);
        EXPECT_EQ(devicePasswordsOf(rig.layout(), rig.deviceImage())->user, 0);
    }
    {
        // The device never confirms: the screen keeps the old PIN.
        NfcManagerRig rig;
        sim::NfcAmplifierDevice& device = rig.present(kNfcModel);
        rig.open(kNfcModel, "VX-40");
        sim::NfcDeviceFaults faults;
        faults.noAnswer = true;
        device.setFaults(faults);
        rig.prompts->answers = {true};
        rig.prompts->passwords = {321, 321};
        rig.run(&DeviceManagerScreen::changePassword);
        EXPECT_EQ(rig.screen->shownDescription()->info.psw_usr, 0);
        EXPECT_EQ(rig.prompts->lastToast(), q(t().nfc_notconfirmed()));
    }
}

// Every NFC amplifier of the catalogue, as a unit leaves the factory: READ
// then WRITE with no edit leaves it byte for byte as it was (VX-7Q and
// VX-7Q/N leave no acknowledgement: the write is not confirmed, and the unit
// keeps its bytes all the same).
TEST(DeviceManagerNfcFlows, ReadThenWriteWithNoEditLeavesEveryNfcModelAsItWas)
{
    struct Case {
        int model;
        const char* name;
        VekDeviceType type;
        int pin;
    };
    // The unit's type has to go with the model, as the page is opened with it. Only VX-40 gets a
    // PIN, so the round trip is covered both with and without protection.
    for (const Case& c : {Case{4, "VX-4Q", VekDeviceType::DSPNFC, 0}, Case{40, "VX-40", VekDeviceType::DSPNFC, 123},
                          Case{7, "VX-7Q", VekDeviceType::MSPNFC, 0}, Case{70, "VX-7Q/N", VekDeviceType::MSPNFC, 0}}) {
        SCOPED_TRACE(c.name);
        NfcManagerRig rig;
        sim::VirtualAmplifierIdentity identity;
        identity.userPassword = c.pin;
        rig.present(c.model, identity);
        // Taken before the page opens, so the comparison at the end covers opening, reading and
        // writing together.
        const ByteImage before = rig.deviceImage();
        rig.open(c.model, c.name, c.type);
        // Two answers, one for the read and one for the write, each of which asks a protected
        // unit's PIN once.
        if (c.pin != 0)
            rig.prompts->passwords = {c.pin, c.pin};
        rig.run(&DeviceManagerScreen::read);
        rig.run(&DeviceManagerScreen::write);
        EXPECT_EQ(rig.prompts->lastToast(),
                  c.model == 7 || c.model == 70 ? q(t().nfc_notconfirmed()) : q(t().opresult()));
        EXPECT_EQ(rig.deviceImage(), before);
    }
}

// After a PIN change the unit's memory holds its answer to it: the READ,
// WRITE and READ that follow still read the unit as it is (no "another
// device" taken from the answer's bytes).
TEST(DeviceManagerNfcFlows, PinChangeThenReadWriteReadWorkInARow)
{
    struct Case {
        int model;
        const char* name;
        VekDeviceType type;
        bool acknowledges;  // VX-7Q and VX-7Q/N leave no answer to a write or a PIN
    };
    for (const Case& c :
         {Case{4, "VX-4Q", VekDeviceType::DSPNFC, true}, Case{40, "VX-40", VekDeviceType::DSPNFC, true},
          Case{7, "VX-7Q", VekDeviceType::MSPNFC, false}, Case{70, "VX-7Q/N", VekDeviceType::MSPNFC, false}}) {
        SCOPED_TRACE(c.name);
        NfcManagerRig rig;
        rig.present(c.model);
        rig.open(c.model, c.name, c.type);
        rig.prompts->answers = {true};
        // Five answers: two to type and repeat the new PIN, then up to one for each of the three
        // flows, because the unit is protected from then on.
        rig.prompts->passwords = {456, 456, 456, 456, 456};
        rig.run(&DeviceManagerScreen::changePassword);
        ASSERT_EQ(rig.prompts->lastToast(), c.acknowledges ? q(t().pswwritten()) : q(t().nfc_notconfirmed()));
        rig.device->poll();  // a unit that does not answer still acts on what it holds
        // The baseline is the memory after the change, with the new PIN in it; the three flows
        // must leave exactly this.
        const ByteImage afterPin = rig.deviceImage();
        for (auto flow : {&DeviceManagerScreen::read, &DeviceManagerScreen::write, &DeviceManagerScreen::read}) {
            // One answer is laid ready before each flow. A wrong-device question would use it up,
            // so a list that still has size 1 afterwards proves that none was asked.
            rig.prompts->goToAnswers = {false};
            rig.run(flow);
            const bool unconfirmedWrite = flow == &DeviceManagerScreen::write && !c.acknowledges;
            EXPECT_EQ(rig.prompts->lastToast(), unconfirmedWrite ? q(t().nfc_notconfirmed()) : q(t().opresult()));
            EXPECT_TRUE(rig.prompts->goToAnswers.size() == 1) << "a wrong-device question was asked";
        }
        EXPECT_EQ(rig.deviceImage(), afterPin);
        // Only models that confirm are checked for the PIN on screen here.
        if (c.acknowledges) {
            EXPECT_EQ(rig.screen->shownDescription()->info.psw_usr, 456);
        }
    }
}

// VX-7Q leaves no answer to a write or a new PIN: both end not confirmed, in
// their own words, and the screen keeps the PIN it showed.
TEST(DeviceManagerNfcFlows, AModelThatNeverAcknowledgesIsNeverToldAsDone)
{
    NfcManagerRig rig;
    rig.present(7);
    rig.open(7, "VX-7Q");
    rig.run(&DeviceManagerScreen::write);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().nfc_notconfirmed()));

    rig.prompts->answers = {true};
    rig.prompts->passwords = {456, 456};
    rig.run(&DeviceManagerScreen::changePassword);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().nfc_notconfirmed()));
    EXPECT_EQ(rig.screen->shownDescription()->info.psw_usr, 0) << "a PIN nobody confirmed is not shown";
    for (const auto& toast : rig.prompts->toasts) {
        EXPECT_NE(toast.message, q(t().opresult()));
        EXPECT_NE(toast.message, q(t().pswwritten()));
    }
    EXPECT_FALSE(rig.screen->busy());
}

// The unit's model decides what is opened: the page was opened for model 4 as DSPNFC, but the next
// one gets model 70 as MSPNFC, so the type cannot have been carried over from the current page.
TEST(DeviceManagerNfcFlows, AWrongDeviceOffersItsModelAndOpensItByTheCatalogueType)
{
    NfcManagerRig rig;
    rig.present(70);  // "VX-7Q/N", an MSP model
    rig.open(4, "VX-4Q");
    rig.prompts->goToAnswers = {true};
    rig.run(&DeviceManagerScreen::read);
    ASSERT_EQ(rig.prompts->wrongDevices.size(), 1u);
    EXPECT_EQ(rig.prompts->wrongDevices[0].first, "VX-4Q");
    EXPECT_EQ(rig.prompts->wrongDevices[0].second, "VX-7Q/N");
    ASSERT_TRUE(waitFor([&] { return rig.navigator.current()->objectName() == "device_manager"; }));
    auto* opened = dynamic_cast<RoutedPage*>(rig.navigator.current());
    ASSERT_TRUE(opened && opened->args.device);
    EXPECT_EQ(opened->args.device->deviceId, 70);
    EXPECT_EQ(opened->args.device->name, "VX-7Q/N");
    EXPECT_EQ(opened->args.device->type, VekDeviceType::MSPNFC);
    EXPECT_EQ(opened->args.customValues, &DummyDefaults());
}

// While the wait lasts the page is busy and cannot be left. Cancelling must undo both and release
// the reader, which the second READ shows by working.
TEST(DeviceManagerNfcFlows, CancellingTheWaitLeavesThePageUsable)
{
    NfcManagerRig rig;
    rig.open(kNfcModel, "VX-40");  // nothing on the reader
    QCoro::Task<void> reading = rig.screen->read();
    // The panel appears only once the flow is under way, so its button cannot be reached directly
    // after read().
    ASSERT_TRUE(waitFor([&] { return rig.screen->nfcWaitingPanel() != nullptr; }));
    WaitAlert* panel = rig.screen->nfcWaitingPanel();
    EXPECT_TRUE(rig.screen->busy());
    EXPECT_FALSE(rig.screen->canLeave());
    ASSERT_TRUE(panel->cancelButton());
    panel->cancelButton()->click();
    QCoro::waitFor(std::move(reading));
    ASSERT_TRUE(waitFor([&] { return !rig.screen->busy() && !rig.screen->nfcWaitingPanel(); }));
    EXPECT_EQ(rig.prompts->lastToast(), q(t().canceledbyuser()));
    // The next READ works once a device is there.
    rig.present(kNfcModel, {.serial = 4242});
    rig.run(&DeviceManagerScreen::read);
    EXPECT_EQ(rig.screen->shownDescription()->info.serial, 4242);
}

// Every text the waiting panel shows, joined.
QString panelText(const WaitAlert* panel)
{
    // Searches all nested labels, including any that are hidden, so a text found here is in the
    // panel but not necessarily visible.
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QStringLiteral("\n"));
}

TEST(DeviceManagerNfcFlows, ALanguageSwitchWhileTheWaitingPanelShowsChangesItsWords)
{
    // Restores English even when an ASSERT leaves the test early. It is declared before the rig,
    // so the locale changes back only after the rig is gone.
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    NfcManagerRig rig;
    rig.open(kNfcModel, "VX-40");  // nothing on the reader
    QCoro::Task<void> reading = rig.screen->read();
    ASSERT_TRUE(waitFor([&] { return rig.screen->nfcWaitingPanel() != nullptr; }));
    QString text = panelText(rig.screen->nfcWaitingPanel());
    EXPECT_TRUE(text.contains(QStringLiteral("LEAN ON DEVICE TOP"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("READING device"))) << text.toStdString();

    LocaleSettings::setLocale(AppLocale::it);
    // The switch of locale alone is not relied on: the pages of the stack are told to renew their
    // texts. The panel is fetched again afterwards, since a pointer kept from before may no longer
    // be valid.
    rig.navigator.retranslateAll();
    ASSERT_TRUE(rig.screen->nfcWaitingPanel());
    text = panelText(rig.screen->nfcWaitingPanel());
    EXPECT_TRUE(text.contains(QStringLiteral("APPOGGIA IL DISPOSITIVO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LETTURA dispositivo"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("READING device"))) << text.toStdString();
    EXPECT_TRUE(rig.screen->busy()) << "the read goes on";

    // The panel made again still cancels the read, and the end is told in Italian.
    ASSERT_TRUE(rig.screen->nfcWaitingPanel()->cancelButton());
    rig.screen->nfcWaitingPanel()->cancelButton()->click();
    QCoro::waitFor(std::move(reading));
    ASSERT_TRUE(waitFor([&] { return !rig.screen->busy() && !rig.screen->nfcWaitingPanel(); }));
    EXPECT_EQ(rig.prompts->lastToast(), QStringLiteral("OP CANCELLATA"));
}

TEST(DeviceManagerNfcFlows, AWaitWithNoTagSaysAfterAWhileWhatReaderIsNeeded)
{
    NfcManagerRig rig;
    // Has to be set before open(), which copies it. 150 ms keeps the test quick and still leaves a
    // moment in which the panel can be seen without the hint.
    rig.noTagHintAfter = std::chrono::milliseconds(150);
    rig.open(kNfcModel, "VX-40");  // nothing on the reader
    QCoro::Task<void> reading = rig.screen->read();
    ASSERT_TRUE(waitFor([&] { return rig.screen->nfcWaitingPanel() != nullptr; }));
    EXPECT_FALSE(panelText(rig.screen->nfcWaitingPanel()).contains(q(t().nfc_no_tag_yet())));
    // The panel is tested for null on every look, as it may be replaced while its text changes.
    ASSERT_TRUE(waitFor([&] {
        return rig.screen->nfcWaitingPanel() &&
               panelText(rig.screen->nfcWaitingPanel()).contains(q(t().nfc_no_tag_yet()));
    }));
    // The hint is added to the usual instruction and does not take its place.
    EXPECT_TRUE(panelText(rig.screen->nfcWaitingPanel()).contains(q(t().stayclose())));
    // The unit shows up: the read goes on as ever.
    rig.present(kNfcModel, {.serial = 4243});
    QCoro::waitFor(std::move(reading));
    ASSERT_TRUE(
        waitFor([&] { return !rig.screen->busy() && !rig.screen->bloc().isBusy() && !rig.screen->nfcWaitingPanel(); }));
    EXPECT_EQ(rig.screen->shownDescription()->info.serial, 4243);
    // The next wait starts without the line.
    QCoro::Task<void> again = rig.screen->read();
    ASSERT_TRUE(waitFor([&] { return rig.screen->nfcWaitingPanel() != nullptr; }));
    EXPECT_FALSE(panelText(rig.screen->nfcWaitingPanel()).contains(q(t().nfc_no_tag_yet())));
    QCoro::waitFor(std::move(again));
}

TEST(DeviceManagerNfcFlows, AReaderThatCannotSeeTheUnitsTagIsNamedAtOnce)
{
    QTemporaryDir dir;
    NfcManagerRig rig;
    const QString acr122u = QStringLiteral("ACS ACR122U PICC Interface 00 00");
    // The reader's name is needed twice: in the settings, which the page receives, and in the
    // service, which does the actual waiting.
    rig.settings = std::make_shared<AppSettings>(dir.filePath(QStringLiteral("settings.ini")));
    rig.settings->setNfcReader(acr122u);
    rig.readers->plugReader(acr122u.toStdString(), *sim::ReaderProfile::byKey("acr122u"));
    rig.service->setPreferredReader(acr122u.toStdString());
    rig.open(kNfcModel, "VX-40");
    // The unit lies on the reader, but its ISO 15693 tag does not show there.
    auto device = sim::makeVirtualNfcAmplifier(*rig.assets, DummyDefaults(), kNfcModel);
    // Placed by hand, because present() puts its tag on the default reader. `rig.device` therefore
    // stays null, and the test keeps the unit in its own variable.
    rig.readers->present(sim::makeTagFor(device), acr122u.toStdString());
    QCoro::Task<void> reading = rig.screen->read();
    ASSERT_TRUE(waitFor([&] { return rig.screen->nfcWaitingPanel() != nullptr; }));
    const QString text = panelText(rig.screen->nfcWaitingPanel());
    EXPECT_TRUE(text.contains(q(t().nfc_reader_blind()).arg(acr122u))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ISO 15693")));
    ASSERT_TRUE(rig.screen->nfcWaitingPanel()->cancelButton());
    rig.screen->nfcWaitingPanel()->cancelButton()->click();
    QCoro::waitFor(std::move(reading));
    EXPECT_EQ(rig.prompts->lastToast(), q(t().canceledbyuser()));
    // With no earlier snapshot, the unit is compared with a newly made one of the same model and
    // identity.
    EXPECT_EQ(device->image(), sim::makeVirtualNfcAmplifier(*rig.assets, DummyDefaults(), kNfcModel)->image())
        << "nothing reached the unit";
    // The rig's destructor names no reader, so the tag on this one is taken away by name.
    rig.readers->takeAway(acr122u.toStdString());
}

// A write without an earlier relay read is refused on the page itself: the relay has answered 0
// requests and its bytes are the same. The read that follows shows that the refusal leaves the
// page usable.
TEST(DeviceManagerNfcFlows, ARelayWriteNeedsARelayReadOfTheModelFirst)
{
    NfcManagerRig rig;
    sim::NfcAmplifierDevice& relay = rig.present(12);  // "VX-12K", the relay programmer
    rig.open(12, "VX-12K", VekDeviceType::DSPKOVR);
    const ByteImage before = rig.deviceImage();
    rig.run(&DeviceManagerScreen::write);
    ASSERT_FALSE(rig.prompts->alerts.empty());
    EXPECT_EQ(rig.prompts->alerts.back(), q(t().nfc_relayreadfirst()));
    EXPECT_EQ(rig.deviceImage(), before);
    EXPECT_EQ(relay.requestsAnswered(), 0);

    rig.run(&DeviceManagerScreen::read);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
}

// The relay route as an installer takes it: the identification names VX-40
// behind the relay programmer, and the page it opens, "(KOVR) --> VX-40",
// reads, writes and reads again through the relay. VX-40's shipped
// description has no relay address, so the test gives it one.
TEST(DeviceManagerNfcFlows, APageTheRelayIdentificationOpensReadsAndWritesThroughTheRelay)
{
    NfcManagerRig rig;
    const std::string path = "assets/configs/devs/dummy/40.json";
    std::string description = *rig.assets->readText(path);
    // Inserted right after the first brace, so the text begins {"dsqCfgAddress": "3E000", and goes
    // on with the shipped members; the trailing comma needs at least one of them to follow.
    description.insert(description.find('{') + 1, "\"dsqCfgAddress\": \"3E000\",");
    auto patched = std::make_shared<PatchedAssets>(sourceAssets());
    patched->put(path, description);
    // Swapped in before present(), the identification and open(), so that all three work from the
    // description with the relay address.
    rig.assets = patched;
    sim::NfcAmplifierDevice& relay = rig.present(40);
    relay.actAsRelayProgrammer(40);

    // The identification, as the relay identification screen runs it.
    {
        // The bloc lives only in this block: the identification has its own session on the shared
        // service and is gone before the page opens.
        NfcBloc identify(NfcBlocSetup{rig.service, rig.assets, DummyDefaults(), nullptr, nullptr, quickTimings()});
        std::optional<NfcState_DeviceFound> found;
        QObject context;
        identify.listen(&context, [&](const NfcState& state) {
            // The state is copied out, because the reference is only good for the length of the
            // call.
            if (const auto* f = state.as<NfcState_DeviceFound>())
                found = *f;
        });
        identify.add(NfcEvent_StartSearchSession{});
        ASSERT_TRUE(waitFor([&] { return found.has_value(); }));
        EXPECT_EQ(found->id, 40);
        // Finding the unit is not the end: the session has to close first, so that the page's READ
        // finds the service free.
        ASSERT_TRUE(waitFor([&] { return !rig.service->sessionOpen(); }));
    }

    rig.open(40, "(KOVR) --> VX-40", VekDeviceType::DSPKOVR);
    const ByteImage before = rig.deviceImage();
    // Read, write, read in one page: the first read allows the relay write, and the last one shows
    // that the relay still answers after it. As above, the unused answer proves that VX-40 was not
    // taken for another device.
    for (auto flow : {&DeviceManagerScreen::read, &DeviceManagerScreen::write, &DeviceManagerScreen::read}) {
        rig.prompts->goToAnswers = {false};
        rig.run(flow);
        ASSERT_EQ(rig.prompts->lastToast(), q(t().opresult()));
        EXPECT_EQ(rig.prompts->goToAnswers.size(), 1u) << "a wrong-device question was asked";
    }
    EXPECT_EQ(rig.deviceImage(), before) << "READ then WRITE with no edit changes nothing";
    EXPECT_EQ(rig.screen->deviceImage(), before);
    EXPECT_GE(relay.requestsAnswered(), 2) << "the identification, then the relay was asked for the configuration";
}

// With the reader unplugged before the page opens, READ ends by itself with an alert and a failure
// toast and does not wait for a unit that cannot come.
TEST(DeviceManagerNfcFlows, WithoutAReaderTheUserIsToldWhy)
{
    NfcManagerRig rig;
    rig.readers->unplugReader(sim::SimulatedNfcReaders::kDefaultReader);
    rig.open(kNfcModel, "VX-40");
    rig.run(&DeviceManagerScreen::read);
    ASSERT_FALSE(rig.prompts->alerts.empty());
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    EXPECT_FALSE(rig.screen->busy());
}

}  // namespace
}  // namespace vek::ui
