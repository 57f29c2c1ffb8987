// A file of the right length is not yet a configuration of the right model:
// the markers and the model byte decide, and the reason is told.

#include "core/models/image_identity.h"
#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace vek::testing {
namespace {

ByteImage imageOf(const std::string& model)
{
    VekDeviceDsp d = loadModel(model);
    const cfg_version& layout = CodecAssets::get().layout(d.cfgversion);
    return encodeQuietly(d, layout, CodecAssets::get().plan(0));
}

// The models of an old and new library pair run different firmware: an
// image of one is never taken for the other, both ways.
TEST(ImageIdentity, AModelByteNamesOneModelExactly)
{
    struct Case {
        int byte;
        int model;
        bool matches;
    };
    const Case cases[] = {
        {101, 101, true},      {1010 & 0xFF, 1010, true},
        {101, 1010, false},    {1010 & 0xFF, 101, false},
        {102, 101, false},     {4, 40, false},
        {40, 4, false},        {4, 4, true},
        {7, 70, false},        {70, 7, false},
        {0, 101, false},       {103, 102, false},
        {12 & 0xFF, 12, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelByteMatches(c.byte, c.model), c.matches) << "byte " << c.byte << " model " << c.model;
}

TEST(ImageIdentity, AnImageOfTheOtherModelOfAPairIsRefusedBothWays)
{
    for (const auto& [from, to] : {std::pair<const char*, int>{"vek/101", 1010},
                                   {"vek/1010", 101},
                                   {"dummy/4", 40},
                                   {"dummy/40", 4},
                                   {"dummy/7", 70},
                                   {"dummy/70", 7}}) {
        const VekDeviceDsp d = loadModel(from);
        const cfg_version& layout = CodecAssets::get().layout(d.cfgversion);
        const auto why = imageMismatch(imageOf(from), layout, to);
        ASSERT_TRUE(why.has_value()) << from << " as " << to;
        EXPECT_NE(why->find("another model"), std::string::npos) << *why;
    }
}

// The layout byte names the generation the image was laid out for.
TEST(ImageIdentity, AnImageOfAnotherLayoutGenerationIsRefused)
{
    const cfg_version& layout = CodecAssets::get().layout("versione5");
    ByteImage image = imageOf("vek/101");
    ASSERT_EQ(image[at(layout.cfgver)], layout.index);
    image[at(layout.cfgver)] = 3;
    const auto why = imageMismatch(image, layout, 101);
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("layout byte 3"), std::string::npos) << *why;
}

TEST(ImageIdentity, EveryShippedModelAcceptsItsOwnImage)
{
    for (const std::string& model : shippedModels()) {
        const VekDeviceDsp d = loadModel(model);
        const cfg_version& layout = CodecAssets::get().layout(d.cfgversion);
        EXPECT_EQ(imageMismatch(imageOf(model), layout, d.deviceId), std::nullopt) << model;
    }
}

TEST(ImageIdentity, RefusedImagesSayWhy)
{
    const cfg_version& layout = CodecAssets::get().layout("versione5");
    const ByteImage own = imageOf("vek/101");

    ByteImage noStart = own;
    noStart[at(layout.start)] = 0x00;
    ByteImage noEnd = own;
    noEnd[at(layout.end)] = 0x78;
    ByteImage otherModel = own;
    otherModel[at(*layout.model)] = 102;
    ByteImage random(layout.imageSize());
    std::mt19937 gen(577);
    for (auto& b : random)
        b = static_cast<std::uint8_t>(gen());
    const ByteImage shortImage(own.begin(), own.end() - 1);

    const std::pair<const ByteImage*, const char*> cases[] = {
        {&noStart, "does not start"},      {&noEnd, "does not end"},   {&otherModel, "model byte 102"},
        {&random, "configuration marker"}, {&shortImage, "576 bytes"},
    };
    for (const auto& [image, reason] : cases) {
        const auto why = imageMismatch(*image, layout, 101);
        ASSERT_TRUE(why.has_value()) << reason;
        EXPECT_NE(why->find(reason), std::string::npos) << *why;
    }
    // A layout made in code with its start marker past its end (the loader
    // refuses such a table) is reported, not read past the image with.
    cfg_version startOutside = layout;
    startOutside.start = layout.end + 300;
    const auto why = imageMismatch(own, startOutside, 101);
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("outside the image"), std::string::npos) << *why;

    // A USB read brings whole packets: bytes past the image do not count.
    ByteImage packets = own;
    packets.resize(640, 0xEE);
    EXPECT_EQ(imageMismatch(packets, layout, 101), std::nullopt);
}

}  // namespace
}  // namespace vek::testing
