// The real tag service over the real pcscd: pcsc-lite, the daemon and the
// virtual reader driver, and an emulated amplifier tag connected to it.
// Every test fails with the reason when the daemon cannot be started.

#include "pcscd_test_bed.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_frame_check.h"
#include "core/nfc/nfc_general_header.h"
#include "core/nfc/nfc_tag.h"
#include "platform/nfc/pcsc_lite_system.h"
#include "platform/nfc/pcsc_tag_service.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace vek;
using namespace vek::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kModel = 40;
constexpr int kPayload = 579;
constexpr std::size_t kFrame = 16 + kPayload;  // 595
constexpr auto kHang = 60s;                    // only keeps a broken test from hanging

struct SessionResult {
    std::optional<NfcTag> tag;
    std::optional<NfcError> error;
};

SessionResult runSession(PcscTagService& service, const std::function<void(PcscTagService&)>& handle)
{
    auto done = std::make_shared<std::promise<SessionResult>>();
    service.startSession(
        [&service, handle, done](const NfcTag& tag) {
            handle(service);
            service.stopSession(NfcStopMessage::success("OK"));
            done->set_value({tag, std::nullopt});
        },
        std::nullopt,
        [done](const NfcError& error) {
            done->set_value({std::nullopt, error});
        });
    auto future = done->get_future();
    if (future.wait_for(kHang) != std::future_status::ready) {
        service.stopSession();
        ADD_FAILURE() << "no tag was discovered";
        return {};
    }
    return future.get();
}

// The configuration write of `image` for the model.
NfcBytes writeRequest(const NfcBytes& image)
{
    NfcGeneralHeader header(1, 255, 0, 101, 1, 2, 0);
    header.SetCFGsize(static_cast<int>(image.size()) - 1);
    header.setDeviceID(kModel);
    return header.frameWith(image);
}

class PcscEmulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto why = PcscdTestBed::unusableBecause())
            FAIL() << *why;
        bed = std::make_unique<PcscdTestBed>(VEK_EMULATED_TAG_PROGRAM);
        if (auto why = bed->startDaemon())
            FAIL() << "pcscd could not be started: " << *why;
    }

    PcscLimits limits;
    std::unique_ptr<PcscdTestBed> bed;
    LogCapture quiet;
};

void expectAFullFrameRoundTrip(PcscdTestBed& bed, const std::shared_ptr<PcscLiteSystem>& system,
                               const std::string& profile, const std::string& reader = "generic")
{
    const pid_t tag = bed.presentTag(0, {"--profile", profile, "--reader", reader, "--configuration-delay-ms", "300"});
    PcscTagService service(system);
    NfcBytes before, ack, after;
    NfcBytes edited;
    bool written = false;
    const SessionResult result = runSession(service, [&](PcscTagService& s) {
        before = s.readNfcRaw(kFrame);
        if (before.size() != kFrame)
            return;
        edited.assign(before.begin() + 16, before.begin() + 16 + kPayload - 2);
        edited[200] ^= 0x5A;
        written = s.writeNfcRaw(writeRequest(edited));
        std::this_thread::sleep_for(400ms);  // the device stores the image meanwhile
        ack = s.readNfcRaw(16);
        after = s.readNfcRaw(kFrame);
    });
    bed.takeAway(tag);
    ASSERT_TRUE(result.tag) << (result.error ? result.error->message : std::string());
    EXPECT_EQ(result.tag->data["reader"], PcscdTestBed::kFirstReader);
    ASSERT_EQ(before.size(), kFrame) << service.lastError()->message;
    EXPECT_TRUE(checkConfigurationFrame(before, kPayload).ok());
    EXPECT_EQ(before[1], kModel);
    EXPECT_TRUE(written) << service.lastError()->message;
    ASSERT_EQ(ack.size(), 16u);
    EXPECT_EQ(ack[5], 0xAA) << "the device's acknowledgement";
    ASSERT_EQ(after.size(), kFrame);
    EXPECT_TRUE(checkConfigurationFrame(after, kPayload).ok());
    EXPECT_EQ(NfcBytes(after.begin() + 16, after.begin() + 16 + kPayload - 2), edited);
}

}  // namespace

