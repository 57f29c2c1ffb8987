#include "core/nfc/crc16_helper.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_general_header.h"
#include "core/nfc/nfc_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Plain bit-at-a-time CRC-16/ARC, independent of the nibble table.
std::uint16_t bitwiseArc(const Bytes& bytes)
{
    // ARC starts from 0 and takes the low bit of each byte first, so the register shifts right and
    // uses the reflected polynomial 0xA001.
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// A configuration frame as a device leaves it: header, image, image CRC.
Bytes configurationFrame(int lastImageIndex)
{
    // SetCFGsize takes the last index and not the length. An index of 20 means 21 image bytes at
    // 16 to 36, the CRC at 37 and 38, and 39 bytes in all.
    NfcGeneralHeader header(1, 42, 1, 100, 1, 0xAA, 0);
    header.SetCFGsize(lastImageIndex);
    Bytes image(static_cast<std::size_t>(lastImageIndex) + 1);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return header.frameWith(image);
}

}  // namespace

TEST(Crc16Helper, NibbleTableHoldsTheArcValuesOfEachNibble)
{
    // Each entry is the nibble after four shift steps. For 8 the register goes 4, 2, 1, and the
    // fourth step shifts out the set bit and leaves 0xA001, the entry at index 8.
    const std::array<std::uint16_t, 16> expected = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                                    0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    EXPECT_EQ(Crc16Helper::crc16Table(), expected);
}

