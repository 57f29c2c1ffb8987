// The NFC session state machine's sessions: availability, one operation at a
// time, cancelling, every session error with its own words, every path ending
// in a result state, the relay identification, the value read and the NFC
// test. Their log lines are checked in nfc_bloc_log_lines_test.cpp.

#include "nfc_test_rig.h"

namespace vek::testing {
namespace {

using sim::NfcAmplifierDevice;
using sim::NfcDeviceFaults;
using sim::SimulatedNfcReaders;

TEST(NfcBlocSession, StartSessionTellsWhetherNfcCanBeUsed)
{
    for (bool reader : {true, false}) {
        SCOPED_TRACE(reader);
        NfcRig rig;
        if (!reader)
            rig.readers->unplugReader(SimulatedNfcReaders::kDefaultReader);
        rig.run(NfcEvent_StartSession{});
        if (reader) {
            EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_Idle>()}));
        } else {
            EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_Idle>(), kindOf<NfcState_NotAvailable>()}));
            EXPECT_NE(rig.lastAs<NfcState_NotAvailable>()->message.find("NFC not available"), std::string::npos);
        }
    }
}

TEST(NfcBlocSession, CancellingWhileWaitingForTheDeviceEndsTheOperationAndTheNextOneWorks)
{
    NfcRig rig;
    rig.bloc->add(NfcEvent_ReadDirect{40, false, true, 30});
    ASSERT_TRUE(rig.waitFor<NfcState_OpInProgress>());
    rig.run(NfcEvent_OpCanceledByUser{});
    EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_OpInProgress>(), kindOf<NfcState_Idle>(),
                                                   kindOf<NfcState_CommKO>()}));
    const auto* cancelled = rig.lastAs<NfcState_CommKO>();
    EXPECT_EQ(cancelled->failure, NfcFailure::cancelled);
    EXPECT_EQ(cancelled->wording, NfcFailureWording::usual);

    // Presented now, the device is not taken by the cancelled operation.
    NfcAmplifierDevice& device = rig.present(40);
    rig.clearStates();
    rig.run(NfcEvent_ReadDirect{40, false, true, 30});
    EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_OpInProgress>(), kindOf<NfcState_ReadedContent>()}));
    EXPECT_EQ(rig.lastAs<NfcState_ReadedContent>()->content, frameOf(device));
}

TEST(NfcBlocSession, CancellingAWriteWaitingForItsAcknowledgementSaysTheDeviceMayHoldIt)
{
    NfcTimings timings = testTimings();
    timings.configurationAckDelay = std::chrono::milliseconds(60000);
    NfcRig rig(timings);
    rig.present(40);
    const ByteImage image = rig.deviceImage();
    rig.bloc->add(NfcEvent_WriteDirect{40, NfcBytes(image.begin(), image.end()), false, true, 30});
    // The UID, 149 reads, the size check, then the write's blocks.
    ASSERT_TRUE(runEventLoopUntil([&] { return rig.tag->commandsAnswered() > 1 + 149 + 1 + 20; }));
    rig.run(NfcEvent_OpCanceledByUser{});
    const auto* cancelled = rig.lastAs<NfcState_CommKO>();
    ASSERT_TRUE(cancelled) << rig.joined();
    EXPECT_EQ(cancelled->failure, NfcFailure::cancelled);
    EXPECT_NE(cancelled->detail.find("may hold it"), std::string::npos) << cancelled->detail;
    const std::vector<StateKind> states = rig.kinds();
    EXPECT_EQ(std::count(states.begin(), states.end(), kindOf<NfcState_WrittenContent>()), 0);
    // The flow stops with its operation instead of sleeping through the
    // minute it would have waited for the device.
    EXPECT_TRUE(runEventLoopUntil([&] { return !rig.bloc->flowsRunning(); }));
}

TEST(NfcBlocSession, ASecondOperationWhileOneRunsIsRefusedAsBusy)
{
    NfcRig rig;
    rig.bloc->add(NfcEvent_ReadDirect{40, false, true, 30});
    rig.bloc->add(NfcEvent_ReadForPsw{40, false});
    ASSERT_TRUE(rig.waitFor<NfcState_CommKO>());
    const auto* busy = rig.lastAs<NfcState_CommKO>();
    EXPECT_EQ(busy->failure, NfcFailure::busy);
    EXPECT_EQ(busy->wording, NfcFailureWording::usual);
    EXPECT_TRUE(rig.bloc->operationRunning()) << "the first operation goes on";

    NfcAmplifierDevice& device = rig.present(40);
    rig.finish();
    EXPECT_EQ(rig.lastAs<NfcState_ReadedContent>()->content, frameOf(device));
}

