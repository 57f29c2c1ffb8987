// Nothing outside the model's limits is ever encoded, whatever road the
// description took: the limits come from the model's own description, values
// outside them are listed by name, a load clamps them and says which, and a
// description of another shape is refused.

#include "core/models/description_limits.h"
#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::testing {
namespace {

std::size_t planCount()
{
    return CodecAssets::get().plans->plans.size();
}

std::vector<LimitViolation> violationsOf(const VekDeviceDsp& d, const VekDeviceDsp& model)
{
    return limitViolations(d, model, CodecAssets::get().layout(model.cfgversion), CodecAssets::get().plan(0),
                           planCount());
}

TEST(DescriptionLimits, EveryShippedDescriptionKeepsItsOwnLimits)
{
    for (const std::string& model : shippedModels()) {
        const VekDeviceDsp d = loadModel(model);
        for (int p = 0; p < static_cast<int>(planCount()); ++p)
            EXPECT_EQ(listProblems(limitViolations(d, d, CodecAssets::get().layout(d.cfgversion),
                                                   CodecAssets::get().plan(p), planCount())),
                      "")
                << model << " plan " << p;
        EXPECT_TRUE(shapeProblems(d, d).empty()) << model;
    }
}

struct OutOfRange {
    const char* what;
    std::function<void(VekDeviceDsp&)> change;
    const char* reported;  // the violation's text, or its start
};

const OutOfRange kOutOfRange[] = {
    {"attenuation 276", [](VekDeviceDsp& d) { d.inputs[0].att.value = 276; },
     "input 0 VHF/UHF: attenuation 276 (allowed 0..20)"},
    {"negative attenuation", [](VekDeviceDsp& d) { d.inputs[1].att.value = -88; },
     "input 1 UHF1: attenuation -88 (allowed 0..20)"},
    {"threshold 1000", [](VekDeviceDsp& d) { d.inputs[0].thres.value = 1000; },
     "input 0 VHF/UHF: threshold 1000 (allowed 40..70)"},
    {"level shift 17", [](VekDeviceDsp& d) { d.slots[3].flags->levshift.value = 17; }, "filter 3: level shift 17"},
    {"user password 65659", [](VekDeviceDsp& d) { d.info.psw_usr = 65659; }, "user password 65659 (allowed 0..65535)"},
    {"serial 65536", [](VekDeviceDsp& d) { d.info.serial = 65536; }, "serial number 65536 (allowed 0..65535)"},
    {"hardware release 256", [](VekDeviceDsp& d) { d.info.hw = 256; }, "hardware release 256"},
    {"output slope", [](VekDeviceDsp& d) { d.outputs[0].slope.value = d.outputs[0].slope.max + 1; }, "output 0 "},
    {"channel plan 3", [](VekDeviceDsp& d) { d.extras.plans.value = 3; }, "channel plan 3 (allowed 0..2)"},
    {"filter shape", [](VekDeviceDsp& d) { d.extras.fir.value = 2; }, "filter shape 2 (allowed 0..1)"},
    {"filter input", [](VekDeviceDsp& d) { d.slots[0].inNum = 8; }, "filter 0: input 8 (allowed 0..7)"},
    {"filter channel", [](VekDeviceDsp& d) { d.slots[0].inIndex = 200; }, "filter 0: input channel 200"},
    {"filter width", [](VekDeviceDsp& d) { d.slots[0].bandIndex = 4; }, "filter 0: width 4 (allowed 0..3)"},
    {"LTE option", [](VekDeviceDsp& d) { d.inputs[0].lte.value = 3; }, "input 0 VHF/UHF: LTE filter 3"},
    {"barcode of 25 characters", [](VekDeviceDsp& d) { d.info.barcode = std::string(25, 'B'); },
     "barcode: length 25 (allowed 0..19)"},
    {"barcode character beyond a byte", [](VekDeviceDsp& d) { d.info.barcode = "AB\u20AC"; },
     "barcode: character 3 8364"},
};

TEST(DescriptionLimits, ValuesOutsideTheModelAreListedByName)
{
    const VekDeviceDsp model = loadModel("vek/101");
    for (const OutOfRange& c : kOutOfRange) {
        SCOPED_TRACE(c.what);
        VekDeviceDsp d = deepCopy(model);
        c.change(d);
        const auto found = violationsOf(d, model);
        ASSERT_EQ(found.size(), 1u) << listProblems(found);
        EXPECT_EQ(found[0].text().rfind(c.reported, 0), 0u) << found[0].text();
    }
}

// The encoder refuses such a description instead of storing the low byte
// (276 as 20, a serial of 65536 as 0) and names every value in one message.
TEST(DescriptionLimits, EncodingRefusesEveryOutOfRangeValue)
{
    const VekDeviceDsp model = loadModel("vek/101");
    const cfg_version& layout = CodecAssets::get().layout(model.cfgversion);
    for (const OutOfRange& c : kOutOfRange) {
        SCOPED_TRACE(c.what);
        VekDeviceDsp d = deepCopy(model);
        d.setChannelPlans(CodecAssets::get().plans);
        c.change(d);
        try {
            encodeQuietly(d, layout, CodecAssets::get().plan(0));
            ADD_FAILURE() << "encoded";
        } catch (const CodecError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reported), std::string::npos) << e.what();
        }
    }
}

// Limits come from the model, not from the description: a description that
// widens its own range along with its value is still refused.
TEST(DescriptionLimits, RangesCarriedByTheDescriptionDoNotCount)
{
    const VekDeviceDsp model = loadModel("vek/101");
    VekDeviceDsp d = deepCopy(model);
    d.inputs[0].att.max = 300;
    d.inputs[0].att.value = 276;
    EXPECT_EQ(listProblems(violationsOf(d, model)), "- input 0 VHF/UHF: attenuation 276 (allowed 0..20)");
}

