#include "core/nfc/nfc_frame_check.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_general_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kLastImageIndex = 576;
constexpr int kPayload = kLastImageIndex + 3;  // 579: image and its CRC

// A configuration frame as a device leaves it in its NFC memory.
Bytes deviceFrame()
{
    NfcGeneralHeader header(1, 40, 1, 100, 1, 0xAA, 0);
    // SetCFGsize takes the index of the last image byte and adds 3, so 576 gives a payload length
    // of 579. It has to run before frameWith, which copies the header as it stands.
    header.SetCFGsize(kLastImageIndex);
    Bytes image(kLastImageIndex + 1);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return header.frameWith(image);
}

}  // namespace

TEST(NfcFrameCheck, FrameTable)
{
    const Bytes good = deviceFrame();
    ASSERT_EQ(good.size(), 595u);
    Bytes longer = good;
    longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
    Bytes badHeader = good;
    badHeader[3] ^= 0x01;
    Bytes badImage = good;
    badImage[16 + 22] ^= 0x40;  // a password byte changed in transit
    Bytes badImageCrc = good;
    badImageCrc[594] ^= 0x01;

    struct Case {
        std::string name;
        Bytes frame;
        NfcFrameFault fault;
        std::string messagePart;
    };
    const std::vector<Case> cases = {
        {"as the device wrote it", good, NfcFrameFault::none, ""},
        {"with the rest of the last block after it", longer, NfcFrameFault::none, ""},
        {"the image CRC missing", Bytes(good.begin(), good.end() - 2), NfcFrameFault::tooShort,
         "has 593 bytes; a configuration frame has 595 (16-byte header, 577-byte image, 2-byte CRC)"},
        {"cut inside the image", Bytes(good.begin(), good.begin() + 300), NfcFrameFault::tooShort, "300 bytes"},
        {"the header alone", Bytes(good.begin(), good.begin() + 16), NfcFrameFault::tooShort, "16 bytes"},
        {"nothing", Bytes{}, NfcFrameFault::tooShort, "0 bytes"},
        {"a header byte changed", badHeader, NfcFrameFault::headerCrc, "header CRC"},
        {"an image byte changed", badImage, NfcFrameFault::imageCrc, "configuration CRC"},
        {"the image CRC changed", badImageCrc, NfcFrameFault::imageCrc, "configuration CRC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture cap;
        const NfcFrameCheck check = checkConfigurationFrame(c.frame, kPayload);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.ok(), c.fault == NfcFrameFault::none);
        // Searching for an empty part succeeds in any message, so this says nothing about the good
        // cases; the next line is what demands an empty message for them.
        EXPECT_NE(check.message.find(c.messagePart), std::string::npos) << check.message;
        EXPECT_EQ(check.message.empty(), check.ok());
        EXPECT_EQ(cap.text(), "");
    }
}

TEST(NfcFrameCheck, ThePayloadLengthOfTheLayoutDecidesWhereTheImageCrcIs)
{
    const Bytes good = deviceFrame();
    // A layout with a shorter image finds the CRC in the wrong place.
    EXPECT_EQ(checkConfigurationFrame(good, kPayload - 4).fault, NfcFrameFault::imageCrc);
    // A payload of 583 needs 16 + 583 = 599 bytes, and the frame has 595.
    EXPECT_EQ(checkConfigurationFrame(good, kPayload + 4).fault, NfcFrameFault::tooShort);
    // A payload of 2 has room for the CRC but for no image byte, and counts as too short although
    // the frame itself is long.
    EXPECT_EQ(checkConfigurationFrame(good, 2).fault, NfcFrameFault::tooShort);
}