TEST(NfcBlocSession, EachSessionErrorHasItsOwnWords)
{
    struct Case {
        std::string name;
        std::function<void(NfcRig&)> before;
        std::function<void(NfcRig&)> during;
        NfcFailure failure;
    };
    const std::vector<Case> cases = {
        {"no reader",
         [](NfcRig& r) { r.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); },
         {},
         NfcFailure::noReader},
        {"reader unplugged while waiting",
         {},
         [](NfcRig& r) { r.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); },
         NfcFailure::noReader},
        {"smart-card service stopped",
         {},
         [](NfcRig& r) { r.readers->setServiceRunning(false); },
         NfcFailure::noReader},
        {"reader held by another program", [](NfcRig& r) { r.readers->setHeldByAnotherProgram(true); },
         [](NfcRig& r) { r.present(40); }, NfcFailure::busy},
        {"another session open",
         [](NfcRig& r) { r.service->startSession([](const NfcTag&) {}); },
         {},
         NfcFailure::busy},
        {"tag taken away while read",
         [](NfcRig& r) {
             r.present(40);
             sim::NfcTagFaults f;
             f.removedAtCommand = 5;
             r.tag->setFaults(f);
         },
         {},
         NfcFailure::tagRemoved},
        {"tag stops answering",
         [](NfcRig& r) {
             r.present(40);
             sim::NfcTagFaults f;
             f.silentAtCommand = 5;
             r.tag->setFaults(f);
         },
         {},
         NfcFailure::sessionTimeout},
        {"tag refuses reading",
         [](NfcRig& r) {
             r.present(40);
             sim::NfcTagFaults f;
             f.refuseFromCommand = 3;
             r.tag->setFaults(f);
         },
         {},
         NfcFailure::readFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        if (c.before)
            c.before(rig);
        rig.bloc->add(NfcEvent_ReadDirect{40, false, true, 30});
        if (c.during) {
            ASSERT_TRUE(runEventLoopUntil([&] { return rig.service->sessionOpen(); }));
            c.during(rig);
        }
        rig.finish();
        const auto* failed = rig.lastAs<NfcState_CommKO>();
        ASSERT_TRUE(failed) << rig.joined();
        EXPECT_EQ(failed->failure, c.failure) << failed->detail;
        EXPECT_EQ(failed->wording, NfcFailureWording::usual);
        EXPECT_FALSE(failed->detail.empty());
        rig.service->stopSession();
    }
    // The words differ from one another.
    std::set<std::string> words;
    for (NfcFailure f : {NfcFailure::sessionTimeout, NfcFailure::busy, NfcFailure::noReader, NfcFailure::tagRemoved,
                         NfcFailure::cancelled})
        words.insert(nfcFailureMessage(f, t()));
    EXPECT_EQ(words.size(), 5u);
}

TEST(NfcBlocSession, EveryPathEndsInAResultState)
{
    struct Case {
        std::string name;
        NfcEvent event;
        std::vector<StateKind> states;
        std::optional<NfcFailure> failure;
    };
    const std::vector<Case> cases = {
        {"a model without NFC on board, read",
         NfcEvent_StartReadSession{},
         {kindOf<NfcState_OpInProgress>(), kindOf<NfcState_CommKO>()},
         NfcFailure::noNfcOnBoard},
        {"a model without NFC on board, write",
         NfcEvent_StartWriteSession{NfcBytes(577, 0)},
         {kindOf<NfcState_OpInProgress>(), kindOf<NfcState_CommKO>()},
         NfcFailure::noNfcOnBoard},
        {"a model without a description",
         NfcEvent_ReadDirect{55, false, false, 0},
         {kindOf<NfcState_OpInProgress>(), kindOf<NfcState_CommKO>()},
         NfcFailure::noDescription},
        {"a value read whose session cannot open", NfcEvent_ReadValue{}, {kindOf<NfcState_CommKO>()}, NfcFailure::busy},
        {"waiting for a value opens no session",
         NfcEvent_WaitReadValue{},
         {kindOf<NfcState_WaitReadedValue>()},
         std::nullopt},
        {"back to idle", NfcEvent_GoToIdle{}, {kindOf<NfcState_Idle>()}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcRig rig;
        if (c.failure == NfcFailure::busy)
            // Another session waits for a tag (none is on the reader), so it stays open.
            rig.service->startSession([](const NfcTag&) {});
        else
            rig.present(40);
        rig.run(c.event);
        EXPECT_EQ(rig.kinds(), c.states);
        if (c.failure) {
            const auto* failed = rig.lastAs<NfcState_CommKO>();
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->failure, *c.failure) << failed->detail;
        }
        rig.service->stopSession();
    }
}