TEST(DescriptionLimits, ClampingBringsValuesIntoRangeAndListsThem)
{
    const VekDeviceDsp model = loadModel("vek/101");
    VekDeviceDsp d = deepCopy(model);
    d.inputs[0].att.value = 276;
    d.inputs[2].thres.value = 12;
    d.slots[5].bandIndex = 9;
    d.slots[5].flags->levshift.value = -4;
    const auto changed =
        clampToLimits(d, model, CodecAssets::get().layout(model.cfgversion), CodecAssets::get().plan(0), planCount());
    EXPECT_EQ(changed.size(), 4u) << listProblems(changed);
    EXPECT_EQ(d.inputs[0].att.value, 20);
    EXPECT_EQ(d.inputs[2].thres.value, 40);
    EXPECT_EQ(d.slots[5].bandIndex, 3);
    EXPECT_EQ(d.slots[5].flags->levshift.value, model.slots[5].flags->levshift.min);
    EXPECT_TRUE(violationsOf(d, model).empty());
}

// An image whose plan byte names no plan is read with the first plan (as
// every user of the number takes it); a load that clamps the number must put
// it there, not on the last plan, or every filter read as a channel of the
// first plan is written back as a channel of another plan, on another
// frequency (or refused, where the other plan has fewer channels).
TEST(DescriptionLimits, APlanNumberOutsideTheTableClampsToTheFirstPlanAndTheFiltersKeepTheirFrequencies)
{
    const CodecAssets& assets = CodecAssets::get();
    for (const char* key : {"vek/101", "vek/102", "vek/103"}) {
        SCOPED_TRACE(key);
        const VekDeviceDsp model = loadModel(key);
        const cfg_version& layout = assets.layout(model.cfgversion);
        ASSERT_TRUE(layout.chplan);
        VekDeviceDsp sent = deepCopy(model);
        sent.setChannelPlans(assets.plans);
        const Plan& first = assets.plan(0);
        // The last UHF channel of the first plan, which the last plan lacks.
        ASSERT_GT(first.uhf.upper, assets.plans->plans.back().uhf.upper);
        sent.slots[3].enable = true;
        sent.slots[3].inIndex = sent.slots[3].outIndex = first.uhf.upper;
        ByteImage image = encodeQuietly(sent, layout, first);
        image[static_cast<std::size_t>(*layout.chplan)] = 200;

        VekDeviceDsp loaded = deepCopy(model);
        const Plan& readWith = planOfImage(*assets.plans, layout, image, loaded);
        EXPECT_EQ(&readWith, &first);
        decodeQuietly(loaded, image, layout, readWith);
        const auto changed = clampToLimits(loaded, model, layout, readWith, planCount());
        EXPECT_EQ(listProblems(changed), "- channel plan 200 (allowed 0..2)");
        EXPECT_EQ(loaded.extras.plans.value, 0);
        EXPECT_EQ(loaded.slots[3].inIndex, first.uhf.upper);

        const ByteImage written = encodeQuietly(loaded, layout, assets.plans->getPlan(loaded.extras.plans.value));
        const int c = 3 * layout.css.nbytes;
        for (const auto* field : {&layout.css.inputFreq, &layout.css.outputFreq, &layout.css.bandwidth})
            for (const int position : *field)
                EXPECT_EQ(written.at(at(position, 0) + c), image.at(at(position, 0) + c)) << "byte " << position + c;
        EXPECT_EQ(written.at(at(*layout.chplan)), 0);
    }
}

// A barcode read from a device shows the field's last (0) byte as a blank:
// it is not a character too many.
TEST(DescriptionLimits, BarcodeReadFromADeviceIsAccepted)
{
    const VekDeviceDsp model = loadModel("vek/101");
    VekDeviceDsp d = deepCopy(model);
    d.info.barcode = std::string(19, 'A') + " ";
    EXPECT_TRUE(violationsOf(d, model).empty());
}

TEST(DescriptionShape, AnotherShapeIsRefusedWithTheReason)
{
    struct Case {
        const char* what;
        std::function<void(VekDeviceDsp&)> change;
        const char* reported;
    };
    const Case cases[] = {
        {"an input missing", [](VekDeviceDsp& d) { d.inputs.erase(d.inputs.begin() + 2); },
         "it lists 7 inputs; VX-11 USB (101) has 8"},
        {"inputs swapped", [](VekDeviceDsp& d) { std::swap(d.inputs[1], d.inputs[2]); }, "input 1 is \"UHF2\""},
        {"a filter missing", [](VekDeviceDsp& d) { d.slots.pop_back(); }, "it lists 19 filters"},
        {"an output added", [](VekDeviceDsp& d) { d.outputs.push_back(d.outputs[0]); }, "it lists 2 outputs"},
        {"another layout", [](VekDeviceDsp& d) { d.cfgversion = "versione3"; },
         "image layout \"versione3\"; VX-11 USB (101) uses"},
        {"another model", [](VekDeviceDsp& d) { d.deviceId = 102; }, "describes model 102, not VX-11 USB (101)"},
        {"another frequency offset", [](VekDeviceDsp& d) { d.freqOffset = 250; }, "frequency offset"},
        {"other widths", [](VekDeviceDsp& d) { d.slotAvailableBands.push_back(5); }, "filter widths"},
    };
    const VekDeviceDsp model = loadModel("vek/101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VekDeviceDsp d = deepCopy(model);
        c.change(d);
        const std::string problems = listProblems(shapeProblems(d, model));
        EXPECT_NE(problems.find(c.reported), std::string::npos) << problems;
    }
}

}  // namespace
}  // namespace vek::testing
