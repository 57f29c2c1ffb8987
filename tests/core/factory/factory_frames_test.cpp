#include "core/factory/factory_frames.h"

#include "core/factory/global_password_rule.h"
#include "core/nfc/crc16_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kCustomer = 7;
const std::string kBarcode = "BF1000420524-X1012V";

Bytes barcodeData(const std::string& text)
{
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

// Every frame: a header addressed to 252 with the command and the declared
// payload length, the data, then the CRC of the data (low byte first).
void expectFrame(const FactoryFrame& frame, int command, int payloadLenght, const Bytes& data)
{
    ASSERT_EQ(frame.bytes.size(), NfcGeneralHeader::kSize + data.size() + 2);
    EXPECT_EQ(frame.command, command);
    EXPECT_EQ(frame.bytes[1], 252);
    EXPECT_EQ(frame.bytes[2], kCustomer);
    EXPECT_EQ(frame.bytes[3], command);
    EXPECT_EQ(frame.bytes[5], 2);
    EXPECT_EQ(frame.bytes[6] | frame.bytes[7] << 8, payloadLenght);
    const std::uint16_t headerCrc = Crc16Helper::calcCrc16(std::span(frame.bytes).first(14), CrcLogging::Silent);
    EXPECT_EQ(frame.bytes[14] | frame.bytes[15] << 8, headerCrc);
    EXPECT_EQ(Bytes(frame.bytes.begin() + 16, frame.bytes.end() - 2), data);
    const std::uint16_t crc = Crc16Helper::calcCrc16(data, CrcLogging::Silent);
    EXPECT_EQ(frame.bytes[frame.bytes.size() - 2], crc & 0xFF);
    EXPECT_EQ(frame.bytes.back(), crc >> 8);
}

struct RowCase {
    SpecialValue kind;
    long long number;
    std::string text;
    int command;
    int payloadLenght;
    Bytes data;
};

class SpecialValueFrames : public ::testing::TestWithParam<RowCase> {};

TEST_P(SpecialValueFrames, CarryTheRowsDataBytes)
{
    const RowCase c = GetParam();
    const FactoryFrames frames(kCustomer);
    expectFrame(frames.specialValue(c.kind, c.number, c.text, 735), c.command, c.payloadLenght, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, SpecialValueFrames,
    ::testing::Values(RowCase{SpecialValue::Serial, 1234, "", 102, 6, {0xD2, 0x04, 735 & 0xFF, 735 >> 8}},
                      RowCase{SpecialValue::PreAttenuator, 25, "", 103, 3, {25}},
                      RowCase{SpecialValue::PreAttenuator, 30, "", 103, 3, {25}},
                      RowCase{SpecialValue::UserPassword, 300, "", 105, 4, {0x2C, 0x01}},
                      RowCase{SpecialValue::Barcode, 0, kBarcode, 104, 22, barcodeData(kBarcode)},
                      RowCase{SpecialValue::Barcode, 0, kBarcode + "XYZ", 104, 22, barcodeData(kBarcode)},
                      // Declares 2, carries the byte and its CRC: as the units speak it.
                      RowCase{SpecialValue::Temperature, 0, "", 107, 2, {0}},
                      RowCase{SpecialValue::PwmInterstage, 1020, "", 109, 5, {2, 0xFC, 0x03}},
                      RowCase{SpecialValue::PwmBi, 1020, "", 109, 5, {4, 0xFC, 0x03}},
                      RowCase{SpecialValue::LegacyIn1, 1, "", 110, 4, {0, 1}},
                      RowCase{SpecialValue::LegacyIn2, 1, "", 110, 4, {3, 1}},
                      RowCase{SpecialValue::LegacyIn3, 1, "", 110, 4, {2, 1}},
                      RowCase{SpecialValue::LegacyIn4, 0, "", 110, 4, {1, 0}},
                      RowCase{SpecialValue::FactoryTest, 1, "", 111, 2, {0}},
                      RowCase{SpecialValue::MaxUbAgc, 0x12345678, "", 113, 6, {0x78, 0x56, 0x34, 0x12}},
                      // A value beyond 4 bytes is bounded, not cut to its low bytes.
                      RowCase{SpecialValue::MaxUbAgc, 20000000000000000LL, "", 113, 6, {0xFF, 0xFF, 0xFF, 0xFF}},
                      RowCase{SpecialValue::MaxUbAgc, -5, "", 113, 6, {0, 0, 0, 0}}));

TEST(SpecialValueFrames, RowsThatSendNothingOfTheirOwnAreRefused)
{
    const FactoryFrames frames(kCustomer);
    EXPECT_THROW(frames.specialValue(SpecialValue::GlobalPassword, 5, "", 735), std::invalid_argument);
    EXPECT_THROW(frames.specialValue(SpecialValue::Upgrade, 1, "", 735), std::invalid_argument);
    // A short barcode would not fill the 22 bytes the header declares.
    EXPECT_THROW(frames.specialValue(SpecialValue::Barcode, 0, "BF100", 735), std::invalid_argument);
    EXPECT_THROW(frames.specialValue(SpecialValue::Serial, 70000, "", 735), std::invalid_argument);
}

TEST(UpgradeFrames, TwoStepsOfTheTestBlockAtTheirAddresses)
{
    const FactoryFrames frames(kCustomer);
    for (int step : {0, 1}) {
        const FactoryFrame frame = frames.upgradeStep(step);
        Bytes data;
        const std::uint32_t address = 0x38000 + 240 * step;
        data = {static_cast<std::uint8_t>(address),
                static_cast<std::uint8_t>(address >> 8),
                static_cast<std::uint8_t>(address >> 16),
                0,
                240,
                0,
                0,
                0,
                1};
        for (int i = 0; i < 240; ++i)
            data.push_back(static_cast<std::uint8_t>(i));
        // 249 bytes of data, declared as a 249-byte configuration (252).
        expectFrame(frame, 106, 252, data);
        EXPECT_EQ(frame.bytes.size(), 16u + 249u + 2u);
    }
    const Bytes stepOne = FactoryFrames::upgradeStepData(1);
    EXPECT_EQ(Bytes(stepOne.begin(), stepOne.begin() + 4), (Bytes{0xF0, 0x80, 0x03, 0x00}));
    EXPECT_THROW(frames.upgradeStep(2), std::invalid_argument);
}

TEST(ProductionFrames, SerialPasswordAndBarcodeInOneFrame)
{
    const FactoryFrames frames(kCustomer);
    const FactoryFrame frame = frames.serialAndBarcode(300, 735, kBarcode);
    Bytes data = {0x2C, 0x01, 735 & 0xFF, 735 >> 8};
    const Bytes code = barcodeData(kBarcode);
    data.insert(data.end(), code.begin(), code.end());
    expectFrame(frame, 114, 26, data);
    EXPECT_EQ(frame.bytes.size(), 42u);
    EXPECT_THROW(frames.serialAndBarcode(300, 735, "BF10004"), std::invalid_argument);
    EXPECT_THROW(frames.serialAndBarcode(300, 0, kBarcode), std::invalid_argument);
    EXPECT_THROW(frames.serialAndBarcode(65536, 735, kBarcode), std::invalid_argument);
}

TEST(ProductionFrames, FactoryTestEnableIsNineteenBytes)
{
    const FactoryFrame frame = FactoryFrames(kCustomer).factoryTestEnable();
    expectFrame(frame, 111, 2, {0});
    EXPECT_EQ(frame.bytes.size(), 19u);
}

TEST(ProductionFrames, LoggableFormHidesThePasswordAndItsCrc)
{
    const FactoryFrames frames(kCustomer);
    const FactoryFrame frame = frames.serialAndBarcode(300, 735, kBarcode);
    EXPECT_EQ(frame.hidden, (std::vector<std::size_t>{18, 19, 40, 41}));
    const std::string dump = frame.loggable();
    EXPECT_NE(dump.find("44, 1, **, **, 66"), std::string::npos) << dump;
    EXPECT_NE(dump.find("86, 0, **, **]"), std::string::npos) << dump;

    const FactoryFrame user = frames.specialValue(SpecialValue::UserPassword, 123, "", 735);
    EXPECT_TRUE(user.carriesSecret());
    EXPECT_NE(user.loggable().find("**, **, **, **]"), std::string::npos) << user.loggable();

    EXPECT_FALSE(frames.specialValue(SpecialValue::PreAttenuator, 10, "", 735).carriesSecret());
}

TEST(SpecialValueRows, ScreenOrderAndBounds)
{
    const auto rows = specialValueRows(StandardGlobalPasswordRule::kFallback);
    ASSERT_EQ(rows.size(), 15u);
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.header);
    EXPECT_EQ(names, (std::vector<std::string>{"COLLAUDO", "GBL_PSW", "SERIAL", "BARCODE", "USR_PSW", "PREATT", "TEMP",
                                               "PWM INTERST", "PWM BI", "LEGACY IN1", "LEGACY IN2", "LEGACY IN3",
                                               "LEGACY IN4", "UPGRADE", "MAX UBs AGC"}));
    EXPECT_FALSE(rows[1].modifiable);
    EXPECT_EQ(rows[1].message, "NON MODIFICABILE DA QUI!");
    EXPECT_EQ(rows[1].initial, StandardGlobalPasswordRule::kFallback);
    EXPECT_TRUE(rows[6].readable);
    EXPECT_EQ(rows[14].maxValue, 0xFFFFFFFFLL);
    EXPECT_EQ(boundSpecialNumber(30, 25), 25);
    EXPECT_EQ(boundSpecialNumber(0, 1), 0);
    EXPECT_EQ(boundSpecialText("ABCDEFGHIJKLMNOPQRSTUV", 19), "ABCDEFGHIJKLMNOPQRS");
}

TEST(StandardGlobalPasswordRule, AlwaysOneToNineHundredNinetyNine)
{
    const StandardGlobalPasswordRule rule;
    for (int serial = 0; serial <= 65535; ++serial) {
        const int password = rule.passwordFor(serial);
        ASSERT_GE(password, 1) << serial;
        ASSERT_LE(password, 999) << serial;
    }
    // Only the 16 bits a unit keeps count.
    EXPECT_EQ(rule.passwordFor(65536 + 42), rule.passwordFor(42));
    // The rule of the units in the field does not change.
    EXPECT_EQ(rule.passwordFor(1), 248);
    EXPECT_EQ(rule.passwordFor(1234), (1234 * 37 + 211) % 1000);
}

}  // namespace