TEST(Crc16Helper, CheckValueAndItsTwoTraceLines)
{
    LogCapture cap;
    EXPECT_EQ(Crc16Helper::calcCrc16(ascii("123456789")), 0xBB3D);
    // Comparing the whole record list also proves that nothing else is logged. The range 49-57
    // shows the first and last byte, the characters 1 and 9, and 47933 is 0xBB3D in decimal.
    EXPECT_EQ(cap.records(),
              (std::vector<LogRecord>{
                  {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> range to process: 49-57"},
                  {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> [CRC] 9 elements ->  47933 (0xbb3d)"}}));
}

TEST(Crc16Helper, AgreesWithTheBitwiseArcOnAssortedInputs)
{
    // The inputs cover single bytes, bytes with only one nibble set and a long run, so a mistake
    // in the nibble order or in carrying the register between bytes shows up.
    const Bytes cases[] = {{0x00}, {0xFF}, {0x01, 0x80}, {0xF0, 0x0F, 0xA5, 0x5A}, ascii("VEK"), Bytes(577, 0xFF)};
    for (const auto& bytes : cases)
        EXPECT_EQ(Crc16Helper::calcCrc16(bytes), bitwiseArc(bytes)) << "length " << bytes.size();
}

TEST(Crc16Helper, EmptyInputIsAClearError)
{
    // The bitwise version would give 0 for no bytes; calcCrc16 throws instead, so callers must
    // check for empty input first.
    EXPECT_THROW(Crc16Helper::calcCrc16(Bytes{}), std::invalid_argument);
}

TEST(Crc16Helper, WithheldTraceShowsNeitherTheBytesNorTheCrc)
{
    const Bytes password = {0x39, 0x03};  // user password 825
    LogCapture cap;
    const std::uint16_t crc = Crc16Helper::calcCrc16(password, CrcLogging::Withheld);
    EXPECT_EQ(crc, bitwiseArc(password));
    // The whole trace: the byte count only, neither the range (57-3) nor the CRC.
    EXPECT_EQ(cap.records(),
              (std::vector<LogRecord>{
                  {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> range to process: (withheld)"},
                  {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> [CRC] 2 elements ->  (withheld)"}}));
}

TEST(Crc16Helper, CheckLogsMatchingCrcsForAWellFormedConfigurationFrame)
{
    const Bytes frame = configurationFrame(20);
    // The payload length counts the 21 image bytes and the two CRC bytes, so the image CRC ends at
    // 16 + 23 - 1 = 38.
    const int payloadLenght = 23;
    const std::string headerCrc = std::to_string(frame[14]) + "-" + std::to_string(frame[15]) + ")";
    const std::string imageCrc = std::to_string(frame[37]) + "-" + std::to_string(frame[38]) + ")";

    LogCapture cap;
    EXPECT_TRUE(Crc16Helper::checkCrc16(frame, payloadLenght));

    const auto expectLine = [&](const char* part, std::size_t low) {
        // The value is rebuilt from the low byte first, while the log line shows the two bytes in
        // frame order. The hex text has no leading zeros, hence plain %x.
        const unsigned stored = frame[low + 1] * 256u + frame[low];
        char hexText[8];
        std::snprintf(hexText, sizeof hexText, "%x", stored);
        const std::string line = std::string("checkCrc16-> Read <") + part + "> CRC=0x" + hexText + " (" +
                                 std::to_string(frame[low]) + "-" + std::to_string(frame[low + 1]) +
                                 ")  Calculated CRC=0x" + hexText;
        EXPECT_TRUE(cap.has(LogKind::Info, "crc16", line)) << part << "\n" << cap.messages();
    };
    expectLine("HEADER", 14);
    expectLine("CFG", 37);
    EXPECT_FALSE(cap.contains("CRC ERROR"));
    EXPECT_FALSE(cap.contains("MISMATCH"));
    EXPECT_FALSE(cap.contains("CRC CHECK FAILED"));
}

TEST(Crc16Helper, CheckRefusesAFrameWhoseCrcsDoNotHoldOrThatIsTooShort)
{
    // Each frame starts out valid and has one thing broken, so only the part concerned may report
    // an error. Changing an image byte leaves the header CRC valid.
    Bytes wrongHeaderCrc = configurationFrame(20);
    wrongHeaderCrc[14] ^= 0xFF;
    Bytes corruptedImage = configurationFrame(20);
    corruptedImage[16 + 7] ^= 0x10;
    Bytes wrongImageCrc = configurationFrame(20);
    wrongImageCrc[38] ^= 0x01;
    const Bytes shortFrame(10, 0x01);
    const Bytes headerOnly = configurationFrame(20);

    struct Case {
        const char* name;
        Bytes frame;
        std::string headerLine;  // the Error line of the header part, if any
        std::string cfgLine;     // the Error line of the configuration part, if any
    };
    // MISMATCH means that a CRC was read and differs; ERROR means that the frame ends before the
    // CRC could be read. The 30-byte frame holds the full header but not bytes 37 and 38, so only
    // its configuration part fails.
    const Case cases[] = {
        {"wrong header CRC", wrongHeaderCrc, "HEADER CRC MISMATCH", ""},
        {"a corrupted image byte", corruptedImage, "", "CFG CRC MISMATCH"},
        {"wrong image CRC", wrongImageCrc, "", "CFG CRC MISMATCH"},
        {"too short for anything", shortFrame, "HEADER CRC ERROR", "CFG CRC ERROR"},
        {"empty", Bytes{}, "HEADER CRC ERROR", "CFG CRC ERROR"},
        {"too short for the image", Bytes(headerOnly.begin(), headerOnly.begin() + 30), "", "CFG CRC ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture cap;
        EXPECT_FALSE(Crc16Helper::checkCrc16(c.frame, 23));
        // Comparing two truth values checks both directions: the expected line must be there, and
        // the other one must be absent.
        for (const std::string& line : {std::string("HEADER CRC MISMATCH"), std::string("HEADER CRC ERROR")})
            EXPECT_EQ(cap.has(LogKind::Error, "crc16", line), line == c.headerLine) << line;
        for (const std::string& line : {std::string("CFG CRC MISMATCH"), std::string("CFG CRC ERROR")})
            EXPECT_EQ(cap.has(LogKind::Error, "crc16", line), line == c.cfgLine) << line;
        EXPECT_TRUE(cap.has(LogKind::Error, "crc16", "CRC CHECK FAILED: the frame is refused"));
        EXPECT_FALSE(cap.contains("CRC BYPASS!"));
    }
}

TEST(Crc16Helper, CheckTakesThePayloadLengthOfTheLayoutsWriteHeader)
{
    NfcHeaders headers(1);
    headers.writecfgHeader.SetCFGsize(20);
    LogCapture cap;
    EXPECT_TRUE(Crc16Helper::checkCrc16(configurationFrame(20), headers.writecfgHeader.payloadLenght()));
    EXPECT_TRUE(cap.contains("checkCrc16-> Read <CFG>"));
    EXPECT_FALSE(cap.contains("CFG CRC ERROR"));

    // A layout with a longer image than the frame carries: refused.
    headers.writecfgHeader.SetCFGsize(24);
    // Last index 24 means 25 image bytes plus two for the CRC, so the frame would need 16 + 27 =
    // 43 bytes, but it has 39.
    EXPECT_FALSE(Crc16Helper::checkCrc16(configurationFrame(20), headers.writecfgHeader.payloadLenght()));
}

TEST(Crc16Helper, InspectionFindsACorruptedImageByte)
{
    Bytes frame = configurationFrame(20);
    auto report = Crc16Helper::inspectFrame(frame, 23);
    // Both parts are optional and have to be present before they are dereferenced below.
    ASSERT_TRUE(report.header && report.configuration);
    EXPECT_TRUE(report.header->matches());
    EXPECT_TRUE(report.configuration->matches());

    frame[16 + 5] ^= 0x01;
    report = Crc16Helper::inspectFrame(frame, 23);
    EXPECT_TRUE(report.header->matches());
    EXPECT_FALSE(report.configuration->matches());

    // Dropping only the last of 39 bytes cuts the image CRC in half. The configuration part is
    // then absent rather than mismatched, and the header part is still reported.
    report = Crc16Helper::inspectFrame(Bytes(frame.begin(), frame.begin() + 38), 23);
    EXPECT_TRUE(report.header.has_value());
    EXPECT_FALSE(report.configuration.has_value());
}
