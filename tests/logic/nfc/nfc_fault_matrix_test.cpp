// Every way a simulated NFC amplifier, its tag or the reader can misbehave,
// against every NFC operation (read, write, PIN change): each ends with its
// own result state (a failure with its own kind and words), the reader is
// given back (once the fault is gone the next read works), and a write or
// PIN change that failed leaves the device's image as it was.
//
// A direct read takes the frame the device keeps in its NFC memory; it asks
// the device for nothing, so faults of the device's answer to a request (no
// answer, refusal, slowness) leave a read untouched. A slow device is slow to
// store a configuration; a password it takes at once.

#include "nfc_test_rig.h"

#include "platform/sim/simulated_nfc_faults.h"

#include <optional>

namespace vek::testing {
namespace {

using sim::NfcFaultKind;
using sim::SimulatedNfcReaders;

constexpr int kModel = 40;
constexpr int kOtherModel = 70;
constexpr int kNewPin = 735;

enum class Operation { Read, Write, ChangePin };

const char* nameOf(Operation operation)
{
    switch (operation) {
        case Operation::Read:
            return "read";
        case Operation::Write:
            return "write";
        case Operation::ChangePin:
            return "PIN change";
    }
    return "?";
}

// Where a removed tag leaves: during the operation's own transfer (counted
// from the connection: the UID, 38 reads of the unit's frame, then writes).
int removalCommand(Operation operation)
{
    switch (operation) {
        case Operation::Read:
            return 20;
        case Operation::Write:
            return 80;
        case Operation::ChangePin:
            return 40;
    }
    return 0;
}

// How an operation ends: a result state, and for NfcState_CommKO its failure.
struct Outcome {
    StateKind state;
    std::optional<NfcFailure> failure;
};

Outcome ok(Operation operation)
{
    switch (operation) {
        case Operation::Read:
            return {kindOf<NfcState_ReadedContent>(), std::nullopt};
        case Operation::Write:
            return {kindOf<NfcState_WrittenContent>(), std::nullopt};
        case Operation::ChangePin:
            break;
    }
    return {kindOf<NfcState_OpDone>(), std::nullopt};
}
Outcome commKo(NfcFailure failure)
{
    return {kindOf<NfcState_CommKO>(), failure};
}
template <typename Kind>
Outcome state()
{
    return {kindOf<Kind>(), std::nullopt};
}

struct Row {
    NfcFaultKind fault;
    Operation operation;
    Outcome outcome;
};

std::string faultName(NfcFaultKind kind)
{
    for (const auto& n : sim::nfcFaultNames())
        if (n.kind == kind)
            return n.name;
    return "?";
}

std::vector<Row> rows()
{
    struct Expected {
        NfcFaultKind fault;
        Outcome read, write, changePin;
    };
    const Operation read = Operation::Read;
    const Operation write = Operation::Write;
    const Operation pin = Operation::ChangePin;
    const Expected expected[] = {
        {NfcFaultKind::Absent, commKo(NfcFailure::cancelled), commKo(NfcFailure::cancelled),
         commKo(NfcFailure::cancelled)},
        {NfcFaultKind::NoReader, commKo(NfcFailure::noReader), commKo(NfcFailure::noReader),
         commKo(NfcFailure::noReader)},
        {NfcFaultKind::NoService, commKo(NfcFailure::noReader), commKo(NfcFailure::noReader),
         commKo(NfcFailure::noReader)},
        {NfcFaultKind::NoAnswer, ok(read), commKo(NfcFailure::answerTimeout), commKo(NfcFailure::answerTimeout)},
        {NfcFaultKind::Refuse, ok(read), commKo(NfcFailure::refused), commKo(NfcFailure::notConfirmed)},
        {NfcFaultKind::BadCrc, state<NfcState_CRCerror>(), state<NfcState_CRCerror>(), state<NfcState_CRCerror>()},
        {NfcFaultKind::ReleasesZero, state<NfcState_UnKwnownError>(), state<NfcState_UnKwnownError>(),
         state<NfcState_UnKwnownError>()},
        {NfcFaultKind::WrongModel, state<NfcState_WrongDevice>(), state<NfcState_WrongDevice>(),
         state<NfcState_WrongDevice>()},
        {NfcFaultKind::Slow, ok(read), commKo(NfcFailure::answerTimeout), ok(pin)},
        {NfcFaultKind::RefusedCommand, commKo(NfcFailure::readFailed), commKo(NfcFailure::readFailed),
         commKo(NfcFailure::readFailed)},
        {NfcFaultKind::Removed, commKo(NfcFailure::tagRemoved), commKo(NfcFailure::tagRemoved),
         commKo(NfcFailure::tagRemoved)},
    };
    std::vector<Row> table;
    for (const auto& e : expected) {
        table.push_back({e.fault, read, e.read});
        table.push_back({e.fault, write, e.write});
        table.push_back({e.fault, pin, e.changePin});
    }
    return table;
}

// The device's settings with the monitor switch turned: a write that changes something.
ByteImage editedImage(const NfcRig& rig)
{
    ByteImage image = rig.deviceImage();
    image[static_cast<std::size_t>(rig.model(kModel).target.layout.monitor)] ^= 0x01;
    return image;
}

void applyFault(NfcRig& rig, const sim::NfcFaultSetting& setting)
{
    rig.device->setFaults(setting.device);
    rig.tag->setFaults(setting.tag);
    if (setting.absent)
        rig.readers->takeAway();
    sim::applyToReaders(setting, *rig.readers);
}

// Sends `event`; a device that never comes onto the reader is waited for
// until the user cancels.
void runOperationEvent(NfcRig& rig, NfcEvent event, bool absent)
{
    if (!absent) {
        rig.run(std::move(event));
        return;
    }
    rig.bloc->add(std::move(event));
    ASSERT_TRUE(rig.waitFor<NfcState_OpInProgress>()) << rig.joined();
    rig.run(NfcEvent_OpCanceledByUser{});
}

// Runs the operation with the fault set; false when a step before the
// faulty one did not go as it should.
::testing::AssertionResult runOperation(NfcRig& rig, Operation operation, const sim::NfcFaultSetting& setting)
{
    switch (operation) {
        case Operation::Read:
            applyFault(rig, setting);
            runOperationEvent(rig, NfcEvent_ReadDirect{kModel, false, true, 30}, setting.absent);
            break;
        case Operation::Write: {
            const ByteImage image = editedImage(rig);
            applyFault(rig, setting);
            runOperationEvent(rig, NfcEvent_WriteDirect{kModel, NfcBytes(image.begin(), image.end()), false, true, 30},
                              setting.absent);
            break;
        }
        case Operation::ChangePin: {
            // The unit is read for its password as it should be; the fault
            // strikes the password's own session.
            rig.run(NfcEvent_ReadForPsw{kModel, false});
            const auto* read = rig.lastAs<NfcState_ReadForPsw>();
            if (!read)
                return ::testing::AssertionFailure() << "the read for the password failed: " << rig.joined();
            const NfcBytes unit = read->content;
            rig.clearStates();
            applyFault(rig, setting);
            runOperationEvent(rig, NfcEvent_SetUserPsw{kNewPin, false, unit}, setting.absent);
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

// The fault gone: the reader plugged in, the service running, the device
// sound, powered up again (as an installer does after a failed operation)
// and on the reader.
void clearFault(NfcRig& rig)
{
    rig.readers->setServiceRunning(true);
    if (rig.readers->readers().empty())
        rig.readers->plugReader(SimulatedNfcReaders::kDefaultReader);
    rig.device->setFaults({});
    rig.tag->setFaults({});
    rig.device->restart();
    rig.readers->present(rig.tag);
}

TEST(NfcFaultMatrix, EveryFaultEndsEveryOperationWithItsOwnResultAndTheReaderGivenBack)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(faultName(row.fault) + " during a " + nameOf(row.operation));
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1500);
        NfcRig rig(timings);
        rig.present(kModel);
        const ByteImage before = rig.deviceImage();
        const sim::NfcFaultSetting setting =
            sim::nfcFaultSetting(row.fault, kOtherModel, removalCommand(row.operation), timings.answerTimeout);

        ASSERT_TRUE(runOperation(rig, row.operation, setting));

        ASSERT_FALSE(rig.kinds().empty());
        EXPECT_EQ(rig.lastKind(), row.outcome.state) << rig.joined();
        if (const auto* failed = rig.lastAs<NfcState_CommKO>()) {
            ASSERT_TRUE(row.outcome.failure) << failed->detail;
            EXPECT_EQ(failed->failure, *row.outcome.failure)
                << nfcFailureName(failed->failure) << ": " << failed->detail;
            EXPECT_EQ(failed->wording, NfcFailureWording::usual);
            EXPECT_NE(nfcFailureMessage(failed->failure, t()), nfcFailureMessage(NfcFailure::sessionFailed, t()))
                << "a failure told in the words for any session failure";
            EXPECT_FALSE(failed->detail.empty()) << "the log and vekcfg say what failed";
        }
        EXPECT_FALSE(rig.bloc->operationRunning());
        // The session ends on the service's own thread once the operation let go of the tag.
        EXPECT_TRUE(runEventLoopUntil([&] { return rig.readers->openConnections() == 0; }))
            << "the tag was not given back";
        const bool succeeded = row.outcome.state == ok(row.operation).state;
        if (!succeeded) {
            EXPECT_EQ(rig.deviceImage(), before) << "a failed operation changed the device's image";
        }

        clearFault(rig);
        rig.clearStates();
        rig.run(NfcEvent_ReadDirect{kModel, false, true, 30});
        EXPECT_EQ(rig.lastKind(), kindOf<NfcState_ReadedContent>()) << rig.joined();
    }
}

}  // namespace
}  // namespace vek::testing
