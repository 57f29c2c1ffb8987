#include "core/nfc/nfc_general_header.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/nfc/nfc_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const NfcGeneralHeader& h)
{
    return Bytes(h.buff().begin(), h.buff().end());
}

// Byte 15 is the high byte: 0xFD in byte 14 and 0x02 in byte 15 give 0x02FD.
std::uint16_t storedCrc(const NfcGeneralHeader& h)
{
    return static_cast<std::uint16_t>(h.buff()[15] * 256 + h.buff()[14]);
}

// Leaves out bytes 14 and 15 because they are the CRC itself. A difference from storedCrc means
// that a field changed and the CRC was not renewed.
std::uint16_t crcOfFirst14(const NfcGeneralHeader& h)
{
    return Crc16Helper::calcCrc16(std::span(h.buff()).first(14));
}

// Whether `cap` holds the memory map's information line `message`.
bool hasInfoLine(const LogCapture& cap, const std::string& message)
{
    return cap.has(LogKind::Info, "nfc_map_memory_v1", message);
}

}  // namespace

// The expected bytes are written out in full, CRC included, so an error in the CRC code shows here
// even if it would cancel out in a comparison of storedCrc with crcOfFirst14. The customer number
// is byte 2, and changing it from 1 to 0 changes the last two bytes as well.
TEST(NfcHeaders, FreshHeadersAreByteExactForBothCustomerNumbers)
{
    using Member = NfcGeneralHeader NfcHeaders::*;
    struct Case {
        int customerId;
        const char* name;
        // A pointer to member, so that the table can name a header before the object that holds it
        // is built in the loop.
        Member header;
        Bytes expected;
    };
    const Case cases[] = {
        {1,
         "readcfgHeader",
         &NfcHeaders::readcfgHeader,
         {0x01, 0xFF, 0x01, 0x64, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x9E, 0x1B}},
        {1,
         "writecfgHeader",
         &NfcHeaders::writecfgHeader,
         {0x01, 0xFF, 0x01, 0x65, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x9A, 0xE7}},
        {1,
         "askIDHeader",
         &NfcHeaders::askIDHeader,
         {0x01, 0xFF, 0x01, 0x67, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x91, 0x5F}},
        {0,
         "readcfgHeader",
         &NfcHeaders::readcfgHeader,
         {0x01, 0xFF, 0x00, 0x64, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x63, 0xD8}},
        {0,
         "writecfgHeader",
         &NfcHeaders::writecfgHeader,
         {0x01, 0xFF, 0x00, 0x65, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x67, 0x24}},
        {0,
         "askIDHeader",
         &NfcHeaders::askIDHeader,
         {0x01, 0xFF, 0x00, 0x67, 0x01, 0x02, 0x00, 0x00, 0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x6C, 0x9C}},
    };
    for (const auto& c : cases) {
        const NfcHeaders headers(c.customerId);
        EXPECT_EQ(bytesOf(headers.*c.header), c.expected) << c.name << " customer " << c.customerId;
    }
}

// The command alone does not identify a header: askIDHeader and setPreattenHeader both use 103 and
// differ here in the payload length, 0 against 3.
TEST(NfcHeaders, CommandsAndPayloadLengthsAtCreation)
{
    const NfcHeaders h(1);
    struct Case {
        // Refers into h, which therefore has to outlive the table.
        const NfcGeneralHeader& header;
        int command;
        int payloadLenght;
    };
    const Case cases[] = {
        {h.readcfgHeader, 100, 0},         {h.writecfgHeader, 101, 0},       {h.ReadcfgKOVRHeader, 100, 0},
        {h.WritecfgKOVRHeader, 101, 0},    {h.askIDHeader, 103, 0},          {h.setSerialHeader, 102, 6},
        {h.setPreattenHeader, 103, 3},     {h.setBarcodeHeader, 104, 22},    {h.setPswHeader, 105, 4},
        {h.enableUPGRADEHeader, 106, 111}, {h.getTempHeader, 107, 2},        {h.setPwmHeader, 109, 5},
        {h.setLegacyHeader, 110, 4},       {h.enableCOLLAUDOHeader, 111, 2}, {h.setUbMaxAGC, 113, 6},
        {h.setSerialAndBarcode, 114, 26},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.header.buff()[3], c.command);
        EXPECT_EQ(c.header.buff()[6] + 256 * c.header.buff()[7], c.payloadLenght) << "command " << c.command;
        EXPECT_EQ(c.header.deviceId(), 255);
        EXPECT_EQ(storedCrc(c.header), crcOfFirst14(c.header)) << "command " << c.command;
    }
}

