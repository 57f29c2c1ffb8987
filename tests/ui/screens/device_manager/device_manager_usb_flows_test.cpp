// READ, WRITE, PSW and RESET of the device manager against a simulated
// amplifier on a simulated bus.

#include "core/i18n/locale_settings.h"
#include "device_manager_test_support.h"
#include "ui/screens/device_manager/usb_progress_panel.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/info_dsp_widget.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// Runs each flow from the screen down to a simulated amplifier and checks both ends: the
// description shown and the image the unit holds. A test plugs the unit, opens the screen, scripts
// the user's answers, runs the flow and then looks at the toasts, the image and the count of
// images stored. The screen starts on the model's defaults, so the unit's own values appear only
// after a READ. shownDescription() returns a shared pointer, and comparing pointers tells whether
// the screen loaded a new description or kept the old one with its edits.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The model's defaults with a few values changed, as a device would hold them.
std::shared_ptr<VekDeviceDsp> configuredDevice(const AssetStore& assets, int userPassword = 0, int globalPassword = 0)
{
    // A password of 0 means the unit has none. The flag is inverted rather than set, so it differs
    // from the shipped default whatever that is.
    auto d = shippedDescription(assets);
    d->outputs.at(0).att.value = 3;
    d->extras.fastagc.value = !d->extras.fastagc.value;
    d->info.serial = 4242;
    d->info.psw_usr = userPassword;
    d->info.psw_gbl = globalPassword;
    return d;
}

TEST(DeviceManagerUsbFlows, ReadOfAnUnprotectedDeviceShowsItsValues)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets);
    rig.plug(*device);
    rig.open();
    const auto defaults = rig.screen->shownDescription();
    ASSERT_TRUE(defaults);
    // Guards the test itself: if the default were already 3, finding 3 after the READ would prove
    // nothing.
    EXPECT_NE(defaults->outputs[0].att.value, 3);

    rig.run(&DeviceManagerScreen::read);

    EXPECT_TRUE(rig.prompts->passwordMessages.empty());
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    const auto shown = rig.screen->shownDescription();
    ASSERT_NE(shown, defaults);
    EXPECT_EQ(shown->outputs[0].att.value, 3);
    EXPECT_EQ(shown->extras.fastagc.value, device->extras.fastagc.value);
    EXPECT_EQ(shown->info.serial, 4242);
    // The list on screen is built from the description read.
    ASSERT_TRUE(rig.screen->settingsList());
    // The info tile has to be the first in the list, and its third row is the one with the serial
    // number.
    auto* info = qobject_cast<InfoDspWidget*>(rig.screen->settingsList()->tiles().front());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->summary().rows.at(2).text, "4242");
}

struct PinCase {
    std::optional<int> typed;
    bool accepted;
};

TEST(DeviceManagerUsbFlows, ReadAcceptsTheUserAndTheGlobalPasswordOnly)
{
    // The unit holds 123 as user and 456 as global password, and either opens it. 999 matches
    // neither, and 0 must not pass although 0 is how a missing password is stored.
    const PinCase cases[] = {{123, true}, {456, true}, {999, false}, {0, false}};
    for (const auto& c : cases) {
        DeviceManagerRig rig;
        auto device = configuredDevice(*rig.assets, 123, 456);
        rig.plug(*device);
        rig.open();
        const auto before = rig.screen->shownDescription();
        rig.prompts->passwords = {c.typed};
        rig.run(&DeviceManagerScreen::read);

        // One question for one READ: a wrong PIN ends the flow and isn't asked for again.
        ASSERT_EQ(rig.prompts->passwordMessages.size(), 1u);
        EXPECT_EQ(rig.prompts->passwordMessages[0], q(t().password_insert()));
        if (c.accepted) {
            EXPECT_EQ(rig.screen->shownDescription()->info.serial, 4242) << c.typed.value_or(-1);
            EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
        } else {
            // After a refusal the same object is still shown, so nothing of the image reached the
            // screen.
            EXPECT_EQ(rig.screen->shownDescription(), before) << c.typed.value_or(-1);
            EXPECT_EQ(rig.prompts->lastToast(), q(t().password_wrong()));
            EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
        }
        EXPECT_EQ(rig.amplifier->imagesStored(), 0);
    }
}

