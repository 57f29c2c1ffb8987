// Images, layouts and descriptions the codec cannot work with: each ends with
// a CodecError that says what is wrong, and the description is left as it was.

#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::testing {
namespace {

using Spoil = std::function<void(VekDeviceDsp&, cfg_version&, ByteImage&)>;

struct BadCase {
    const char* name;
    const char* model;
    Spoil spoil;
    const char* messagePart;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const CodecError& e) {
        return e.what();
    }
    return "(no CodecError)";
}

class DecodeRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(DecodeRefuses, WithAClearErrorAndTheDescriptionUntouched)
{
    const BadCase& c = GetParam();
    VekDeviceDsp source = loadModel(c.model);
    cfg_version layout = CodecAssets::get().layout(source.cfgversion);
    const Plan& plan = CodecAssets::get().plan(0);
    source.info.hw = 42;
    if (source.slots[0].flags)
        source.slots[0].flags->levshift.value = 3;
    ByteImage image = encodeQuietly(source, layout, plan);

    VekDeviceDsp target = loadModel(c.model);
    c.spoil(target, layout, image);
    const std::string before = target.toJson().dump();
    const auto flagsBefore = target.slots.empty() ? nullptr : target.slots[0].flags;

    LogCapture quiet;
    const std::string message = errorOf([&] { target.fromBufferToDevice(&image, layout, plan); });
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    EXPECT_EQ(target.toJson().dump(), before);
    if (flagsBefore) {
        EXPECT_EQ(target.slots[0].flags, flagsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codec, DecodeRefuses,
    ::testing::Values(
        BadCase{"ImageOneByteShort", "vek/101", [](auto&, auto&, auto& img) { img.pop_back(); }, "too short"},
        BadCase{"EmptyImage", "vek/103", [](auto&, auto&, auto& img) { img.clear(); }, "too short"},
        BadCase{"OutputPositionOutsideImage", "vek/101", [](auto&, auto& l, auto&) { l.output.interstage = 5000; },
                "output[0].interstage at position 5000"},
        BadCase{"SlotGroupRunsPastTheImage", "vek/102", [](auto&, auto& l, auto&) { l.css.nbytes = 40; },
                "outside the image"},
        BadCase{"EmptyFrequencyPositions", "vek/101", [](auto&, auto& l, auto&) { l.css.inputFreq.clear(); },
                "inputFreq has no byte positions"},
        BadCase{"FrequencyRangeTooShort", "vek/101", [](auto&, auto& l, auto&) { l.css.inputFreq.resize(2); },
                "too few for a 32-bit value"},
        BadCase{"Version2BandwidthOfOneByte", "vek/103", [](auto&, auto& l, auto&) { l.css.bandwidth.resize(1); },
                "too few for a 16-bit value"},
        BadCase{"EmptyChannelPositionsVersion3", "vek/102", [](auto&, auto& l, auto&) { l.css.outputFreq.clear(); },
                "no byte positions"},
        BadCase{"SinglePasswordPosition", "vek/101", [](auto&, auto& l, auto&) { l.pswUser.resize(1); },
                "pswUser needs two byte positions"},
        BadCase{"TooFewInputs", "vek/101", [](auto& d, auto&, auto&) { d.inputs.resize(3); }, "3 inputs"},
        BadCase{"TooFewOutputs", "vek/102", [](auto& d, auto&, auto&) { d.outputs.resize(1); }, "1 outputs"},
        BadCase{"TooFewSlots", "vek/101", [](auto& d, auto&, auto&) { d.slots.resize(19); }, "19 filters"},
        BadCase{"DabInputWithoutDabBlock", "vek/101", [](auto&, auto& l, auto&) { l.dab.reset(); }, "dab block"},
        BadCase{"DabInputWithoutSwitchRecord", "vek/101", [](auto& d, auto&, auto&) { d.inputs[7].switchdab.reset(); },
                "switchdab"},
        BadCase{"AuxInputWithoutAuxBlock", "vek/102", [](auto&, auto& l, auto&) { l.aux.reset(); }, "aux block"},
        BadCase{"Version5WithoutGlobalThreshold", "vek/101", [](auto&, auto& l, auto&) { l.gthres.reset(); }, "gthres"},
        BadCase{"Version5WithoutFlagPositions", "vek/101", [](auto&, auto& l, auto&) { l.css.flags.reset(); },
                "css.flags"},
        BadCase{"InputGroupWithoutCount", "vek/101", [](auto&, auto& l, auto&) { l.inputs.nelements.reset(); },
                "inputs.nelements"}),
    [](const auto& info) { return std::string(info.param.name); });

class EncodeRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(EncodeRefuses, WithAClearErrorAndTheDescriptionUntouched)
{
    const BadCase& c = GetParam();
    VekDeviceDsp device = loadModel(c.model);
    cfg_version layout = CodecAssets::get().layout(device.cfgversion);
    ByteImage unused;
    c.spoil(device, layout, unused);
    device.inputs.front().type = InputType::UHF;  // a version 5 write would change it
    const std::string before = device.toJson().dump();

    LogCapture quiet;
    const std::string message = errorOf([&] { (void)device.fromDeviceToBuffer(layout, CodecAssets::get().plan(0)); });
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    EXPECT_EQ(device.toJson().dump(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Codec, EncodeRefuses,
    ::testing::Values(
        BadCase{"UnknownLayout", "vek/101", [](auto&, auto& l, auto&) { l.name = "versione9"; }, "versione9"},
        BadCase{"OutputPositionOutsideImage", "vek/101", [](auto&, auto& l, auto&) { l.output.slope = 900; },
                "output.slope at position 900"},
        BadCase{"ExtrasPositionOutsideImage", "vek/102", [](auto&, auto& l, auto&) { l.monitor = -1; },
                "monitor at position -1"},
        BadCase{"SerialPositionOutsideImage", "vek/103",
                [](auto&, auto& l, auto&) {
                    l.serialNbr = {14, 600};
                },
                "serialNbr at position 600"},
        BadCase{"EmptyChannelPositionsVersion3", "vek/102", [](auto&, auto& l, auto&) { l.css.inputFreq.clear(); },
                "no byte positions"},
        BadCase{"EmptyFrequencyPositionsVersion2", "vek/103", [](auto&, auto& l, auto&) { l.css.outputFreq.clear(); },
                "outputFreq has no byte positions"},
        BadCase{"TooFewInputs", "vek/101", [](auto& d, auto&, auto&) { d.inputs.resize(4); }, "4 inputs"},
        BadCase{"TooFewOutputs", "vek/102", [](auto& d, auto&, auto&) { d.outputs.resize(1); }, "1 outputs"},
        BadCase{"TooFewSlots", "vek/103", [](auto& d, auto&, auto&) { d.slots.resize(3); }, "3 filters"},
        BadCase{"FilterFedByNoInputVersion2", "vek/103", [](auto& d, auto&, auto&) { d.slots[2].inNum = 9; },
                "filter 2: input 9 (allowed 0..4)"},
        BadCase{"Version3WithoutAgcPower", "vek/102", [](auto&, auto& l, auto&) { l.css.agcPower.reset(); },
                "agcPower"},
        BadCase{"Version5WithoutFrequencyOffset", "vek/101", [](auto& d, auto&, auto&) { d.freqOffset.reset(); },
                "freqOffset"},
        BadCase{"Version5FilterWithoutFlags", "vek/101", [](auto& d, auto&, auto&) { d.slots[4].flags.reset(); },
                "filter 4 has no shift flags"},
        BadCase{"Version5WithoutFlagPositions", "vek/101", [](auto&, auto& l, auto&) { l.css.flags.reset(); },
                "css.flags"}),
    [](const auto& info) { return std::string(info.param.name); });

// The per-input and per-block steps of a write log their failure and go on:
// the rest of the image is still written.
TEST(CodecEncodeGuardedSteps, GoOnAfterAFailedStep)
{
    struct Case {
        const char* what;
        const char* model;
        Spoil spoil;
    };
    const Case cases[] = {
        {"input threshold", "vek/102", [](auto&, auto& l, auto&) { l.inputs.thres.reset(); }},
        {"aux block", "vek/102", [](auto&, auto& l, auto&) { l.aux.reset(); }},
        {"dab use", "vek/101", [](auto&, auto& l, auto&) { l.usedDAB.reset(); }},
        {"fm threshold", "vek/103", [](auto&, auto& l, auto&) { l.bifm.thres.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VekDeviceDsp device = loadModel(c.model);
        cfg_version layout = CodecAssets::get().layout(device.cfgversion);
        ByteImage unused;
        c.spoil(device, layout, unused);
        LogCapture quiet;
        const ByteImage image = device.fromDeviceToBuffer(layout, CodecAssets::get().plan(0));
        ASSERT_EQ(image.size(), layout.imageSize());
        EXPECT_EQ(image[at(layout.end)], 0x79);
        EXPECT_EQ(image[at(layout.output.interstage)], device.outputs[0].att.value & 0xFF);
    }
}

TEST(CodecDecode, AbsentImageChangesNothing)
{
    VekDeviceDsp d = loadModel("vek/101");
    const std::string before = d.toJson().dump();
    LogCapture quiet;
    d.fromBufferToDevice(nullptr, CodecAssets::get().layout("versione5"), CodecAssets::get().plan(0));
    EXPECT_EQ(d.toJson().dump(), before);
}

// An image of a generation this program does not know: what does not depend
// on the generation is read, filters get only their input.
TEST(CodecDecode, UnknownGenerationDecodesOnlyTheCommonPart)
{
    VekDeviceDsp source = loadModel("vek/102");
    const cfg_version& v3 = CodecAssets::get().layout("versione3");
    source.info.hw = 33;
    source.outputs[0].att.value = 7;
    source.slots[0].inNum = 2;
    source.slots[0].inIndex = source.slots[0].outIndex = 40;
    const ByteImage image = encodeQuietly(source, v3, CodecAssets::get().plan(0));

    cfg_version unknown = v3;
    unknown.name = "versione7";
    VekDeviceDsp d = loadModel("vek/102");
    const Slot slotBefore = d.slots[0];
    LogCapture quiet;
    d.fromBufferToDevice(&image, unknown, CodecAssets::get().plan(0));
    EXPECT_EQ(d.info.hw, 33);
    EXPECT_EQ(d.outputs[0].att.value, 7);
    EXPECT_EQ(d.slots[0].inNum, 2);
    EXPECT_EQ(d.slots[0].inIndex, slotBefore.inIndex);
    EXPECT_EQ(d.slots[0].enable, slotBefore.enable);
}

// A filter whose input byte names no input keeps its description values.
TEST(CodecDecode, FilterNamingNoInputIsSkipped)
{
    VekDeviceDsp source = loadModel("vek/101");
    const cfg_version& layout = CodecAssets::get().layout("versione5");
    ByteImage image = encodeQuietly(source, layout, CodecAssets::get().plan(0));
    image[at(layout.css.inputNbr, 1, layout.css.nbytes)] = 8;  // the model has inputs 0..7
    VekDeviceDsp d = loadModel("vek/101");
    const Json before = d.slots[1].toJson();
    decodeQuietly(d, image, layout, CodecAssets::get().plan(0));
    EXPECT_EQ(d.slots[1].toJson(), before);
}

// A successful read keeps the flag records that editors' copies share.
TEST(CodecDecode, SharedFlagRecordsStayShared)
{
    VekDeviceDsp source = loadModel("vek/101");
    source.slots[0].flags->levshift.value = 9;
    const cfg_version& layout = CodecAssets::get().layout("versione5");
    const ByteImage image = encodeQuietly(source, layout, CodecAssets::get().plan(0));

    VekDeviceDsp d = loadModel("vek/101");
    const Slot editorCopy = Slot::from(d.slots[0]);
    decodeQuietly(d, image, layout, CodecAssets::get().plan(0));
    EXPECT_EQ(d.slots[0].flags, editorCopy.flags);
    EXPECT_EQ(editorCopy.flags->levshift.value, 9);
}

}  // namespace
}  // namespace vek::testing