TEST(NfcHeaders, FlavorCustomerNumberGoesIntoTheFiveConfigurationHeadersOnly)
{
    NfcHeaders h(0);
    // The headers were built with customer 0, so the 1 expected below can only come from this
    // call.
    h.applyCustomerId(VekUsbDefaults().customerId);

    for (const auto* header :
         {&h.writecfgHeader, &h.readcfgHeader, &h.setPswHeader, &h.ReadcfgKOVRHeader, &h.WritecfgKOVRHeader}) {
        EXPECT_EQ(header->customerId(), 1);
        EXPECT_EQ(header->buff()[2], 1);
        EXPECT_EQ(storedCrc(*header), crcOfFirst14(*header));
    }
    // These two must still carry customer 0, so they are compared with headers from an object on
    // which applyCustomerId was not called.
    EXPECT_EQ(bytesOf(h.askIDHeader), bytesOf(NfcHeaders(0).askIDHeader));
    EXPECT_EQ(bytesOf(h.setSerialAndBarcode), bytesOf(NfcHeaders(0).setSerialAndBarcode));
}

TEST(NfcGeneralHeader, SetCfgSizeForTheUsbImage)
{
    NfcHeaders h(1);
    LogCapture cap;
    h.writecfgHeader.SetCFGsize(576);
    EXPECT_EQ(h.writecfgHeader.payloadLenght(), 579);
    // The length 579 is 0x0243 and is stored low byte first, as 0x43 and then 0x02.
    EXPECT_EQ(h.writecfgHeader.buff()[6], 0x43);
    EXPECT_EQ(h.writecfgHeader.buff()[7], 0x02);
    EXPECT_EQ(h.writecfgHeader.buff()[14], 0xFD);
    EXPECT_EQ(h.writecfgHeader.buff()[15], 0x02);
    EXPECT_TRUE(hasInfoLine(cap, "new payload lenght is 576+2+1"));
}

// Each case works on its own copy of setPswHeader, so no setter sees the effect of another. A
// value too wide for its byte is cut: 300 is 256 + 44, so 44 is stored, and 579 leaves 0x43 in
// byte 8 while the log line still shows 579.
TEST(NfcGeneralHeader, EverySetterChangesItsBytesAndKeepsTheCrcCurrent)
{
    struct Case {
        const char* name;
        std::function<void(NfcGeneralHeader&)> apply;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
        // Null where the case makes no claim about the log; the check is then skipped.
        const char* logLine;
    };
    const Case cases[] = {
        {"setDeviceID", [](NfcGeneralHeader& h) { h.setDeviceID(252); }, {{1, 252}}, nullptr},
        {"setDeviceID keeps low 8 bits", [](NfcGeneralHeader& h) { h.setDeviceID(300); }, {{1, 44}}, nullptr},
        {"setCustomerID", [](NfcGeneralHeader& h) { h.setCustomerID(7); }, {{2, 7}}, nullptr},
        {"SetValue", [](NfcGeneralHeader& h) { h.SetValue(48); }, {{8, 48}}, "buff[8] =  48"},
        {"SetValue keeps low 8 bits", [](NfcGeneralHeader& h) { h.SetValue(579); }, {{8, 0x43}}, "buff[8] =  579"},
        {"SetDSQstartAddress",
         [](NfcGeneralHeader& h) { h.SetDSQstartAddress(0x12345678); },
         {{9, 0x78}, {10, 0x56}, {11, 0x34}, {12, 0x12}},
         "dsq start address will be 305419896"},
        {"SetCFGsize",
         [](NfcGeneralHeader& h) { h.SetCFGsize(249); },
         {{6, 252}, {7, 0}},
         "new payload lenght is 249+2+1"},
    };
    for (const auto& c : cases) {
        NfcGeneralHeader h = NfcHeaders(1).setPswHeader;
        const auto before = h.buff();
        LogCapture cap;
        c.apply(h);
        for (const auto& [index, value] : c.bytes)
            EXPECT_EQ(h.buff()[index], value) << c.name << " byte " << index;
        EXPECT_EQ(storedCrc(h), crcOfFirst14(h)) << c.name;
        // Guards the table itself: if a case set a byte to the value it already had, the checks
        // above would pass even for a setter that did nothing.
        EXPECT_NE(h.buff(), before) << c.name;
        if (c.logLine) {
            EXPECT_TRUE(hasInfoLine(cap, c.logLine)) << c.name << "\n" << cap.text();
        }
    }
}

