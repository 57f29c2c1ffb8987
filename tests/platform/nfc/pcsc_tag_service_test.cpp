// The tag service over simulated readers: sessions, reader choice, the tag
// profiles, and every fault of the reader, the tag and the device.

#include "../../core/log_lines.h"
#include "../../core/test_support.h"
#include "../sim/nfc_sim_test_support.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/nfc/nfc_frame_check.h"
#include "core/nfc/nfc_tag.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <gtest/gtest.h>

#include <future>

using namespace vek;
using namespace vek::sim;
using namespace vek::testing;
using namespace std::chrono_literals;

namespace {

// Generous bound that only stops a broken test from hanging the suite.
constexpr auto kHang = 20s;

struct ServiceBench {
    ManualClock time;
    std::shared_ptr<SimulatedNfcReaders> readers = std::make_shared<SimulatedNfcReaders>();
    std::shared_ptr<NfcAmplifierDevice> device =
        std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer, 1024, time.clock());
    std::shared_ptr<EmulatedNfcTag> tag;
    PcscTagService service{readers};

    explicit ServiceBench(TagProfile profile = TagProfile::type5()) : tag(makeTagFor(device, profile)) {}

    void settle() { time.advance(NfcAmplifierDevice::kDefaultConfigurationDelay + 1ms); }
};

// What one session brought: the tag, or the error.
struct SessionResult {
    std::optional<NfcTag> tag;
    std::optional<NfcError> error;
};

// Opens a session, runs `handle` in onDiscovered, stops the session from
// inside it with a success message, and waits for the outcome.
SessionResult runSession(PcscTagService& service, const std::function<void(PcscTagService&)>& handle = {})
{
    auto done = std::make_shared<std::promise<SessionResult>>();
    service.startSession(
        [&service, handle, done](const NfcTag& tag) {
            if (handle)
                handle(service);
            service.stopSession(NfcStopMessage::success("OK"));
            done->set_value({tag, std::nullopt});
        },
        "hold the reader to the amplifier",
        [done](const NfcError& error) {
            done->set_value({std::nullopt, error});
        });
    auto future = done->get_future();
    if (future.wait_for(kHang) != std::future_status::ready) {
        ADD_FAILURE() << "the session never ended";
        service.stopSession();
        return {};
    }
    return future.get();
}

void waitUntilClosed(PcscTagService& service)
{
    const auto until = std::chrono::steady_clock::now() + kHang;
    while (service.sessionOpen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(service.sessionOpen());
}

}  // namespace

TEST(PcscTagService, AvailabilityNamesWhatToDo)
{
    struct Case {
        std::string name;
        std::function<void(ServiceBench&)> setUp;
        bool available;
        std::string messagePart;
        NfcUnavailable why;  // for the window's words
    };
    const std::vector<Case> cases = {
        {"a reader", [](ServiceBench&) {}, true, "", {}},
        {"no daemon",
         [](ServiceBench& b) { b.readers->setServiceRunning(false); },
         false,
         "NFC not available: the smart-card service (pcscd) is not running",
         {NfcUnavailableReason::serviceNotRunning, "", ""}},
        {"no reader",
         [](ServiceBench& b) { b.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); },
         false,
         "NFC not available: no NFC reader is connected. Plug in",
         {NfcUnavailableReason::noReader, "", ""}},
        {"the chosen reader is missing",
         [](ServiceBench& b) { b.service.setPreferredReader("Desk reader"); },
         false,
         "NFC not available: the chosen reader \"Desk reader\" is not connected",
         {NfcUnavailableReason::chosenReaderAbsent, "Desk reader", ""}},
        {"the chosen reader is there",
         [](ServiceBench& b) {
             b.readers->plugReader("Desk reader");
             b.service.setPreferredReader("Desk reader");
         },
         true,
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        ServiceBench bench;
        c.setUp(bench);
        const NfcAvailability a = bench.service.availability();
        EXPECT_EQ(a.available, c.available);
        EXPECT_NE(a.message.find(c.messagePart), std::string::npos) << a.message;
        EXPECT_EQ(a.why, c.why);
        EXPECT_EQ(bench.service.isNfcAvailable(), c.available);
        EXPECT_EQ(bench.readers->openContexts(), 0);
    }
}