TEST(DeviceManagerUsbFlows, LeavingThePinEntryIsACancellationNotAWrongPin)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets, 123, 0);
    rig.plug(*device);
    rig.open();
    const auto before = rig.screen->shownDescription();
    // An entry without a value stands for the user leaving the dialog, which is different from
    // typing 0.
    rig.prompts->passwords = {std::nullopt};

    rig.run(&DeviceManagerScreen::read);

    EXPECT_EQ(rig.screen->shownDescription(), before);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().canceledbyuser()));
    // All the toasts are searched, not just the last one, since a wrong PIN message could have
    // come before the cancellation.
    for (const auto& toast : rig.prompts->toasts)
        EXPECT_NE(toast.message, q(t().password_wrong()));
}

TEST(DeviceManagerUsbFlows, PinZeroDoesNotOpenAUnitWithoutGlobalPassword)
{
    DeviceManagerRig rig;
    // The global password is stored as 0 here, so a plain comparison with the typed 0 would match
    // it and open the unit. The flow has to treat a stored 0 as no password.
    auto device = configuredDevice(*rig.assets, 123, 0);
    rig.plug(*device);
    rig.open();
    rig.prompts->passwords = {0};

    rig.run(&DeviceManagerScreen::write);

    EXPECT_EQ(rig.prompts->lastToast(), q(t().password_wrong()));
    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
}

TEST(DeviceManagerUsbFlows, WriteStoresTheEditedDescription)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets);
    rig.plug(*device);
    rig.open();
    // The READ comes first so that the edits are made on the unit's own values. Without it the
    // screen would write the model's defaults.
    rig.run(&DeviceManagerScreen::read);
    auto shown = rig.screen->shownDescription();
    shown->outputs[0].att.value = 7;
    shown->extras.monitor.value = !shown->extras.monitor.value;
    // Encoded before the WRITE, because the flow replaces the shown description afterwards and the
    // comparison needs the bytes of the edited one.
    const ByteImage encoded = rig.encodeShown();
    UsbBytes expected(encoded.begin(), encoded.end());
    // The device keeps its own barcode (an empty one reads back as spaces).
    const UsbBytes before = rig.amplifier->image();
    // The barcode takes nbytes positions from start, and just those are taken over from the image
    // the unit held before.
    const auto& barcode = *layoutOf(*shown, rig.layouts).barcode;
    for (int i = barcode.start; i < barcode.start + barcode.nbytes; ++i)
        expected[static_cast<std::size_t>(i)] = before[static_cast<std::size_t>(i)];

    rig.run(&DeviceManagerScreen::write);

    EXPECT_TRUE(rig.prompts->passwordMessages.empty());
    // Exactly one image stored: a second write would leave the same bytes and go unnoticed by the
    // comparison below.
    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    EXPECT_EQ(rig.amplifier->image(), expected);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    // The screen now shows what was written.
    EXPECT_NE(rig.screen->shownDescription(), shown);
    EXPECT_EQ(rig.screen->shownDescription()->outputs[0].att.value, 7);
}