// The getters give what the bytes hold, not what the caller passed, so the device ID reads back as
// 44 after 300 was set.
TEST(NfcGeneralHeader, FieldsFollowTheirBytes)
{
    NfcGeneralHeader h = NfcHeaders(1).readcfgHeader;
    h.setDeviceID(300);
    h.SetCFGsize(576);
    h.SetDSQstartAddress(0x38000);
    EXPECT_EQ(h.deviceId(), 44);
    EXPECT_EQ(h.payloadLenght(), 579);
    EXPECT_EQ(h.dsqStartAddress(), 0x38000u);
}

// The limit applies to the sum: 65532 + 3 is 65535 and fits, 65533 + 3 is 65536 and does not. A
// size of -1 is refused too, although its sum of 2 would fit in 16 bits.
TEST(NfcGeneralHeader, PayloadLengthBeyond16BitsIsRefusedAndChangesNothing)
{
    NfcGeneralHeader h = NfcHeaders(1).writecfgHeader;
    h.SetCFGsize(576);
    // Taken after a successful call, so the comparison shows that a call that throws leaves both
    // the length and the CRC as they were.
    const NfcGeneralHeader before = h;
    EXPECT_THROW(h.SetCFGsize(65533), std::out_of_range);
    EXPECT_THROW(h.SetCFGsize(-1), std::out_of_range);
    EXPECT_EQ(h, before);
    EXPECT_NO_THROW(h.SetCFGsize(65532));
    EXPECT_EQ(h.payloadLenght(), 65535);
    EXPECT_THROW(NfcGeneralHeader(1, 255, 1, 100, 1, 2, 65536), std::out_of_range);
}

// The bytes give 0x03 * 256 + 0x39 = 0x0339, or 825. Byte 39 has to exist, so 40 bytes is the
// shortest frame accepted.
TEST(NfcGeneralHeader, UserPasswordIsByte39HighAndByte38LowAndNeverLogged)
{
    Bytes frame(40, 0);
    frame[38] = 0x39;
    frame[39] = 0x03;
    LogCapture cap;
    EXPECT_EQ(NfcGeneralHeader::getPSW(frame), 0x0339);
    EXPECT_EQ(cap.text(), "");

    EXPECT_THROW(NfcGeneralHeader::getPSW(Bytes(39, 0)), NfcFrameError);
    EXPECT_THROW(NfcGeneralHeader::getPSW(Bytes{}), NfcFrameError);
}

// Fifteen bytes are one short of a header. The caller gets an empty optional and an error line in
// the log, not an exception as with getPSW.
TEST(NfcGeneralHeader, FrameShorterThanAHeaderIsNotParsed)
{
    LogCapture cap;
    EXPECT_FALSE(NfcGeneralHeader::generateFromBuffer(Bytes(15, 1)).has_value());
    EXPECT_TRUE(cap.has(LogKind::Error, "nfc_map_memory_v1", "Buffer Lenght is not ok"));
}