TEST(PcscTagService, AFullFrameIsWrittenAndReadBackAndTheDeviceAnswersOnBothTagKinds)
{
    struct Case {
        std::string name;
        TagProfile profile;
        int writeCommands;
        int readCommands;
    };
    // 595 bytes: a check of the tag's size (the last block needed, or a Type 2
    // tag's capability container), 149 blocks of 4 and one merge read; reads
    // of one block on ISO 15693, of 16 bytes on Type 2.
    const std::vector<Case> cases = {
        {"ISO 15693", TagProfile::type5(), 1 + 149 + 1, 149},
        {"NFC Forum Type 2", TagProfile::type2(), 1 + 149 + 1, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        ServiceBench bench(c.profile);
        bench.readers->present(bench.tag);
        NfcBytes edited = nfcImage();
        edited[200] ^= 0xFF;
        const NfcBytes request = writeRequest(edited);
        ASSERT_EQ(request.size(), 595u);

        NfcBytes before, ack, after;
        bool written = false;
        int writeCommands = 0, readCommands = 0;
        const SessionResult result = runSession(bench.service, [&](PcscTagService& s) {
            before = s.readNfcRaw(kNfcFrameSize);
            ASSERT_EQ(before.size(), 595u) << s.lastError()->message;
            const int start = s.commandsSent();
            written = s.writeNfcRaw(request);
            writeCommands = s.commandsSent() - start;
            bench.settle();  // the device programs its flash meanwhile
            ack = s.readNfcRaw(16);
            const int beforeRead = s.commandsSent();
            after = s.readNfcRaw(kNfcFrameSize);
            readCommands = s.commandsSent() - beforeRead;
        });
        ASSERT_TRUE(result.tag);
        EXPECT_EQ(result.tag->data["kind"], c.profile.name);
        EXPECT_EQ(result.tag->data["reader"], SimulatedNfcReaders::kDefaultReader);
        EXPECT_EQ(result.tag->data["uid"], "04 A1 5E 7A 21 6B 80");
        EXPECT_EQ(result.tag->handle, "04 A1 5E 7A 21 6B 80");

        EXPECT_TRUE(checkConfigurationFrame(before, kNfcPayload).ok());
        EXPECT_EQ(NfcBytes(before.begin() + 16, before.end() - 2), nfcImage());
        EXPECT_TRUE(written);
        EXPECT_EQ(writeCommands, c.writeCommands);
        EXPECT_EQ(readCommands, c.readCommands);
        ASSERT_EQ(ack.size(), 16u);
        EXPECT_EQ(ack[5], 0xAA);
        EXPECT_TRUE(checkConfigurationFrame(after, kNfcPayload).ok());
        EXPECT_EQ(NfcBytes(after.begin() + 16, after.end() - 2), edited);
        EXPECT_EQ(bench.device->image(), edited);
        EXPECT_FALSE(bench.service.lastError());
        waitUntilClosed(bench.service);
        EXPECT_EQ(bench.readers->openConnections(), 0);
        EXPECT_EQ(bench.readers->openContexts(), 0);
    }
}

TEST(PcscTagService, AReadFollowedByAWriteWithoutEditsLeavesTheDeviceImageUnchanged)
{
    LogCapture quiet;
    ServiceBench bench;
    bench.readers->present(bench.tag);
    runSession(bench.service, [&](PcscTagService& s) {
        const NfcBytes frame = s.readNfcRaw(kNfcFrameSize);
        ASSERT_TRUE(s.writeNfcRaw(unchangedWriteRequest(frame)));
        bench.settle();
        EXPECT_EQ(s.readNfcRaw(16)[5], 0xAA);
    });
    EXPECT_EQ(bench.device->imagesStored(), 1);
    EXPECT_EQ(bench.device->image(), nfcImage());
}

TEST(PcscTagService, DeviceFaultsAreSeenInWhatTheTagHolds)
{
    struct Case {
        std::string name;
        NfcDeviceFaults faults;
        std::function<void(const NfcBytes& frame, const NfcBytes& ack)> check;
        int imagesStored = 0;
    };
    NfcDeviceFaults noAnswer;
    noAnswer.noAnswer = true;
    NfcDeviceFaults refusal;
    refusal.refuseRequests = true;
    NfcDeviceFaults badCrc;
    badCrc.badCrc = true;
    NfcDeviceFaults releasesZero;
    releasesZero.releasesZero = true;
    NfcDeviceFaults wrongModel;
    wrongModel.reportedModelId = 205;
    NfcDeviceFaults slow;
    slow.configurationDelay = 5000ms;
    const std::vector<Case> cases = {
        {"no answer", noAnswer, [](const NfcBytes&, const NfcBytes& ack) { EXPECT_EQ(ack[5], 2); }},
        {"refusal acknowledgement", refusal, [](const NfcBytes&, const NfcBytes& ack) { EXPECT_EQ(ack[5], 0xBB); }},
        {"bad CRC", badCrc,
         [](const NfcBytes& frame, const NfcBytes&) {
             EXPECT_EQ(checkConfigurationFrame(frame, kNfcPayload).fault, NfcFrameFault::imageCrc);
         },
         1},
        {"releases 0", releasesZero,
         [](const NfcBytes& frame, const NfcBytes&) {
             EXPECT_EQ(frame[18], 0);
             EXPECT_EQ(frame[19], 0);
         },
         1},
        {"wrong model id", wrongModel, [](const NfcBytes& frame, const NfcBytes&) { EXPECT_EQ(frame[1], 205); }},
        {"slow device: nothing yet after the usual wait", slow,
         [](const NfcBytes&, const NfcBytes& ack) { EXPECT_EQ(ack[5], 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        ServiceBench bench;
        bench.device->setFaults(c.faults);
        bench.readers->present(bench.tag);
        NfcBytes frame, ack;
        runSession(bench.service, [&](PcscTagService& s) {
            frame = s.readNfcRaw(kNfcFrameSize);
            ASSERT_TRUE(s.writeNfcRaw(writeRequest(nfcImage())));
            bench.time.advance(3000ms);
            ack = s.readNfcRaw(16);
        });
        ASSERT_EQ(frame.size(), 595u);
        ASSERT_EQ(ack.size(), 16u);
        c.check(frame, ack);
        EXPECT_EQ(bench.device->imagesStored(), c.imagesStored);
    }
}

TEST(PcscTagService, TagFaultsFailTheOperationWithTheirKindAndNothingMoreIsSent)
{
    struct Case {
        std::string name;
        NfcTagFaults faults;
        NfcErrorKind kind;
        std::string messagePart;
        bool tagStaysUsable;
    };
    NfcTagFaults removed;
    removed.removedAtCommand = 61;  // GET UID, the size check, then the write's 60th block (block 59)
    NfcTagFaults refused;
    refused.refuseFromCommand = 10;
    NfcTagFaults silent;
    silent.silentAtCommand = 30;
    const std::vector<Case> cases = {
        {"tag taken away mid-write", removed, NfcErrorKind::tagRemoved,
         "taken away during UPDATE BINARY of block 59 (after 236 bytes of 595)", false},
        {"refused command", refused, NfcErrorKind::unknown, "63 00 (the tag refused the operation)", true},
        {"no answer", silent, NfcErrorKind::sessionTimeout, "did not answer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        ServiceBench bench;
        bench.tag->setFaults(c.faults);
        bench.readers->present(bench.tag);
        bool written = true;
        std::optional<NfcError> error;
        NfcBytes readAfter;
        int sentByTheRead = -1;
        runSession(bench.service, [&](PcscTagService& s) {
            written = s.writeNfcRaw(writeRequest(nfcImage()));
            error = s.lastError();
            const int before = s.commandsSent();
            readAfter = s.readNfcRaw(16);
            sentByTheRead = s.commandsSent() - before;
        });
        EXPECT_FALSE(written);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, c.kind);
        EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->message;
        EXPECT_TRUE(readAfter.empty());
        if (!c.tagStaysUsable) {
            EXPECT_EQ(sentByTheRead, 0) << "a tag that left or went silent is not asked again";
        }
        EXPECT_EQ(bench.device->imagesStored(), 0);
    }
}

TEST(PcscTagService, ATagOfAnotherKindIsHandedOverButNotReadOrWritten)
{
    LogCapture quiet;
    ServiceBench bench;
    bench.tag->setAtr(storageCardAtr(0x03, 0x0001));  // MIFARE Classic 1K
    bench.readers->present(bench.tag);
    NfcBytes read;
    bool written = true;
    std::optional<NfcError> error;
    const SessionResult result = runSession(bench.service, [&](PcscTagService& s) {
        read = s.readNfcRaw(16);
        written = s.writeNfcRaw(NfcBytes(16, 0));
        error = s.lastError();
    });
    ASSERT_TRUE(result.tag);
    EXPECT_EQ(result.tag->data["supported"], false);
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(written);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("Unsupported NFC tag: a MIFARE Classic card"), std::string::npos);
    EXPECT_EQ(bench.tag->commandsAnswered(), 0);
    EXPECT_EQ(bench.device->memory(), NfcAmplifierDevice(kNfcModel, nfcImage(), kCustomer).memory());
}

TEST(PcscTagService, SessionErrorsReachTheErrorCallbackWithTheirKind)
{
    struct Case {
        std::string name;
        std::function<void(ServiceBench&)> before;  // before the session
        std::function<void(ServiceBench&)> during;  // while it waits for a tag
        NfcErrorKind kind;
        std::string messagePart;
    };
    const std::vector<Case> cases = {
        {"no reader",
         [](ServiceBench& b) { b.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); },
         {},
         NfcErrorKind::noReader,
         "No NFC reader is connected"},
        {"the chosen reader is missing",
         [](ServiceBench& b) { b.service.setPreferredReader("Desk reader"); },
         {},
         NfcErrorKind::noReader,
         "The chosen NFC reader \"Desk reader\" is not connected"},
        {"the reader is unplugged while waiting",
         {},
         [](ServiceBench& b) { b.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); },
         NfcErrorKind::noReader,
         "was unplugged"},
        {"no daemon",
         [](ServiceBench& b) { b.readers->setServiceRunning(false); },
         {},
         NfcErrorKind::noReader,
         "NFC not available: the smart-card service (pcscd) is not running"},
        {"the daemon stops while waiting",
         {},
         [](ServiceBench& b) { b.readers->setServiceRunning(false); },
         NfcErrorKind::noReader,
         "NFC not available: the smart-card service stopped"},
        {"another program holds the tag",
         [](ServiceBench& b) {
             b.readers->setHeldByAnotherProgram(true);
             b.service.setReaderHolding({{}, {}, 0ms});
         },
         [](ServiceBench& b) { b.readers->present(b.tag); }, NfcErrorKind::systemIsBusy, "in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        ServiceBench bench;
        if (c.before)
            c.before(bench);
        auto done = std::make_shared<std::promise<NfcError>>();
        bool discovered = false;
        bench.service.startSession([&](const NfcTag&) { discovered = true; }, std::nullopt,
                                   [done](const NfcError& e) { done->set_value(e); });
        if (c.during) {
            // While the session waits for a tag (before it, the reader is
            // simply missing, a case of its own above).
            const auto until = std::chrono::steady_clock::now() + kHang;
            while (bench.readers->waitingForCard() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            ASSERT_GT(bench.readers->waitingForCard(), 0) << "the session never waited for a tag";
            c.during(bench);
        }
        auto future = done->get_future();
        ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
        const NfcError error = future.get();
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.message;
        EXPECT_FALSE(discovered);
        waitUntilClosed(bench.service);
        EXPECT_EQ(bench.readers->openContexts(), 0);
    }
}

TEST(PcscTagService, StoppingAWaitEndsTheSessionQuietlyAndANewOneCanStart)
{
    LogCapture quiet;
    ServiceBench bench;
    bool called = false;
    bench.service.startSession([&](const NfcTag&) { called = true; }, std::nullopt,
                               [&](const NfcError&) { called = true; });
    EXPECT_TRUE(bench.service.sessionOpen());
    EXPECT_THROW(bench.service.startSession([](const NfcTag&) {}), NfcServiceError);
    bench.service.stopSession(NfcStopMessage::error("canceled by user"));
    waitUntilClosed(bench.service);
    EXPECT_FALSE(called);

    bench.readers->present(bench.tag);
    EXPECT_TRUE(runSession(bench.service).tag.has_value());
}

TEST(PcscTagService, TheTagStaysUsableAfterStopUntilTheCallbackReturnsAndASecondSessionCanBeOpenedInIt)
{
    // As the relay identification does: write, stop, open the next session
    // from inside the callback, read the answer there.
    LogCapture quiet;
    ServiceBench bench;
    bench.device->actAsRelayProgrammer(70);
    bench.readers->present(bench.tag);
    NfcGeneralHeader askId(1, 255, kCustomer, 103, 1, 2, 0);
    askId.SetValue(48);
    const NfcBytes request(askId.buff().begin(), askId.buff().end());

    auto answered = std::make_shared<std::promise<NfcBytes>>();
    bool readAfterStop = false;
    bench.service.startSession([&](const NfcTag&) {
        bench.service.stopSession(NfcStopMessage::success("OK"));
        readAfterStop = bench.service.writeNfcRaw(request);
        bench.service.startSession([&](const NfcTag&) {
            answered->set_value(bench.service.readNfcRaw(16));
            bench.service.stopSession(NfcStopMessage::success("read completed"));
        });
    });
    auto future = answered->get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    const NfcBytes answer = future.get();
    EXPECT_TRUE(readAfterStop);
    ASSERT_EQ(answer.size(), 16u);
    EXPECT_EQ(answer[5], 0xAA);
    EXPECT_EQ(answer[1], 70);
    waitUntilClosed(bench.service);
}

TEST(PcscTagService, TheChosenReaderIsUsedAndAReaderPluggedInMeanwhileDoesNotDisturbTheWait)
{
    LogCapture quiet;
    ServiceBench bench;
    bench.readers->plugReader("Desk reader");
    bench.service.setPreferredReader("Desk reader");
    bench.readers->present(bench.tag, SimulatedNfcReaders::kDefaultReader);  // not the chosen one

    auto done = std::make_shared<std::promise<std::string>>();
    bench.service.startSession([&](const NfcTag& tag) {
        done->set_value(tag.data["reader"].get<std::string>());
        bench.service.stopSession();
    });
    std::this_thread::sleep_for(5ms);
    bench.readers->plugReader("Another reader");
    std::this_thread::sleep_for(5ms);
    auto second = makeTagFor(std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer));
    bench.readers->present(second, "Desk reader");
    auto future = done->get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    EXPECT_EQ(future.get(), "Desk reader");
    EXPECT_EQ(bench.tag->commandsAnswered(), 0);
}

TEST(PcscTagService, APasswordFrameGoesToTheTagWithoutReachingTheLog)
{
    ServiceBench bench;
    bench.readers->present(bench.tag);
    NfcGeneralHeader setPsw(1, 252, kCustomer, 105, 1, 2, 4);
    const NfcBytes frame = setPsw.passwordFrame(825);  // 0x0339
    const std::uint16_t crc = static_cast<std::uint16_t>(frame[19] << 8 | frame[18]);
    LogCapture log;
    NfcBytes ack;
    runSession(bench.service, [&](PcscTagService& s) {
        ASSERT_TRUE(s.writeNfcRaw(frame));
        ack = s.readNfcRaw(16);
    });
    ASSERT_EQ(ack.size(), 16u);
    EXPECT_EQ(ack[1] * 256 + ack[0], 825);
    for (const std::string& secret : {std::string("825"), std::string("39 03"), std::string("03 39"),
                                      std::to_string(crc), hexBytes(NfcBytes{frame[18], frame[19]})})
        EXPECT_FALSE(log.contains(secret)) << secret << "\n" << log.text();
}

TEST(PcscTagService, ReadsAndWritesOutsideASessionFailPlainly)
{
    LogCapture quiet;
    ServiceBench bench;
    EXPECT_TRUE(bench.service.readNfcRaw(16).empty());
    ASSERT_TRUE(bench.service.lastError());
    EXPECT_NE(bench.service.lastError()->message.find("No NFC tag is held"), std::string::npos);
    EXPECT_FALSE(bench.service.writeNfcRaw(NfcBytes(4, 1)));
    bench.readers->present(bench.tag);
    runSession(bench.service, [](PcscTagService& s) {
        EXPECT_FALSE(s.writeNfcRaw(NfcBytes{}));
        EXPECT_TRUE(s.readNfcRaw(0).empty());
    });
}

TEST(PcscTagService, EveryNfcModelOfTheCatalogueAnswersThroughTheService)
{
    LogCapture quiet;
    const auto& assets = sourceAssets();
    const auto devices = makeVirtualNfcAmplifiersForCatalogue(assets, DummyDefaults());
    std::vector<int> models;
    for (const auto& device : devices)
        models.push_back(device->modelId());
    EXPECT_EQ(models, (std::vector<int>{4, 40, 7, 70, 12}));
    for (const auto& device : devices) {
        SCOPED_TRACE(device->modelId());
        auto readers = std::make_shared<SimulatedNfcReaders>();
        PcscTagService service(readers);
        readers->present(makeTagFor(device));
        NfcBytes frame;
        runSession(service, [&](PcscTagService& s) { frame = s.readNfcRaw(kNfcFrameSize); });
        ASSERT_EQ(frame.size(), 595u);
        EXPECT_TRUE(checkConfigurationFrame(frame, kNfcPayload).ok());
        EXPECT_EQ(frame[1], device->modelId());
        EXPECT_EQ(frame[2], DummyDefaults().customerId);
        EXPECT_NE(frame[18], 0);
        EXPECT_NE(frame[19], 0);
        EXPECT_EQ(device->isRelayProgrammer(), device->modelId() == 12);
    }
}

namespace {

// Starts a session while another program holds the reader, which it lets
// go 300 ms later; the future tells whether the session found the tag.
std::future<bool> sessionThroughAHeldReader(ServiceBench& bench)
{
    bench.service.setReaderHolding({{}, {}, 5s});
    bench.readers->setHeldByAnotherProgram(true);
    bench.readers->present(bench.tag);
    auto found = std::make_shared<std::promise<bool>>();
    bench.service.startSession(
        [&bench, found](const NfcTag&) {
            bench.service.stopSession(NfcStopMessage::success("OK"));
            found->set_value(true);
        },
        std::nullopt, [found](const NfcError&) { found->set_value(false); });
    std::this_thread::sleep_for(300ms);
    bench.readers->setHeldByAnotherProgram(false);
    return found->get_future();
}

}  // namespace

TEST(PcscTagService, AReaderAnotherProgramHoldsIsWaitedForBriefly)
{
    LogCapture quiet;
    ServiceBench bench;
    auto future = sessionThroughAHeldReader(bench);
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    EXPECT_TRUE(future.get());
    waitUntilClosed(bench.service);
}

TEST(PcscTagService, AReaderHeldPastTheWaitIsToldWithTheProgramHoldingIt)
{
    LogCapture quiet;
    ServiceBench bench;
    std::string asked;
    bench.service.setReaderHolding({{},
                                    [&asked](const std::string& reader) {
                                        asked = reader;
                                        return std::string("vekfactory, process 4711");
                                    },
                                    200ms});
    bench.readers->setHeldByAnotherProgram(true);
    bench.readers->present(bench.tag);
    auto failed = std::make_shared<std::promise<NfcError>>();
    bench.service.startSession([](const NfcTag&) {}, std::nullopt,
                               [failed](const NfcError& e) { failed->set_value(e); });
    auto future = failed->get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    const NfcError error = future.get();
    EXPECT_EQ(error.kind, NfcErrorKind::systemIsBusy);
    EXPECT_EQ(error.message, "The NFC reader \"" + std::string(SimulatedNfcReaders::kDefaultReader) +
                                 "\" is in use by vekfactory, process 4711.");
    EXPECT_EQ(asked, SimulatedNfcReaders::kDefaultReader);
    waitUntilClosed(bench.service);
}

TEST(PcscTagService, TheNoteOnTheReaderLastsAsLongAsTheTagIsHeld)
{
    LogCapture quiet;
    ServiceBench bench;
    std::weak_ptr<void> note;
    std::string notedReader;
    bench.service.setReaderHolding({[&](const std::string& reader) {
                                        notedReader = reader;
                                        auto held = std::make_shared<int>(1);
                                        note = held;
                                        return std::shared_ptr<void>(held);
                                    },
                                    {},
                                    1s});
    bench.readers->present(bench.tag);
    bool heldInside = false;
    const SessionResult result = runSession(bench.service, [&](PcscTagService&) { heldInside = !note.expired(); });
    ASSERT_TRUE(result.tag.has_value());
    EXPECT_TRUE(heldInside);
    EXPECT_EQ(notedReader, SimulatedNfcReaders::kDefaultReader);
    waitUntilClosed(bench.service);
    EXPECT_TRUE(note.expired());
}

namespace {

// Writes a configuration through a session on a tag with `faults`.
void writeThroughFaultyTag(const NfcTagFaults& faults)
{
    ServiceBench bench;
    bench.tag->setFaults(faults);
    bench.readers->present(bench.tag);
    runSession(bench.service, [](PcscTagService& s) { s.writeNfcRaw(writeRequest(nfcImage())); });
}

// Asks a service set up by `setUp` whether NFC can be used.
void checkAvailability(const std::function<void(ServiceBench&)>& setUp)
{
    ServiceBench bench;
    setUp(bench);
    bench.service.isNfcAvailable();
}

}  // namespace

TEST(PcscTagServiceLogLines, AvailabilityFaultsStopsAndAHeldReaderAreLogged)
{
    NfcTagFaults removed;
    removed.removedAtCommand = 61;  // GET UID, the size check, then the write's 60th block (block 59)
    NfcTagFaults refused;
    refused.refuseFromCommand = 10;
    NfcTagFaults silent;
    silent.silentAtCommand = 30;
    expectLogLines({
        {"availability with a reader", [] { checkAvailability([](ServiceBench&) {}); },
         "[nfc_helper] Checking if NFC is available --> true"},
        {"availability without the daemon",
         [] { checkAvailability([](ServiceBench& b) { b.readers->setServiceRunning(false); }); },
         "[nfc_helper] Checking if NFC is available --> false"},
        {"availability without a reader",
         [] {
             checkAvailability([](ServiceBench& b) { b.readers->unplugReader(SimulatedNfcReaders::kDefaultReader); });
         },
         "[nfc_helper] Checking if NFC is available --> false"},
        {"availability without the chosen reader",
         [] { checkAvailability([](ServiceBench& b) { b.service.setPreferredReader("Desk reader"); }); },
         "[nfc_helper] Checking if NFC is available --> false"},
        {"availability with the chosen reader",
         [] {
             checkAvailability([](ServiceBench& b) {
                 b.readers->plugReader("Desk reader");
                 b.service.setPreferredReader("Desk reader");
             });
         },
         "[nfc_helper] Checking if NFC is available --> true"},
        {"a tag taken away mid-write", [&] { writeThroughFaultyTag(removed); },
         "[nfc_pcsc] The tag was taken away during UPDATE BINARY of block 59 (after 236 bytes of 595)."},
        {"a refused command", [&] { writeThroughFaultyTag(refused); },
         "[nfc_pcsc] The tag refused UPDATE BINARY of block 8 (after 32 bytes of 595): status 63 00 (the tag refused "
         "the operation)"},
        {"a tag that does not answer", [&] { writeThroughFaultyTag(silent); },
         "[nfc_pcsc] The tag did not answer UPDATE BINARY of block 28 (after 112 bytes of 595) in time (no answer from "
         "the tag (simulated time-out))."},
        {"a wait stopped with an error",
         [] {
             ServiceBench bench;
             bench.service.startSession([](const NfcTag&) {});
             bench.service.stopSession(NfcStopMessage::error("canceled by user"));
             waitUntilClosed(bench.service);
         },
         "[nfc_pcsc] NFC session stopped with the error: canceled by user"},
        {"a reader another program holds for a moment",
         [] {
             ServiceBench bench;
             ASSERT_EQ(sessionThroughAHeldReader(bench).wait_for(kHang), std::future_status::ready);
             waitUntilClosed(bench.service);
         },
         "[nfc_pcsc] The NFC reader \"VEK Simulated NFC Reader 00 00\" is held by another program; waiting"},
    });
}
