#include "logic/settings/input_editor_state.h"

#include "editor_test_device.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::kBand;
using testing::kDab;
using testing::kUhf;

InputAttenuation attenuation(InputAttenuationType type, int min, int max, int step, int value)
{
    return InputAttenuation{true, true, type, min, max, step, 0, value};
}

TEST(InputEditorState, AttenuationSlidersRunNegatedForGainAndLevel)
{
    using T = InputAttenuationType;
    struct Case {
        InputAttenuation att;
        SliderRange expected;
    };
    const Case cases[] = {
        {attenuation(T::ATTEN, 0, 20, 1, 5), {0, 20, 20, 5, true}},
        {attenuation(T::AMPLIF, 0, 15, 1, 5), {-15, 0, 15, -5, true}},
        {attenuation(T::LEVEL, 0, 15, 2, 4), {-15, 0, 7, -4, true}},  // integer division of the steps
        {attenuation(T::VALUES4, 0, 2, 1, 1), {-2, 0, 2, -1, true}},
        {attenuation(T::ATTEN, 0, 20, 0, 5), {0, 20, 0, 5, true}},     // no step: continuous
        {attenuation(T::ATTEN, 0, 20, 1, 31), {0, 20, 20, 20, true}},  // value past max: knob at the end
    };
    auto device = testing::makeDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.att.type) + " step " + std::to_string(c.att.step));
        device->inputs[kUhf].att = c.att;
        EXPECT_EQ(InputEditorState(device->inputs[kUhf], *device).attenuationSlider(), c.expected);
    }
}

TEST(InputEditorState, MovingTheSliderTruncatesTowardZero)
{
    using T = InputAttenuationType;
    auto device = testing::makeDevice();
    device->inputs[kUhf].att = attenuation(T::ATTEN, 0, 20, 1, 5);
    InputEditorState atten(device->inputs[kUhf], *device);
    atten.moveAttenuation(7.9);
    EXPECT_EQ(atten.working().att.value, 7);

    device->inputs[kUhf].att = attenuation(T::AMPLIF, 0, 15, 2, 5);
    InputEditorState gain(device->inputs[kUhf], *device);
    gain.moveAttenuation(-4.29);  // one of 7 divisions over 15
    EXPECT_EQ(gain.working().att.value, 4);
    EXPECT_EQ(device->inputs[kUhf].att.value, 5) << "the input changes only on confirmation";
}

TEST(InputEditorState, AnOnOffAttenuationIsASwitchThatIsOffAtMax)
{
    auto device = testing::makeDevice();
    device->inputs[kUhf].att = attenuation(InputAttenuationType::ONOFF, 0, 3, 1, 2);
    InputEditorState editor(device->inputs[kUhf], *device);
    ASSERT_TRUE(editor.attenuationIsSwitch());
    EXPECT_TRUE(editor.attenuationSwitchOn()) << "neither min nor max counts as on";

    editor.setAttenuationSwitch(false);
    EXPECT_EQ(editor.working().att.value, 3);
    EXPECT_FALSE(editor.attenuationSwitchOn());
    editor.setAttenuationSwitch(true);
    EXPECT_EQ(editor.working().att.value, 0);
}

TEST(InputEditorState, ClearUndoesEveryEditOfTheScreen)
{
    auto device = testing::makeDevice();
    InputEditorState editor(device->inputs[kDab], *device);
    editor.setDc(true);
    editor.moveAttenuation(12);
    editor.moveThreshold(66.5);
    editor.setDab(true);
    ASSERT_TRUE(editor.chooseLte(2));
    EXPECT_EQ(editor.lteText(), "5G");

    editor.clear();

    const Input& w = editor.working();
    EXPECT_FALSE(w.dc.value);
    EXPECT_EQ(w.att.value, 5);
    EXPECT_EQ(w.thres.value, 55);
    EXPECT_FALSE(w.switchdab->value);
    EXPECT_EQ(editor.lteChoice(), 0);
    EXPECT_EQ(editor.lteText(), "OFF");
}

TEST(InputEditorState, RowsFollowSupportAndUserChange)
{
    auto device = testing::makeDevice();
    Input& input = device->inputs[kUhf];
    input.dc.userChange = false;
    input.thres.support = false;
    InputEditorState editor(input, *device);
    EXPECT_FALSE(editor.offersDc());
    EXPECT_TRUE(editor.offersAttenuation());
    EXPECT_FALSE(editor.offersThreshold());
    EXPECT_TRUE(editor.offersLte());
    EXPECT_FALSE(editor.offersDabSwitch()) << "no switch record";
    EXPECT_TRUE(editor.offersFilters());

    EXPECT_TRUE(InputEditorState(device->inputs[kDab], *device).offersDabSwitch());
    device->inputs[kDab].switchdab->support = false;
    EXPECT_FALSE(InputEditorState(device->inputs[kDab], *device).offersDabSwitch());
    EXPECT_FALSE(InputEditorState(device->inputs[kBand], *device).offersFilters());
}

TEST(InputEditorState, AnLteChoiceOutsideTheMenuIsRefused)
{
    auto device = testing::makeDevice();
    device->inputs[kUhf].lte.value = 7;
    InputEditorState editor(device->inputs[kUhf], *device);
    EXPECT_EQ(editor.lteText(), "?");
    EXPECT_FALSE(editor.chooseLte(3));
    EXPECT_FALSE(editor.chooseLte(-1));
    EXPECT_EQ(editor.lteChoice(), 7);
}

}  // namespace
}  // namespace vek