TEST(DeviceManagerUsbFlows, WriteKeepsTheDevicesPasswordsAndSerialNumber)
{
    DeviceManagerRig rig;
    // The unit has serial 4242, user password 123 and global password 456, none of which the
    // screen knows, as no READ is made.
    rig.plug(sim::VirtualAmplifierIdentity{4242, std::nullopt, std::nullopt, 123, 456});
    rig.open();  // the model's defaults: no serial, no password
    rig.prompts->passwords = {123};

    rig.run(&DeviceManagerScreen::write);

    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    // The stored image is decoded with the layout of the description on screen. The serial and
    // both passwords can only have come from the unit, so the flow must carry them over into the
    // image it writes.
    const auto& layout = layoutOf(*rig.screen->shownDescription(), rig.layouts);
    const UsbBytes written = rig.amplifier->image();
    const ByteImage stored(written.begin(), written.end());
    EXPECT_EQ(layout.getUserPsw(stored), 123);
    EXPECT_EQ(layout.getGblPsw(stored), 456);
    EXPECT_EQ(layout.getSerial(stored), 4242);
}

TEST(DeviceManagerUsbFlows, WriteWithAWrongPasswordWritesNothing)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets, 123, 456);
    rig.plug(*device);
    rig.open();
    const UsbBytes before = rig.amplifier->image();
    auto shown = rig.screen->shownDescription();
    shown->outputs[0].att.value = 9;
    // One off the user password, and not the global one either.
    rig.prompts->passwords = {124};

    rig.run(&DeviceManagerScreen::write);

    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
    // The image is compared as well as the count, so that a partial change would also show.
    EXPECT_EQ(rig.amplifier->image(), before);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().password_wrong()));
    // The user's edits stay on screen.
    EXPECT_EQ(rig.screen->shownDescription(), shown);
    EXPECT_EQ(shown->outputs[0].att.value, 9);
}

TEST(DeviceManagerUsbFlows, PasswordChangeTouchesOnlyTheUserPasswordBytes)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets, 123, 456);
    rig.plug(*device);
    rig.open();
    const UsbBytes before = rig.amplifier->image();
    rig.screen->shownDescription()->outputs[0].att.value = 11;  // an edit PSW must not write
    rig.prompts->answers = {true};
    // The answers are used in order: the current PIN first, then the new one typed twice.
    rig.prompts->passwords = {123, 789, 789};

    rig.run(&DeviceManagerScreen::changePassword);

    ASSERT_EQ(rig.prompts->questions, (std::vector<QString>{q(t().changepsw())}));
    ASSERT_EQ(rig.prompts->passwordMessages,
              (std::vector<QString>{q(t().password_insert()),
                                    q(t().password_new()) + QStringLiteral("\n") + q(t().pin_zero_hint()),
                                    q(t().password_again())}));
    // The new PIN's question says how to remove the protection.
    EXPECT_TRUE(rig.prompts->passwordMessages[1].contains(QStringLiteral("PIN 0")));
    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    // The user password takes two bytes, low byte first, at positions given by the layout. For 789
    // they are 21 and 3, as 3 * 256 + 21 = 789. The rest of the image must be as before, including
    // the output edited on screen.
    const auto& positions = layoutOf(*device, rig.layouts).pswUser;
    UsbBytes expected = before;
    expected[static_cast<std::size_t>(positions[0])] = 789 & 0xFF;
    expected[static_cast<std::size_t>(positions[1])] = 789 >> 8;
    EXPECT_EQ(rig.amplifier->image(), expected);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
}

TEST(DeviceManagerUsbFlows, PasswordChangeTypedDifferentlyTwiceWritesNothing)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets, 123, 456);
    rig.plug(*device);
    rig.open();
    rig.prompts->answers = {true};
    // The current PIN is right, so the flow gets as far as the new one, and only the repetition
    // differs.
    rig.prompts->passwords = {123, 789, 798};

    rig.run(&DeviceManagerScreen::changePassword);

    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
    EXPECT_EQ(rig.prompts->lastToast(), q(t().password_mismatch()));
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
}

TEST(DeviceManagerUsbFlows, PasswordChangeAnsweredNoDoesNothing)
{
    DeviceManagerRig rig;
    rig.plug();
    rig.open();
    rig.prompts->answers = {false};
    rig.run(&DeviceManagerScreen::changePassword);
    // The question comes before any contact with the unit, so a NO leaves no transfer at all.
    EXPECT_TRUE(rig.amplifier->transfers().empty());
    EXPECT_TRUE(rig.prompts->passwordMessages.empty());
}

