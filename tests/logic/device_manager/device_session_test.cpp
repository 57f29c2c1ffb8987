// A device page's document without its view: the session over the simulated
// amplifier set on a simulated bus, the user's answers scripted and the undo
// history recorded by a fake.

#include "../device/device_operations_rig.h"
#include "logic_test_support.h"

#include "logic/device_manager/device_actions.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "logic/device_manager/device_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vek {
namespace {

using testing::kOpen;
using testing::kProtected;
using testing::OperationsRig;

// What the session recorded in its history.
class RecordingHistory : public DocumentHistory {
public:
    std::vector<SessionStep> steps;
    int cleanMarks = 0;
    int resets = 0;
    // Raised by a recorded step and lowered by markClean or reset, so the order of those calls
    // decides what modified() answers.
    bool dirty = false;
    std::shared_ptr<const VekDeviceDsp> current;

    std::shared_ptr<const VekDeviceDsp> snapshot() const override { return current; }
    void recorded(std::shared_ptr<const VekDeviceDsp>, SessionStep step) override
    {
        // Keeps the kind of step and drops the snapshot, as the tests compare only the sequence of
        // steps.
        steps.push_back(step);
        dirty = true;
    }
    void markClean() override
    {
        ++cleanMarks;
        dirty = false;
    }
    void reset() override
    {
        // Leaves the recorded steps in place, so a test still sees steps that came before a reset.
        ++resets;
        dirty = false;
    }
    bool modified() const override { return dirty; }
};

// Adds a running session to the rig's simulated bus, scripted prompts and backup. Once
// constructed, the session has been started and the wait for its first shown description is over,
// so tests begin from the model's defaults. The signal handlers hold a pointer to this object, so
// it must not be moved or copied.
struct SessionRig : OperationsRig {
    std::shared_ptr<RecordingHistory> history = std::make_shared<RecordingHistory>();
    std::unique_ptr<DeviceSession> session;
    int readsShown = 0;
    int shownChanges = 0;

    explicit SessionRig(int model)
    {
        DeviceSessionSetup setup;
        setup.record = std::make_shared<VekDevice>("VX model", model, VekDeviceType::DSPUSB);
        setup.flavor = &VekUsbDefaults();
        setup.assets = std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
        setup.usb = UsbLink::over(usb);
        setup.prompts = prompts;
        setup.backup = backup;
        session = std::make_unique<DeviceSession>(std::move(setup));
        // Set before start(), so that the reset done on opening reaches this history and is
        // counted.
        session->setHistory(history);
        QObject::connect(session.get(), &DeviceSession::readShown, [this] { ++readsShown; });
        // Connected before start(), or the first change could be missed and the wait below would
        // never see its count reached.
        QObject::connect(session.get(), &DeviceSession::shownChanged, [this] { ++shownChanges; });
        session->start();
        waitShown(1);
    }