// Of the received bytes only 0 to 7 reach the result, and the CRC is computed over the rebuilt
// header. A caller that needs the received bytes 8 to 15 has to take them from the frame itself.
TEST(NfcGeneralHeader, ParsedHeaderTakesItsTailFromAFreshHeader)
{
    // An answer of device 42: bytes 8..15 hold other values than a fresh header.
    const Bytes frame = {0x01, 42,   0x01, 100,  0x01, 0xAA, 0x43, 0x02, 0x30,
                         0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x09};
    LogCapture cap;
    const auto parsed = NfcGeneralHeader::generateFromBuffer(frame);
    ASSERT_TRUE(parsed.has_value());

    EXPECT_EQ(parsed->deviceId(), 42);
    EXPECT_EQ(parsed->direction(), 0xAA);
    EXPECT_EQ(parsed->payloadLenght(), 579);
    EXPECT_EQ(*parsed, NfcGeneralHeader(1, 42, 1, 100, 1, 0xAA, 579));
    const Bytes tail(parsed->buff().begin() + 8, parsed->buff().begin() + 14);
    EXPECT_EQ(tail, (Bytes{0xD2, 0x00, 0xE0, 0x07, 0x00, 0x00}));
    EXPECT_EQ(storedCrc(*parsed), crcOfFirst14(*parsed));

    // The logged comparison concerns the received frame: its own first 14 bytes against its bytes
    // 14 and 15, 0x66 and 0x77, which read as 0x7766.
    const std::uint16_t calculated = Crc16Helper::calcCrc16(std::span(frame).first(14));
    EXPECT_TRUE(hasInfoLine(cap, "NfcGeneralHeader.generateFromBuffer CRC -> crcCalc " + std::to_string(calculated) +
                                     " == crcStored " + std::to_string(0x7766) + " ?"));
}

// One data byte gives 16 + 1 + 2 = 19 bytes. The CRC at the end covers the data alone, as the
// header has its own. With no data that CRC is left out too, and the frame is just the header.
TEST(NfcGeneralHeader, RequestFrameIsHeaderDataAndDataCrcLowFirst)
{
    NfcGeneralHeader h = NfcHeaders(1).enableCOLLAUDOHeader;
    h.setDeviceID(252);
    const Bytes data = {0x00};
    const Bytes frame = h.frameWith(data);
    ASSERT_EQ(frame.size(), 19u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 16), bytesOf(h));
    const std::uint16_t crc = Crc16Helper::calcCrc16(data);
    EXPECT_EQ(frame[16], 0x00);
    EXPECT_EQ(frame[17], crc & 0xFF);
    EXPECT_EQ(frame[18], crc >> 8);

    EXPECT_EQ(NfcHeaders(1).askIDHeader.frameWith(Bytes{}), bytesOf(NfcHeaders(1).askIDHeader));
}

TEST(NfcGeneralHeader, APasswordFrameCarriesThePasswordLowFirstAndLogsNeitherItNorItsCrc)
{
    NfcGeneralHeader header(1, 252, 1, 105, 1, 2, 4);
    // 0 and 65535 are the ends of the range. 0x1234 has two different bytes, so a swapped order
    // would show.
    for (int password : {825, 0, 65535, 0x1234}) {
        SCOPED_TRACE(password);
        LogCapture cap;
        const Bytes frame = header.passwordFrame(password);
        ASSERT_EQ(frame.size(), 20u);
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 16), bytesOf(header));
        EXPECT_EQ(frame[16], password & 0xFF);
        EXPECT_EQ(frame[17], password >> 8);
        const std::uint16_t crc = static_cast<std::uint16_t>(frame[19] << 8 | frame[18]);
        // inspectFrame is given the payload length with the CRC in it, 2 + 2 = 4. It must add no
        // log record of its own, because the exact list below is compared while the same capture
        // is running.
        EXPECT_EQ(crc, Crc16Helper::inspectFrame(frame, 4).configuration->calculated);
        // The trace says that a CRC was computed, and nothing of what over.
        EXPECT_EQ(cap.records(),
                  (std::vector<LogRecord>{
                      {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> range to process: (withheld)"},
                      {LogKind::Debug, "crc16", "Crc16Helper.calcCrc16 -> [CRC] 2 elements ->  (withheld)"}}));
    }
    // Both throw; cutting the value to 16 bits instead would turn 65536 into the password 0.
    EXPECT_THROW(header.passwordFrame(65536), std::out_of_range);
    EXPECT_THROW(header.passwordFrame(-1), std::out_of_range);
}