TEST(DeviceManagerUsbFlows, ResetReloadsTheModelDefaultsOnlyOnYes)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets);
    rig.plug(*device);
    rig.open();
    // Taken before the READ, which replaces the defaults on screen with the unit's values.
    const int defaultAtt = rig.screen->shownDescription()->outputs[0].att.value;
    rig.run(&DeviceManagerScreen::read);
    const auto read = rig.screen->shownDescription();
    ASSERT_EQ(read->outputs[0].att.value, 3);

    // The READ has put 3 on screen. After a NO the same object must stay; after a YES a new one
    // with the default value takes its place.
    rig.prompts->answers = {false};
    rig.run(&DeviceManagerScreen::reset);
    EXPECT_EQ(rig.screen->shownDescription(), read);

    rig.prompts->answers = {true};
    rig.run(&DeviceManagerScreen::reset);
    EXPECT_EQ(rig.prompts->questions.back(), q(t().resetmask()));
    // The question says the device is not touched.
    EXPECT_TRUE(rig.prompts->questionTexts.back().contains(QStringLiteral("the device is not touched")))
        << rig.prompts->questionTexts.back().toStdString();
    EXPECT_NE(rig.screen->shownDescription(), read);
    EXPECT_EQ(rig.screen->shownDescription()->outputs[0].att.value, defaultAtt);
    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
}

TEST(DeviceManagerUsbFlows, ReadWithTheDeviceUnpluggedMakesNoTransfer)
{
    DeviceManagerRig rig;
    rig.plug();
    rig.open();
    ASSERT_EQ(rig.screen->titleRow()->presence(), std::optional<bool>(true));
    // The change is passed on step by step: the bus loses the unit, then the USB layer looks
    // again, then the screen.
    rig.bus->unplug(kModel);
    rig.usb->refreshPresence();
    rig.screen->refreshPresence();
    EXPECT_EQ(rig.screen->titleRow()->presence(), std::optional<bool>(false));

    rig.run(&DeviceManagerScreen::read);

    EXPECT_EQ(rig.prompts->lastToast(), q(t().errornotconnected()));
    EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    // The device was never even opened, neither by opening the screen nor by the refused READ. The
    // rig still holds the amplifier after the unplug, so its transfers can be looked at.
    EXPECT_EQ(rig.bus->stats().opened, 0);
    EXPECT_TRUE(rig.amplifier->transfers().empty());
}

