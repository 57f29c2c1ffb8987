// A WRITE is a patch of the unit's own image: with no edit the unit keeps
// every byte, an edit moves only its own bytes, and the unit's identity is
// never taken from the settings written. The units here are factory images:
// every byte the codec does not read holds a value of its own.

#include "core/models/image_patch.h"
#include "codec_test_support.h"
#include "core/models/factory_image.h"

#include <gtest/gtest.h>

#include <set>

namespace vek::testing {
namespace {

// The model with a unit's identity: releases past the new library's
// minimum, a serial, a barcode and both passwords.
VekDeviceDsp unitSettings(const std::string& model)
{
    VekDeviceDsp d = loadModel(model);
    d.info.hw = 12;
    d.info.fw = std::max(25, d.newLib.fwmin + 1);
    d.info.serial = 4321;
    d.info.barcode = "BF1000420524-X1012V";
    d.info.psw_usr = 123;
    d.info.psw_gbl = 987;
    return d;
}

struct Unit {
    VekDeviceDsp model;  // the model's description, as the program loads it
    const cfg_version* layout = nullptr;
    ByteImage image;  // what the unit holds
};

Unit factoryUnit(const std::string& name)
{
    Unit u{loadModel(name), nullptr, {}};
    u.layout = &CodecAssets::get().layout(u.model.cfgversion);
    LogCapture quiet;
    u.image = factoryImage(unitSettings(name), *u.layout, CodecAssets::get().plans, 7);
    return u;
}

// The settings a READ shows.
VekDeviceDsp readBack(const Unit& u)
{
    VekDeviceDsp shown = deepCopy(u.model);
    shown.setChannelPlans(CodecAssets::get().plans);
    LogCapture quiet;
    shown.fromBufferToDevice(&u.image, *u.layout, planOfImage(*CodecAssets::get().plans, *u.layout, u.image, shown));
    return shown;
}

ImagePatch patch(const Unit& u, const VekDeviceDsp& wanted)
{
    LogCapture quiet;
    return patchUnitImage(u.image, wanted, u.model, *u.layout, CodecAssets::get().plans);
}

class PatchOfEveryModel : public ::testing::TestWithParam<std::string> {};

TEST_P(PatchOfEveryModel, AFactoryUnitHoldsBytesOutsideTheCodecAndReadsAsItsSettings)
{
    const Unit u = factoryUnit(GetParam());
    LogCapture quiet;
    const auto own = unitOwnPositions(unitSettings(GetParam()), *u.layout, CodecAssets::get().plans);
    EXPECT_GT(own.size(), 10u) << "a realistic unit has bytes of its own";
    for (const std::size_t p : own)
        EXPECT_NE(u.image[p], 0) << "byte " << p;
    // The bytes of its own change nothing the settings show.
    VekDeviceDsp plain = unitSettings(GetParam());
    plain.setChannelPlans(CodecAssets::get().plans);
    const ByteImage encoded = encodeQuietly(plain, *u.layout, CodecAssets::get().plan(plain.extras.plans.value));
    Unit plainUnit{u.model, u.layout, encoded};
    EXPECT_EQ(readBack(u), readBack(plainUnit));
}

TEST_P(PatchOfEveryModel, AWriteWithNoEditLeavesEveryByteOfTheUnit)
{
    const Unit u = factoryUnit(GetParam());
    const ImagePatch same = patch(u, readBack(u));
    EXPECT_TRUE(same.changed.empty()) << same.changed.size() << " bytes changed, the first " << same.changed.front();
    EXPECT_EQ(same.image, u.image);

    // The same through an image of the settings shown (as the NFC road and
    // vekcfg hand them over).
    VekDeviceDsp shown = readBack(u);
    const ByteImage encoded = encodeQuietly(shown, *u.layout, CodecAssets::get().plan(shown.extras.plans.value));
    LogCapture quiet;
    const ImagePatch viaImage = patchUnitImageWith(u.image, encoded, u.model, *u.layout, CodecAssets::get().plans);
    EXPECT_EQ(viaImage.image, u.image);
}

// One output attenuation one step up: only its byte changes; every byte the
// codec does not own keeps the unit's value.
TEST_P(PatchOfEveryModel, OneSettingMovesOnlyItsOwnByte)
{
    const Unit u = factoryUnit(GetParam());
    VekDeviceDsp shown = readBack(u);
    ASSERT_FALSE(shown.outputs.empty());
    Output& out = shown.outputs.front();
    if (!out.att.support || out.att.max <= out.att.min)
        GTEST_SKIP() << "no output attenuation";
    out.att.value = out.att.value < out.att.max ? out.att.value + 1 : out.att.value - 1;
    const ImagePatch moved = patch(u, shown);
    const std::size_t position = static_cast<std::size_t>(u.layout->output.interstage);
    ASSERT_EQ(moved.changed, std::vector<std::size_t>{position});
    EXPECT_EQ(moved.image[position], out.att.value);
}

// Settings from a file of another unit (other releases, serial, barcode and
// passwords): the unit keeps its identity, byte for byte.
TEST_P(PatchOfEveryModel, TheUnitsIdentityIsNeverTakenFromTheSettings)
{
    const Unit u = factoryUnit(GetParam());
    VekDeviceDsp fromFile = readBack(u);
    fromFile.info.hw = 0;
    fromFile.info.fw = 0;
    fromFile.info.serial = 77;
    fromFile.info.barcode = "ANOTHER UNIT";
    fromFile.info.psw_usr = 0;
    fromFile.info.psw_gbl = 0;
    const ImagePatch written = patch(u, fromFile);
    EXPECT_EQ(written.image, u.image);
    for (const std::size_t p : identityPositions(*u.layout))
        EXPECT_EQ(written.image[p], u.image[p]) << "identity byte " << p;
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, PatchOfEveryModel, ::testing::ValuesIn(shippedModels()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
});

// A filter edited on a version 5 unit: only bytes of that filter's block move.
TEST(ImagePatch, AFilterEditStaysInsideItsBlock)
{
    const Unit u = factoryUnit("vek/101");
    VekDeviceDsp shown = readBack(u);
    Slot& s = shown.slots.at(5);
    s.enable = true;
    s.inNum = 1;
    s.inIndex = s.outIndex = CodecAssets::get().plan(shown.extras.plans.value).dab.index + 12;
    s.bandIndex = 1;
    const ImagePatch moved = patch(u, shown);
    ASSERT_FALSE(moved.changed.empty());
    // The filter's fields as the layout places them, shifted to filter 5.
    const cfg_css& css = u.layout->css;
    std::set<std::size_t> fields;
    const auto add = [&](int position) { fields.insert(static_cast<std::size_t>(position + 5 * css.nbytes)); };
    add(css.enabled);
    add(css.inputNbr);
    for (const std::vector<int>* list : {&css.inputFreq, &css.outputFreq, &css.bandwidth})
        for (const int p : *list)
            add(p);
    if (css.flags)
        for (const int p : *css.flags)
            add(p);
    for (const std::size_t p : moved.changed)
        EXPECT_TRUE(fields.count(p)) << "byte " << p << " is no field of filter 5";
}

TEST(ImagePatch, AUnitImageShorterThanItsLayoutIsRefused)
{
    const Unit u = factoryUnit("vek/101");
    const ByteImage cut(u.image.begin(), u.image.end() - 1);
    LogCapture quiet;
    EXPECT_THROW(patchUnitImage(cut, readBack(u), u.model, *u.layout, CodecAssets::get().plans), ImagePatchError);
}

}  // namespace
}  // namespace vek::testing