    // Counts all changes since construction, not since the last call: 1 is the opening, 2 follows
    // a read and 3 a write after that read. Returns the outcome of the wait, which tests assert.
    bool waitShown(int changes)
    {
        // The count alone is not enough, since the machine may still be working when the signal
        // arrives.
        return testing::runEventLoopUntil([&] { return shownChanges >= changes && !session->bloc().isBusy(); });
    }
    // Runs the event loop until the task has finished, so the test can use the result like that of
    // a plain call.
    SessionOpResult run(QCoro::Task<SessionOpResult> task) { return QCoro::waitFor(std::move(task)); }
};

TEST(DeviceSession, AReadReplacesTheSettingsAsOneStepAndMarksThemTheUnits)
{
    SessionRig rig(kOpen);
    ASSERT_TRUE(rig.session->shown());
    EXPECT_EQ(rig.history->resets, 1) << "a model opened afresh has nothing to undo";
    EXPECT_EQ(rig.session->origin().kind, SettingsOrigin::Kind::Defaults);
    // Kept only to compare addresses later, never to be dereferenced, since the read replaces the
    // description.
    const VekDeviceDsp* defaults = rig.session->shown().get();

    const SessionOpResult result = rig.run(rig.session->read());
    ASSERT_TRUE(result.ok());
    // The operation is over before its result is on show: the task returns first, and the new
    // description follows through the event loop. The settings stay locked in between.
    EXPECT_TRUE(result.toldWhenShown);
    EXPECT_TRUE(rig.session->settingsLocked()) << "nothing may change the settings until the image read is shown";
    ASSERT_TRUE(rig.waitShown(2));

    EXPECT_NE(rig.session->shown().get(), defaults);
    EXPECT_EQ(rig.session->deviceImage(), rig.imageOf(kOpen));
    // Exactly one step, however many settings the image changes, so a single undo brings the
    // former ones back.
    EXPECT_EQ(rig.history->steps, std::vector<SessionStep>{SessionStep::Read});
    // The recorded step makes the fake history dirty, so markClean has to come after it for this
    // to hold.
    EXPECT_FALSE(rig.session->modified());
    EXPECT_EQ(rig.session->origin().kind, SettingsOrigin::Kind::DeviceRead);
    EXPECT_TRUE(rig.session->openFile().isEmpty());
    EXPECT_EQ(rig.readsShown, 1);
    EXPECT_FALSE(rig.session->settingsLocked());
    EXPECT_TRUE(rig.session->idle());
}

TEST(DeviceSession, AFailedReadLeavesTheDocumentAsItWas)
{
    SessionRig rig(kOpen);
    // Shares ownership of the description, so the comparison below is with an object that is still
    // alive.
    const std::shared_ptr<VekDeviceDsp> before = rig.session->shown();
    // Done after the session has opened, so that only the read meets the missing unit.
    ASSERT_TRUE(rig.bus->unplug(kOpen));

    const SessionOpResult result = rig.run(rig.session->read());
    ASSERT_TRUE(result.usb);
    EXPECT_EQ(result.usb->error, DeviceOpError::NotConnected);
    EXPECT_EQ(rig.session->shown(), before);
    // No read has succeeded yet, so there is no image of the unit to keep.
    EXPECT_TRUE(rig.session->deviceImage().empty());
    EXPECT_TRUE(rig.history->steps.empty());
    EXPECT_EQ(rig.readsShown, 0);
    EXPECT_FALSE(rig.session->settingsLocked());
}

TEST(DeviceSession, ReadThenWriteWithNoEditLeavesTheUnitByteForByte)
{
    // Runs with both units of the rig, as the protected one takes a PIN on the way while the bytes
    // must come out the same.
    for (const int model : {kOpen, kProtected}) {
        SCOPED_TRACE(model);
        SessionRig rig(model);
        rig.prompts->pins = {123};
        const ByteImage before = rig.imageOf(model);
        ASSERT_TRUE(rig.run(rig.session->read()).ok());
        ASSERT_TRUE(rig.waitShown(2));

        // The answers are filled in afresh, so the write has a PIN to give whatever the read used
        // up.
        rig.prompts->pins = {123};
        const SessionOpResult written = rig.run(rig.session->write());
        // The detail is looked up only if there is a USB result, since the message must not
        // dereference an empty one.
        ASSERT_TRUE(written.ok()) << (written.usb ? written.usb->detail : std::string());
        ASSERT_TRUE(rig.waitShown(3));
        EXPECT_EQ(rig.imageOf(model), before);
        EXPECT_EQ(rig.session->deviceImage(), before);
        EXPECT_EQ(rig.session->origin().kind, SettingsOrigin::Kind::DeviceWritten);
        // The list still holds just the step of the earlier read.
        EXPECT_EQ(rig.history->steps, std::vector<SessionStep>{SessionStep::Read}) << "a write is no undo step";
    }
}

TEST(DeviceSession, AConfirmedPinChangeShowsTheNewPinAndKeepsTheUnitsImage)
{
    SessionRig rig(kProtected);
    // The answers are used in order: the present PIN 123, the new one 321 and its repetition,
    // which matches and so confirms the change.
    rig.prompts->pins = {123, 321, 321};
    const SessionOpResult result = rig.run(rig.session->changePin());
    ASSERT_TRUE(result.ok()) << (result.usb ? result.usb->detail : std::string());
    // Reads the PIN out of the simulated unit's own bytes, so it is checked apart from what the
    // session shows.
    EXPECT_EQ(devicePasswordsOf(rig.layoutOf(kProtected), rig.imageOf(kProtected))->user, 321);
    EXPECT_EQ(rig.session->shown()->info.psw_usr, 321);
    // The session's copy has to follow the change, or it would still hold the old PIN.
    EXPECT_EQ(rig.session->deviceImage(), rig.imageOf(kProtected));
    EXPECT_TRUE(rig.history->steps.empty()) << "the unit's PIN is no edit to undo";
}

TEST(DeviceSession, APinChangeThatFailsShowsNoNewPin)
{
    SessionRig rig(kProtected);
    const int shownBefore = rig.session->shown()->info.psw_usr;
    // The repetition 322 differs from the new PIN 321, so the change ends in PinsDiffer, and the
    // unit keeps 123.
    rig.prompts->pins = {123, 321, 322};
    const SessionOpResult result = rig.run(rig.session->changePin());
    ASSERT_TRUE(result.usb);
    EXPECT_EQ(result.usb->error, DeviceOpError::PinsDiffer);
    EXPECT_EQ(rig.session->shown()->info.psw_usr, shownBefore);
    EXPECT_EQ(devicePasswordsOf(rig.layoutOf(kProtected), rig.imageOf(kProtected))->user, 123);
}

TEST(DeviceSession, AQuestionOpenHoldsTheDeviceActions)
{
    SessionRig rig(kOpen);
    EXPECT_TRUE(rig.session->idle());
    // No operation is running here, so the open question alone is what makes the session not idle.
    rig.session->setQuestionOpen(true);
    EXPECT_FALSE(rig.session->idle());
    rig.session->setQuestionOpen(false);
    EXPECT_TRUE(rig.session->idle());
}

TEST(DeviceActions, WhatABarOffersFollowsTheFlavorAndTheModel)
{
    // Both switches are set explicitly in each flavor, so the table does not depend on the
    // defaults of CustomDefaults.
    CustomDefaults plain;
    plain.enableNfc = false;
    plain.enablePdf = false;
    CustomDefaults nfc;
    nfc.enableNfc = true;
    nfc.enablePdf = true;
    // The bar and the page are judged separately because they can differ: with the NFC flavor,
    // Read on a DSPNFC model is missing from the bar but offered on the page.
    struct Case {
        const CustomDefaults* flavor;
        VekDeviceType type;
        DeviceAction action;
        bool inBar;
        bool onPage;
    };
    // Rows that differ in one column show what decides: with the plain flavor, Password is offered
    // for DSPUSB but not for DSPKOVR, while Write is offered for DSPKOVR. The NFC flavor offers no
    // Write for a DSPUSB model.
    const Case cases[] = {
        {&plain, VekDeviceType::DSPUSB, DeviceAction::Read, true, true},
        {&plain, VekDeviceType::DSPUSB, DeviceAction::Pdf, false, false},
        {&plain, VekDeviceType::DSPUSB, DeviceAction::Password, true, true},
        {&plain, VekDeviceType::DSPKOVR, DeviceAction::Password, false, false},
        {&plain, VekDeviceType::DSPKOVR, DeviceAction::Write, true, true},
        {&nfc, VekDeviceType::DSPNFC, DeviceAction::Read, false, true},
        {&nfc, VekDeviceType::DSPNFC, DeviceAction::Pdf, true, true},
        {&nfc, VekDeviceType::DSPUSB, DeviceAction::Write, false, false},
        {&nfc, VekDeviceType::Filter, DeviceAction::Read, false, false},
        {&nfc, VekDeviceType::MSPNFC, DeviceAction::Reset, true, true},
    };
    for (const Case& c : cases) {
        // The action appears as its number in the enum, so a failing row is found by model type
        // and that number.
        SCOPED_TRACE(toString(c.type) + " action " + std::to_string(static_cast<int>(c.action)));
        EXPECT_EQ(barOffers(*c.flavor, c.type, c.action), c.inBar);
        EXPECT_EQ(pageOffers(*c.flavor, c.type, c.action), c.onPage);
    }
}

}  // namespace
}  // namespace vek