TEST_F(PcscEmulation, AFullFrameWrittenToAnIso15693TagReadsBackEqualAndTheDeviceAcknowledges)
{
    expectAFullFrameRoundTrip(*bed, std::make_shared<PcscLiteSystem>(limits), "type5");
}

TEST_F(PcscEmulation, AFullFrameWrittenToAType2TagReadsBackEqualAndTheDeviceAcknowledges)
{
    expectAFullFrameRoundTrip(*bed, std::make_shared<PcscLiteSystem>(limits), "type2");
}

// Through the real daemon, on tags that take only what each documented reader
// takes: the fallbacks (one block after a refusal, the shorter answer taken)
// carry the frame both ways. A daemon of its own for each reader, as a card of
// another kind on the same slot would keep the old one's ATR for a while.
class PcscEmulationReaders : public PcscEmulation,
                             public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PcscEmulationReaders, AFullFrameRoundTripsOnAReaderThatSeesTheTag)
{
    expectAFullFrameRoundTrip(*bed, std::make_shared<PcscLiteSystem>(limits), GetParam().second, GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(DocumentedReaders, PcscEmulationReaders,
                         ::testing::Values(std::pair{"acr122u", "type2"}, std::pair{"acr1252u", "type2"},
                                           std::pair{"utrust3700f", "type2"}, std::pair{"generic", "type5"}),
                         [](const auto& info) { return std::string(info.param.first) + "_" + info.param.second; });

TEST_F(PcscEmulation, ATagTakenAwayMidWriteIsReportedAsSuch)
{
    // GET UID, the check of the tag's size, then blocks 0 to 58.
    const pid_t tag = bed->presentTag(0, {"--remove-at", "61"});
    PcscTagService service(std::make_shared<PcscLiteSystem>(limits));
    bool written = true;
    std::optional<NfcError> error;
    NfcBytes readAfter;
    const SessionResult result = runSession(service, [&](PcscTagService& s) {
        written = s.writeNfcRaw(writeRequest(NfcBytes(577, 0x11)));
        error = s.lastError();
        readAfter = s.readNfcRaw(16);
    });
    ASSERT_TRUE(result.tag) << (result.error ? result.error->message : std::string());
    EXPECT_FALSE(written);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, NfcErrorKind::tagRemoved) << error->message;
    EXPECT_NE(error->message.find("taken away during UPDATE BINARY of block 59"), std::string::npos) << error->message;
    EXPECT_TRUE(readAfter.empty());
    EXPECT_EQ(bed->waitForTag(tag), 3) << bed->tagOutput(tag);
}

TEST_F(PcscEmulation, ATagThatStopsAnsweringFailsWithinTheTimeBound)
{
    limits.transmit = 1000ms;
    // GET UID, the check of the tag's size, then blocks 0 to 18.
    const pid_t tag = bed->presentTag(0, {"--silent-at", "21"});
    PcscTagService service(std::make_shared<PcscLiteSystem>(limits));
    bool written = true;
    std::optional<NfcError> error;
    const SessionResult result = runSession(service, [&](PcscTagService& s) {
        written = s.writeNfcRaw(writeRequest(NfcBytes(577, 0x22)));
        error = s.lastError();
    });
    ASSERT_TRUE(result.tag) << (result.error ? result.error->message : std::string());
    EXPECT_FALSE(written);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, NfcErrorKind::sessionTimeout) << error->message;
    EXPECT_NE(error->message.find("UPDATE BINARY of block 19"), std::string::npos) << error->message;
    bed->takeAway(tag);  // lets the daemon give up the command it still waits for
}