TEST(DeviceManagerUsbFlows, FailedWriteIsToldAndNothingIsReloaded)
{
    // In the writing exchange (the one after the read): an acknowledgment
    // of a packet of the image is lost (its 6th transfer): a failure. The
    // image went out whole and only its final acknowledgment (its 23rd
    // transfer) is lost: the unit may hold it, told as not confirmed.
    struct Case {
        const char* name;
        int lostTransfer;
        Severity severity;
        QString opening;
    };
    // Transfers are counted from 0, so 5 is the sixth and 22 the twenty-third. A lost packet is a
    // failure, but a lost confirmation is just a warning, because the image may have arrived.
    const Case cases[] = {
        {"a packet lost", 5, Severity::failure, q(t().exceptionwr())},
        {"the confirmation lost", 22, Severity::warning,
         QStringLiteral("WRITE NOT CONFIRMED: the device did not confirm it; read the device to check")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceManagerRig rig;
        rig.plug();
        rig.open();
        auto shown = rig.screen->shownDescription();
        shown->outputs[0].att.value = 5;
        sim::AmplifierFaults faults;
        faults.timeoutAtTransfer = c.lostTransfer;
        // Exchanges are counted from 0 too. WRITE reads the unit first, and 1 lets that exchange
        // pass so that the fault strikes in the writing one.
        faults.fromExchange = 1;
        rig.amplifier->setFaults(faults);

        rig.run(&DeviceManagerScreen::write);

        EXPECT_EQ(rig.prompts->lastToastSeverity(), c.severity);
        EXPECT_TRUE(rig.prompts->lastToast().startsWith(c.opening)) << rig.prompts->lastToast().toStdString();
        for (const auto& toast : rig.prompts->toasts)
            EXPECT_NE(toast.message, q(t().opresult()));
        // The failure stays on screen in a dialog, not only in a toast that goes.
        ASSERT_FALSE(rig.prompts->alerts.empty());
        EXPECT_EQ(rig.prompts->alerts.back(), rig.prompts->lastToast());
        // The edited description must survive, so that the user can try again without repeating
        // the edits.
        EXPECT_EQ(rig.screen->shownDescription(), shown);
        EXPECT_EQ(shown->outputs[0].att.value, 5);
        EXPECT_FALSE(rig.screen->deviceOperations().running());
    }
}

TEST(DeviceManagerUsbFlows, NothingChangesTheSettingsWhileAnExchangeRuns)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets);
    rig.plug(*device);
    sim::AmplifierFaults slow;
    // A delay on the transfers keeps the exchange going while the checks below are made.
    slow.latency = std::chrono::milliseconds(15);
    rig.amplifier->setFaults(slow);
    rig.open();
    DeviceManagerBottomBar* bar = rig.screen->bottomBar();
    ASSERT_TRUE(bar->button(DeviceManagerBottomBar::Action::Read)->isEnabled());
    ASSERT_TRUE(rig.screen->settingsList()->editable());

    // Called directly and not through rig.run(), which would wait for the end. The task starts at
    // once and is kept, to be waited for further down.
    auto reading = rig.screen->read();
    ASSERT_TRUE(rig.screen->deviceOperations().running());
    for (auto action : {DeviceManagerBottomBar::Action::Read, DeviceManagerBottomBar::Action::Write,
                        DeviceManagerBottomBar::Action::Password, DeviceManagerBottomBar::Action::Reset,
                        DeviceManagerBottomBar::Action::Load, DeviceManagerBottomBar::Action::Save})
        EXPECT_FALSE(bar->button(action)->isEnabled());
    // The tiles take no edit and LOAD is refused with a message: READ's
    // result would replace either.
    EXPECT_FALSE(rig.screen->settingsList()->editable());
    EXPECT_FALSE(rig.screen->settingsList()->openSlotEditor(0));
    EXPECT_TRUE(rig.screen->settingsList()->scrollArea()->verticalScrollBar()->isEnabled()) << "the list still scrolls";
    // The refusal has to come before a file is asked for: the rig has no scripted file dialogs
    // here, so the window's own would open.
    rig.screen->loadConfig();
    EXPECT_EQ(rig.prompts->lastToast(), q(t().waitforexchange()));
    EXPECT_FALSE(rig.screen->bloc().isBusy()) << "no file event was queued";
    // The page cannot be left meanwhile, and says why.
    EXPECT_TRUE(rig.screen->busy());
    EXPECT_FALSE(rig.screen->canLeave());
    EXPECT_TRUE(rig.screen->progressPanel()->isVisible());
    // A second exchange asked for meanwhile does not start.
    const auto layout = layoutOf(*rig.screen->shownDescription(), rig.layouts);
    // Asks the operations object directly, past the disabled buttons, to show that it refuses a
    // second exchange by itself. The answer is Busy, and the first READ goes on.
    EXPECT_EQ(QCoro::waitFor(rig.screen->deviceOperations().read(DeviceTarget{kModel, "VX-11 USB", layout})).error,
              DeviceOpError::Busy);

    // The end of the task isn't the end of the work: the state machine still has to decode the
    // image, hence the second wait before the new values are checked.
    QCoro::waitFor(reading);
    rig.waitForMachine();
    EXPECT_TRUE(bar->button(DeviceManagerBottomBar::Action::Read)->isEnabled());
    EXPECT_TRUE(bar->button(DeviceManagerBottomBar::Action::Load)->isEnabled());
    EXPECT_TRUE(rig.screen->settingsList()->editable());
    EXPECT_TRUE(rig.screen->canLeave());
    EXPECT_FALSE(rig.screen->progressPanel()->isVisible());
    EXPECT_EQ(rig.screen->shownDescription()->outputs[0].att.value, 3);
    // The READ must still finish normally after the refused attempts, with nothing written to the
    // unit.
    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
}

