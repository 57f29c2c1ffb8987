// Virtual amplifiers built from the shipped model descriptions.

#include "../../core/test_support.h"

#include "core/flavor/custom_defaults.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vek;
using namespace vek::sim;

TEST(VirtualAmplifierFactory, EveryUsbModelStartsFromItsEncodedDefaultsWithPlausibleReleases)
{
    LogCapture quiet;
    const auto& assets = vek::testing::sourceAssets();
    const auto amplifiers = makeVirtualAmplifiersForCatalogue(assets, VekUsbDefaults());
    ASSERT_FALSE(amplifiers.empty());
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
    for (const auto& amplifier : amplifiers) {
        SCOPED_TRACE("model " + std::to_string(amplifier->productId()));
        const auto description =
            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(amplifier->productId()), VekUsbDefaults());
        ASSERT_TRUE(description);
        const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
        const ByteImage image = amplifier->image();
        ASSERT_EQ(image.size(), 577u);
        EXPECT_EQ(image[static_cast<std::size_t>(layout.start)], 0x79);
        EXPECT_EQ(image.back(), 0x79);
        EXPECT_GE(layout.getRelHW(image), 10);
        EXPECT_GE(layout.getRelFW(image), 10);
        if (description->newLib.support) {
            EXPECT_GT(layout.getRelFW(image), description->newLib.fwmin);
        }
        const int expectedPin = amplifier->productId() == kProtectedSimulatedModel ? kProtectedSimulatedPin : 0;
        EXPECT_EQ(description->getPswUsrOnly(layout, image), expectedPin) << "only model 101 is protected";
        EXPECT_EQ(layout.getSerial(image), 1000 + amplifier->productId());
    }
    EXPECT_TRUE(std::any_of(amplifiers.begin(), amplifiers.end(),
                            [](const auto& a) { return a->productId() == kProtectedSimulatedModel; }));
}

TEST(VirtualAmplifierFactory, IdentityChoicesReachTheImage)
{
    LogCapture quiet;
    const auto& assets = vek::testing::sourceAssets();
    VirtualAmplifierIdentity identity;
    identity.userPassword = 123;
    identity.globalPassword = 987;
    identity.serial = 4321;
    const auto amplifier = makeVirtualAmplifier(assets, VekUsbDefaults(), 101, identity);
    const auto description = VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(101), VekUsbDefaults());
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
    const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
    EXPECT_EQ(description->getPswUsrOnly(layout, amplifier->image()), 123);
    EXPECT_EQ(description->getPswGblOnly(layout, amplifier->image()), 987);
    EXPECT_EQ(layout.getSerial(amplifier->image()), 4321);
}

TEST(VirtualAmplifierFactory, ModelsThatCannotBeBuiltAreRefusedPlainly)
{
    LogCapture quiet;
    EXPECT_THROW(makeVirtualAmplifier(vek::testing::sourceAssets(), VekUsbDefaults(), 9999), VirtualAmplifierError);
    EXPECT_THROW(makeVirtualAmplifier(101, UsbBytes(576, 0)), VirtualAmplifierError);
}