TEST_F(PcscEmulation, TheSecondVirtualReaderCanBeChosen)
{
    bed->presentTag(1);
    PcscTagService service(std::make_shared<PcscLiteSystem>(limits));
    service.setPreferredReader(PcscdTestBed::kSecondReader);
    const NfcAvailability availability = service.availability();
    EXPECT_TRUE(availability.available) << availability.message;
    EXPECT_EQ(availability.readers,
              (std::vector<std::string>{PcscdTestBed::kFirstReader, PcscdTestBed::kSecondReader}));
    NfcBytes frame;
    const SessionResult result = runSession(service, [&](PcscTagService& s) { frame = s.readNfcRaw(kFrame); });
    ASSERT_TRUE(result.tag) << (result.error ? result.error->message : std::string());
    EXPECT_EQ(result.tag->data["reader"], PcscdTestBed::kSecondReader);
    EXPECT_TRUE(checkConfigurationFrame(frame, kPayload).ok());
}

TEST_F(PcscEmulation, AStoppedDaemonGivesNfcNotAvailable)
{
    PcscTagService service(std::make_shared<PcscLiteSystem>(limits));
    ASSERT_TRUE(service.isNfcAvailable());

    // A session waiting for a tag when the daemon goes away ends with the reason.
    auto ended = std::make_shared<std::promise<NfcError>>();
    service.startSession([](const NfcTag&) {}, std::nullopt, [ended](const NfcError& e) { ended->set_value(e); });
    std::this_thread::sleep_for(200ms);
    bed->stopDaemon();
    auto future = ended->get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    const NfcError error = future.get();
    EXPECT_EQ(error.kind, NfcErrorKind::noReader);
    EXPECT_EQ(error.message.rfind("NFC not available", 0), 0u) << error.message;

    const NfcAvailability availability = service.availability();
    EXPECT_FALSE(availability.available);
    EXPECT_EQ(availability.message.rfind("NFC not available: the smart-card service (pcscd) is not running", 0), 0u)
        << availability.message;
    EXPECT_FALSE(service.isNfcAvailable());
}

TEST_F(PcscEmulation, AReaderAnotherProgramHoldsIsWaitedForThenItsHolderNamed)
{
    bed->presentTag(0);
    // The note on the reader, as the programs leave it for each other.
    auto note = std::make_shared<std::weak_ptr<void>>();
    const ReaderHolding holding{[note](const std::string&) {
                                    auto held = std::make_shared<int>(1);
                                    *note = held;
                                    return std::shared_ptr<void>(held);
                                },
                                [note](const std::string&) {
                                    return note->expired() ? std::string() : std::string("vekfactory, process 4711");
                                },
                                500ms};
    // The first program holds the tag until told to let it go.
    PcscTagService first(std::make_shared<PcscLiteSystem>(limits));
    first.setReaderHolding(holding);
    auto letGo = std::make_shared<std::promise<void>>();
    auto holding1 = std::make_shared<std::promise<void>>();
    first.startSession(
        [&first, letGo, holding1](const NfcTag&) {
            holding1->set_value();
            letGo->get_future().wait_for(kHang);
            first.stopSession(NfcStopMessage::success("OK"));
        },
        std::nullopt, [holding1](const NfcError&) { holding1->set_value(); });
    ASSERT_EQ(holding1->get_future().wait_for(kHang), std::future_status::ready);

    // A second program that waits half a second is told who holds the reader.
    PcscTagService second(std::make_shared<PcscLiteSystem>(limits));
    second.setReaderHolding(holding);
    const SessionResult refused = runSession(second, [](PcscTagService&) {});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->kind, NfcErrorKind::systemIsBusy);
    EXPECT_EQ(refused.error->message, "The NFC reader \"" + std::string(PcscdTestBed::kFirstReader) +
                                          "\" is in use by vekfactory, process 4711.");

    // One that waits longer gets the tag once the first lets it go.
    ReaderHolding patient = holding;
    patient.wait = 20s;
    second.setReaderHolding(patient);
    std::thread release([letGo] {
        std::this_thread::sleep_for(700ms);
        letGo->set_value();
    });
    NfcBytes frame;
    const SessionResult taken = runSession(second, [&](PcscTagService& s) { frame = s.readNfcRaw(kFrame); });
    release.join();
    ASSERT_TRUE(taken.tag) << (taken.error ? taken.error->message : std::string());
    EXPECT_TRUE(checkConfigurationFrame(frame, kPayload).ok());
}