TEST(DeviceManagerUsbFlows, ReadTellsSuccessOnlyOnceTheImageIsShown)
{
    DeviceManagerRig rig;
    auto device = configuredDevice(*rig.assets);
    rig.plug(*device);
    rig.open();
    const auto defaults = rig.screen->shownDescription();

    // rig.run() would also wait for the state machine and hide the moment this test is about.
    QCoro::waitFor(rig.screen->read());
    // The image is handed to the state machine; it is not decoded yet.
    const bool toldEarly = rig.prompts->lastToast() == q(t().opresult());
    const bool shownEarly = rig.screen->shownDescription() != defaults;
    // The two must agree, whichever they are. If the machine has already finished, both are true;
    // if not, both are false. What fails is a success message while the defaults are still on
    // screen.
    EXPECT_EQ(toldEarly, shownEarly) << "success told before the image is shown";
    rig.waitForMachine();
    EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
    EXPECT_EQ(rig.screen->shownDescription()->outputs[0].att.value, 3);
}

// Every USB model of the catalogue, as a unit leaves the factory (bytes of
// its own outside the settings, a PIN on one of them): READ then WRITE with
// no edit leaves it byte for byte as it was.
TEST(DeviceManagerUsbFlows, ReadThenWriteWithNoEditLeavesEveryUsbModelAsItWas)
{
    struct Case {
        int model;
        const char* name;
        int pin;
    };
    // Two of the models have a PIN, 123 and 456, and two have none, so both ways through the flows
    // are covered.
    for (const Case& c : {Case{101, "VX-11 USB", 123}, Case{1010, "VX-11 USB/N", 0}, Case{102, "VX-12 USB", 0},
                          Case{103, "VX-8Q USB", 456}}) {
        SCOPED_TRACE(c.name);
        DeviceManagerRig rig;
        sim::VirtualAmplifierIdentity identity;
        identity.userPassword = c.pin;
        // The rig's plug() is tied to the test model, so the unit is made here and stored in the
        // rig by hand, where the later checks look for it.
        rig.amplifier = rig.bus->plug(sim::makeVirtualAmplifier(*rig.assets, VekUsbDefaults(), c.model, identity));
        const UsbBytes before = rig.amplifier->image();
        rig.open(std::nullopt, c.model, VekDeviceType::DSPUSB, c.name);
        // READ and WRITE each ask for the PIN, so it is scripted twice. With one answer, the WRITE
        // would find none left and count as cancelled.
        if (c.pin != 0)
            rig.prompts->passwords = {c.pin, c.pin};
        rig.run(&DeviceManagerScreen::read);
        // Stops here if the READ fails, since the WRITE would then send the model's defaults
        // instead of the unit's own settings.
        ASSERT_EQ(rig.prompts->lastToast(), q(t().opresult()));
        rig.run(&DeviceManagerScreen::write);
        EXPECT_EQ(rig.prompts->lastToast(), q(t().opresult()));
        // One stored image shows that the WRITE really took place. Without this check, a flow that
        // wrote nothing would also leave the bytes equal.
        EXPECT_EQ(rig.amplifier->imagesStored(), 1);
        EXPECT_EQ(rig.amplifier->image(), before);
    }
}

}  // namespace
}  // namespace vek::ui
