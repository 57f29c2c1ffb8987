#include "core/files/config_file.h"

#include "../models/codec_test_support.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::CodecAssets;
using testing::loadModel;

TEST(ConfigFileNames, SuggestedNameIsTheSafeNameAndTheDate)
{
    struct Case {
        std::string device;
        CalendarDate date;
        std::string expected;
    };
    const Case cases[] = {
        {"A/B", {2025, 1, 5}, "AB_20250105.txt"},
        {"VX-11 USB", {2026, 12, 15}, "VX-11 USB_20261215.txt"},
        {"a\\b:c*d?e\"f<g>h|i\tj", {2025, 10, 31}, "abcdefghij_20251031.txt"},
        {"../x", {2025, 2, 3}, "x_20250203.txt"},
        {"//", {2025, 2, 3}, "device_20250203.txt"},
        {"Ampli \xC3\xA0 4", {2025, 2, 3}, "Ampli \xC3\xA0 4_20250203.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(configFileName(c.device, c.date), c.expected);
    }
    EXPECT_EQ(reportFileName("X/Y", 0, CalendarDate{2027, 1, 3}), "XY_2027-01-03.pdf");
    EXPECT_EQ(reportFileName("VX-11 USB", 1101, CalendarDate{2027, 1, 3}), "VX-11 USB_SN1101_2027-01-03.pdf");
    EXPECT_EQ(reportFileName("VX-11 USB", -4, CalendarDate{2026, 12, 31}), "VX-11 USB_2026-12-31.pdf");
}

class ConfigFileImage : public ::testing::Test {
protected:
    const CodecAssets& assets = CodecAssets::get();
    VekDeviceDsp device = loadModel("vek/101");
    const cfg_version& layout = configLayoutOf(assets.layouts, device);
    const Plan& plan = assets.plans->getPlan(0);

    void SetUp() override
    {
        device.info.hw = 12;
        device.info.fw = 23;
        device.info.serial = 4711;
        device.slots[5].enable = true;
        device.slots[5].inNum = 2;
        device.slots[5].inIndex = 30;
        device.slots[5].outIndex = 40;
    }
};

TEST_F(ConfigFileImage, CarriesTheSettingsWithReleasesZeroAndLeavesTheDescriptionAlone)
{
    LogCapture quiet;
    const ByteImage file = configFileImage(device, layout, plan);

    ASSERT_EQ(file.size(), layout.imageSize());
    EXPECT_EQ(file[static_cast<std::size_t>(layout.relFW)], 0);
    EXPECT_EQ(file[static_cast<std::size_t>(layout.relHW)], 0);
    EXPECT_EQ(device.info.fw, 23);
    EXPECT_EQ(device.info.hw, 12);

    // Exactly what the device would be sent, but for the two releases.
    VekDeviceDsp withoutReleases = device;
    withoutReleases.info.fw = 0;
    withoutReleases.info.hw = 0;
    EXPECT_EQ(file, withoutReleases.fromDeviceToBuffer(layout, plan));

    VekDeviceDsp decoded = loadModel("vek/101");
    decoded.fromBufferToDevice(&file, layout, plan);
    EXPECT_EQ(decoded.info.fw, 0);
    EXPECT_EQ(decoded.info.hw, 0);
    EXPECT_EQ(decoded.info.serial, 4711);
    EXPECT_EQ(decoded.slots[5].toJson(), device.slots[5].toJson());
}

TEST_F(ConfigFileImage, LoadBufferHasTheStandInHeaderAndZeroReleases)
{
    LogCapture quiet;
    ByteImage file(layout.imageSize(), 0x5A);
    const ByteImage buffer = configBufferFromFile(file, layout, device.name);

    ASSERT_EQ(buffer.size(), kConfigFileHeaderLength + file.size());
    for (std::size_t i = 0; i < kConfigFileHeaderLength; ++i)
        EXPECT_EQ(buffer[i], i + 1);
    file[static_cast<std::size_t>(layout.relFW)] = 0;
    file[static_cast<std::size_t>(layout.relHW)] = 0;
    EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin() + kConfigFileHeaderLength));
}

TEST_F(ConfigFileImage, FileOfAnotherLengthIsRefusedWithItsSize)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{10}, layout.imageSize() - 1, layout.imageSize() + 1}) {
        SCOPED_TRACE(size);
        try {
            configBufferFromFile(ByteImage(size, 1), layout, "VX-11 USB");
            FAIL() << "a file of " << size << " bytes was taken";
        } catch (const ConfigFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::to_string(size) + " bytes"), std::string::npos) << message;
            EXPECT_NE(message.find("VX-11 USB holds " + std::to_string(layout.imageSize())), std::string::npos)
                << message;
        }
    }
}

TEST_F(ConfigFileImage, UnknownLayoutNameIsRefused)
{
    device.cfgversion = "versione9";
    EXPECT_THROW(configLayoutOf(assets.layouts, device), ConfigFileError);
}

}  // namespace
}  // namespace vek
