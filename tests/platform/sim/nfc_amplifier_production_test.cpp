// What the simulated NFC amplifier does with the factory's special commands:
// the production values land at the places of its layout, the temperature
// comes back in its answer, and the commands whose declared length differs
// from what they carry are still understood.

#include "nfc_sim_test_support.h"

#include "core/factory/factory_frames.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::sim;
using namespace vek::testing;

namespace {

constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kPasswordAt = 18;
constexpr std::size_t kBarcodeAt = 24;
constexpr std::size_t kBarcodeBytes = 20;

struct ProductionBench {
    std::shared_ptr<NfcAmplifierDevice> device = std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer);
    FactoryFrames frames{kCustomer};

    ProductionBench()
    {
        NfcIdentityPlaces places;
        places.serial = {kSerialAt, kSerialAt + 1, kSerialAt + 2, kSerialAt + 3};
        places.globalPassword = {kPasswordAt, kPasswordAt + 1};
        places.barcodeStart = kBarcodeAt;
        places.barcodeBytes = kBarcodeBytes;
        device->setIdentityPlaces(places);
    }
    // Writes the request and reads the device's answer header.
    NfcBytes send(const FactoryFrame& frame, std::size_t answer = 16)
    {
        writeInBlocks(*device, frame.bytes);
        return device->readMemory(0, answer);
    }
};

TEST(NfcAmplifierProduction, SerialPasswordAndBarcodeLandAtTheLayoutsPlaces)
{
    ProductionBench bench;
    const NfcBytes answer = bench.send(bench.frames.serialAndBarcode(0x1234, 735, "BF1000420524-X1012V"));
    EXPECT_EQ(answer[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(answer[3], 114);
    const NfcBytes image = bench.device->image();
    EXPECT_EQ(NfcBytes(image.begin() + kSerialAt, image.begin() + kSerialAt + 4), (NfcBytes{0x34, 0x12, 0, 0}));
    EXPECT_EQ(image[kPasswordAt] | image[kPasswordAt + 1] << 8, 735);
    const std::string barcode(image.begin() + kBarcodeAt, image.begin() + kBarcodeAt + 19);
    EXPECT_EQ(barcode, "BF1000420524-X1012V");
    EXPECT_EQ(image[kBarcodeAt + 19], 0);
}

TEST(NfcAmplifierProduction, WithoutKnownPlacesTheImageIsLeftAlone)
{
    NfcAmplifierDevice device(kNfcModel, nfcImage(), kCustomer);
    writeInBlocks(device, FactoryFrames(kCustomer).serialAndBarcode(42, 735, "BF1000420524-X1012V").bytes);
    EXPECT_EQ(device.readMemory(5, 1)[0], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(device.image(), nfcImage());
}

TEST(NfcAmplifierProduction, TemperatureAnswerCarriesPresentAndHighest)
{
    ProductionBench bench;
    bench.device->setTemperature(35, 41);
    const NfcBytes answer = bench.send(bench.frames.specialValue(SpecialValue::Temperature, 0, "", 500), 18);
    EXPECT_EQ(answer[3], 107);
    EXPECT_EQ(answer[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(answer[16], 35);
    EXPECT_EQ(answer[17], 41);
}

TEST(NfcAmplifierProduction, CommandsDeclaringAnotherLengthAreUnderstood)
{
    ProductionBench bench;
    EXPECT_EQ(bench.send(bench.frames.factoryTestEnable())[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_TRUE(bench.device->factoryTestEnabled());
    for (int step : {0, 1})
        EXPECT_EQ(bench.send(bench.frames.upgradeStep(step))[5], NfcAmplifierDevice::kDirectionAnswer);
    EXPECT_EQ(bench.device->upgradeBlocks(), (std::vector<std::uint32_t>{0x38000, 0x380F0}));
    EXPECT_EQ(bench.device->requestsIgnored(), 0);
}

TEST(NfcAmplifierProduction, AnUpgradeStepCutShortGetsNoAnswer)
{
    ProductionBench bench;
    const FactoryFrame step = bench.frames.upgradeStep(0);
    writeInBlocks(*bench.device, step.bytes, step.bytes.size() - 4);
    EXPECT_EQ(bench.device->readMemory(5, 1)[0], NfcAmplifierDevice::kDirectionRequest);
    EXPECT_TRUE(bench.device->upgradeBlocks().empty());
}

}  // namespace
