#include "core/files/config_file_model.h"

#include "../models/codec_test_support.h"
#include "core/flavor/custom_defaults.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;

namespace {

ByteImage imageOf(const std::string& model)
{
    VekDeviceDsp d = loadModel(model);
    LogCapture quiet;
    return d.fromDeviceToBuffer(CodecAssets::get().layout(d.cfgversion), CodecAssets::get().plan(0));
}

std::vector<int> idsOf(const ByteImage& image, const CustomDefaults& flavor)
{
    LogCapture quiet;
    std::vector<int> ids;
    for (const auto& record : modelsOfConfigFile(image, sourceAssets(), flavor))
        ids.push_back(record->deviceId);
    return ids;
}

}  // namespace

TEST(ConfigFileModel, AFileBelongsToTheOneModelWhoseBytesItCarries)
{
    // 101 and 1010 share a layout and differ by ten in their id: each file
    // is its own model's only.
    EXPECT_EQ(idsOf(imageOf("vek/101"), VekUsbDefaults()), std::vector<int>{101});
    EXPECT_EQ(idsOf(imageOf("vek/1010"), VekUsbDefaults()), std::vector<int>{1010});
    EXPECT_EQ(idsOf(imageOf("vek/12"), VekUsbDefaults()), std::vector<int>{12});
    EXPECT_EQ(idsOf(imageOf("dummy/40"), DummyDefaults()), std::vector<int>{40});
}

TEST(ConfigFileModel, AFileOfNoModelOfTheCatalogueHasNone)
{
    EXPECT_TRUE(idsOf(ByteImage(577, 0x5A), VekUsbDefaults()).empty());
    EXPECT_TRUE(idsOf(ByteImage{}, VekUsbDefaults()).empty());
    // A model of the other catalogue.
    EXPECT_TRUE(idsOf(imageOf("dummy/40"), VekUsbDefaults()).empty());
}