TEST(NfcBlocSession, TheRelayIdentificationNamesTheAmplifierBehindTheRelay)
{
    struct Case {
        std::string name;
        int served;
        std::function<void(NfcAmplifierDevice&)> spoil;
        std::vector<StateKind> states;
        std::optional<NfcState_DeviceFound> found;
    };
    const std::vector<Case> cases = {
        {"a known model",
         40,
         {},
         {kindOf<NfcState_SearchNfc>(), kindOf<NfcState_ChangeAlert>(), kindOf<NfcState_DeviceFound>()},
         NfcState_DeviceFound{"VX-40", 40}},
        {"a model without a catalogue entry",
         99,
         {},
         {kindOf<NfcState_SearchNfc>(), kindOf<NfcState_ChangeAlert>(), kindOf<NfcState_DeviceUnknown>()},
         std::nullopt},
        {"a refusal",
         40,
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.refuseRequests = true;
             d.setFaults(f);
         },
         {kindOf<NfcState_SearchNfc>(), kindOf<NfcState_ChangeAlert>(), kindOf<NfcState_Timeout>()},
         std::nullopt},
        {"no answer",
         40,
         [](NfcAmplifierDevice& d) {
             NfcDeviceFaults f;
             f.noAnswer = true;
             d.setFaults(f);
         },
         {kindOf<NfcState_SearchNfc>(), kindOf<NfcState_ChangeAlert>(), kindOf<NfcState_Timeout>()},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NfcTimings timings = testTimings();
        timings.answerTimeout = std::chrono::milliseconds(1000);
        NfcRig rig(timings);
        NfcAmplifierDevice& relay = rig.presentRelay(c.served);
        if (c.spoil)
            c.spoil(relay);
        rig.run(NfcEvent_StartSearchSession{});
        EXPECT_EQ(rig.kinds(), c.states);
        if (c.found) {
            EXPECT_EQ(*rig.lastAs<NfcState_DeviceFound>(), *c.found);
        }
    }
    {
        NfcRig rig;
        rig.readers->unplugReader(SimulatedNfcReaders::kDefaultReader);
        rig.run(NfcEvent_StartSearchSession{});
        EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_NotAvailable>()}));
    }
}

TEST(NfcBlocSession, AValueReadGivesTheFirstEighteenBytes)
{
    NfcRig rig;
    NfcAmplifierDevice& device = rig.present(40);
    rig.run(NfcEvent_ReadValue{});
    const auto* value = rig.lastAs<NfcState_ReadedTemp>();
    ASSERT_TRUE(value) << rig.joined();
    EXPECT_EQ(value->content, device.readMemory(0, 18));
}

TEST(NfcBlocSession, TheNfcTestOfATagWithoutTextSaysSo)
{
    NfcRig rig;
    rig.present(40);
    rig.run(NfcEvent_StartTestSession{});
    EXPECT_EQ(rig.kinds(), (std::vector<StateKind>{kindOf<NfcState_Idle>(), kindOf<NfcState_TestNfc>(),
                                                   kindOf<NfcState_TestNfcOK>()}));
    EXPECT_EQ(rig.lastAs<NfcState_TestNfcOK>()->tagText, std::nullopt);
}

TEST(NfcBlocSession, AMachineClosedWhileItWaitsGivesTheReaderBack)
{
    NfcRig rig;
    rig.bloc->add(NfcEvent_ReadDirect{40, false, true, 30});
    ASSERT_TRUE(runEventLoopUntil([&] { return rig.service->sessionOpen(); }));
    rig.bloc->close();
    ASSERT_TRUE(runEventLoopUntil([&] { return !rig.service->sessionOpen(); }));

    // Another machine (the next screen's) reads through the same service at once.
    auto next = std::make_shared<NfcBloc>(
        NfcBlocSetup{rig.service, rig.assets, rig.flavor, rig.prompts, rig.backup, testTimings()});
    StateRecorder<NfcBloc> states(*next);
    NfcAmplifierDevice& device = rig.present(40);
    next->add(NfcEvent_ReadDirect{40, false, true, 30});
    ASSERT_TRUE(
        runEventLoopUntil([&] { return !states.states.empty() && states.states.back().is<NfcState_ReadedContent>(); }));
    EXPECT_EQ(states.states.back().as<NfcState_ReadedContent>()->content, frameOf(device));
    next->close();
}

}  // namespace
}  // namespace vek::testing
