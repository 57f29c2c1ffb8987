// The tag service against emulated tags on readers that take only what their
// vendors document: a frame is written and read back on every reader and tag
// family it can see, and a tag a reader cannot reach fails plainly.

#include "../../core/test_support.h"
#include "../sim/nfc_sim_test_support.h"

#include "core/log/debug_console.h"
#include "core/nfc/known_readers.h"
#include "core/nfc/nfc_frame_check.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/reader_profile.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace vek;
using namespace vek::sim;
using namespace vek::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kHang = 20s;

struct Outcome {
    NfcBytes imageAtStart;  // the unit's image before the session
    bool discovered = false;
    NfcBytes before;
    bool written = false;
    NfcBytes after;
    std::optional<NfcError> error;
    int readCommands = 0;
};

// A session on `reader` that reads the frame, writes an edited one and reads
// it back; `discovered` stays false when no tag showed up within `wait`.
Outcome roundTrip(const ReaderProfile& profile, const TagProfile& tagProfile,
                  std::shared_ptr<NfcAmplifierDevice>& deviceOut, ManualClock& time,
                  std::chrono::milliseconds wait = 5s, std::string name = {})
{
    auto readers = std::make_shared<SimulatedNfcReaders>();
    if (name.empty())
        name = profile.readerName + " 00 00";
    readers->plugReader(name, profile);
    auto device = std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer, 1024, time.clock());
    deviceOut = device;
    readers->present(makeTagFor(device, tagProfile), name);
    PcscTagService service(readers);
    service.setPreferredReader(name);

    Outcome outcome;
    outcome.imageAtStart = device->image();
    auto done = std::make_shared<std::promise<void>>();
    service.startSession(
        [&](const NfcTag&) {
            outcome.discovered = true;
            const int start = service.commandsSent();
            outcome.before = service.readNfcRaw(kNfcFrameSize);
            outcome.readCommands = service.commandsSent() - start;
            if (outcome.before.size() == kNfcFrameSize) {
                NfcBytes edited = nfcImage();
                edited[200] ^= 0x5A;
                outcome.written = service.writeNfcRaw(writeRequest(edited));
                time.advance(NfcAmplifierDevice::kDefaultConfigurationDelay + 1ms);
                outcome.after = service.readNfcRaw(kNfcFrameSize);
            }
            outcome.error = service.lastError();
            service.stopSession(NfcStopMessage::success("OK"));
            done->set_value();
        },
        "hold the reader to the amplifier",
        [&](const NfcError& error) {
            outcome.error = error;
            done->set_value();
        });
    if (done->get_future().wait_for(wait) != std::future_status::ready)
        service.stopSession();
    const auto until = std::chrono::steady_clock::now() + kHang;
    while (service.sessionOpen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    readers->takeAway(name);
    return outcome;
}

}  // namespace

TEST(ReaderProfiles, AFrameRoundTripsOnEveryReaderThatReachesTheTagsMemory)
{
    struct Case {
        std::string reader;
        TagProfile tag;
        int readCommands;  // for the 595-byte frame
    };
    // 595 bytes are 149 blocks of 4: 38 reads of 16 bytes where the reader
    // takes them; one block per read on ISO 15693 and where the reader
    // answers one block whatever is asked (the first read asks for 16).
    const std::vector<Case> cases = {
        {"generic", TagProfile::type2(), 38},
        {"generic", TagProfile::type5(), 149},
        {"acr122u", TagProfile::type2(), 38},
        {"acr1252u", TagProfile::type2(), 38},
        {"utrust3700f", TagProfile::type2(), 149},
        // ISO 15693 through the reader's own Read Multiple Blocks, 4 blocks at a time.
        {"utrust3700f", TagProfile::type5(), 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader + ", " + c.tag.name);
        LogCapture quiet;
        const ReaderProfile* profile = ReaderProfile::byKey(c.reader);
        ASSERT_TRUE(profile);
        ManualClock time;
        std::shared_ptr<NfcAmplifierDevice> device;
        const Outcome o = roundTrip(*profile, c.tag, device, time);
        ASSERT_TRUE(o.discovered) << (o.error ? o.error->message : "");
        ASSERT_EQ(o.before.size(), kNfcFrameSize) << (o.error ? o.error->message : "");
        EXPECT_TRUE(checkConfigurationFrame(o.before, kNfcPayload).ok());
        EXPECT_EQ(NfcBytes(o.before.begin() + 16, o.before.end() - 2), nfcImage());
        EXPECT_EQ(o.readCommands, c.readCommands);
        EXPECT_TRUE(o.written) << (o.error ? o.error->message : "");
        NfcBytes edited = nfcImage();
        edited[200] ^= 0x5A;
        ASSERT_EQ(o.after.size(), kNfcFrameSize);
        EXPECT_EQ(NfcBytes(o.after.begin() + 16, o.after.end() - 2), edited);
        EXPECT_EQ(device->image(), edited);
    }
}

TEST(ReaderProfiles, AReaderThatCannotSeeIso15693NeverShowsTheUnitAndIsKnownForIt)
{
    for (const std::string key : {"acr122u", "acr1252u"}) {
        SCOPED_TRACE(key);
        LogCapture quiet;
        const ReaderProfile* profile = ReaderProfile::byKey(key);
        ASSERT_TRUE(profile);
        ManualClock time;
        std::shared_ptr<NfcAmplifierDevice> device;
        const Outcome o = roundTrip(*profile, TagProfile::type5(), device, time, 300ms);
        EXPECT_FALSE(o.discovered);
        EXPECT_EQ(device->image(), o.imageAtStart);
        EXPECT_TRUE(readerCannotSeeIso15693(profile->readerName + " 00 00"));
    }
    EXPECT_FALSE(readerCannotSeeIso15693("Identiv uTrust 3700 F CL Reader [uTrust 3700 F CL Reader] 00 00"));
    EXPECT_FALSE(readerCannotSeeIso15693("Some Desk Reader 00 00"));
    // Another ACS model whose name begins the same: not known, so no claim.
    EXPECT_FALSE(readerCannotSeeIso15693("ACS ACR1222L PICC Reader 00 00"));
}

TEST(ReaderProfiles, AReaderWithoutReadBinaryForIso15693ThatIsNotKnownFailsPlainlyAndWritesNothing)
{
    // A uTrust under a name the tool does not know: it is asked with READ
    // BINARY, which that reader refuses for ISO 15693.
    LogCapture quiet;
    ManualClock time;
    std::shared_ptr<NfcAmplifierDevice> device;
    const Outcome o =
        roundTrip(*ReaderProfile::byKey("utrust3700f"), TagProfile::type5(), device, time, 5s, "Desk Reader 00 00");
    ASSERT_TRUE(o.discovered);
    EXPECT_TRUE(o.before.empty());
    EXPECT_FALSE(o.written);
    ASSERT_TRUE(o.error);
    EXPECT_NE(o.error->message.find("6A 81"), std::string::npos) << o.error->message;
    EXPECT_NE(o.error->message.find("READ BINARY of block 0"), std::string::npos) << o.error->message;
    EXPECT_EQ(device->image(), o.imageAtStart);
}

TEST(ReaderProfiles, OnlyAnIso15693TagOnAUTrustReaderIsReachedThroughTheReadersOwnCommands)
{
    const std::string utrust = "Identiv uTrust 3700 F CL Reader [uTrust 3700 F CL Reader] 00 00";
    EXPECT_EQ(adaptedToReader(TagProfile::type5(), utrust).commands, MemoryCommands::identivIso15693);
    EXPECT_EQ(adaptedToReader(TagProfile::type5(), utrust).maxReadBytes, 16);
    EXPECT_EQ(adaptedToReader(TagProfile::type2(), utrust), TagProfile::type2());
    EXPECT_EQ(adaptedToReader(TagProfile::type5(), "ACS ACR1552 1S CL Reader PICC 00 00"), TagProfile::type5());
    EXPECT_EQ(adaptedToReader(TagProfile::type5(), "Desk Reader 00 00"), TagProfile::type5());
}
