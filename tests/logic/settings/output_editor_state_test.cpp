// The output editor's rules without a window, and what confirming it copies.

#include "logic/settings/output_editor_state.h"
#include "logic/settings/output_setup.h"
#include "settings/extras_test_device.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

Output outputWith(OutputAttenuationType type, int min, int max, int step, int value)
{
    Output out = testing::extras_device::output();
    out.att.type = type;
    out.att.min = min;
    out.att.max = max;
    out.att.step = step;
    out.att.value = value;
    return out;
}

TEST(OutputEditorState, AttenuationSliderRangeDivisionsAndDirection)
{
    struct Case {
        OutputAttenuationType type;
        int min, max, step, value;
        SliderRange slider;
    };
    using T = OutputAttenuationType;
    const Case cases[] = {
        {T::ATTEN, 0, 20, 2, 6, {0, 20, 10, 6, true}},
        {T::AMPLIF, 0, 20, 1, 6, {-20, 0, 20, -6, true}},  // right raises the gain
        {T::LEVEL, 5, 30, 5, 10, {-30, -5, 5, -10, true}},
        {T::ATTEN, 0, 20, 0, 6, {0, 20, 0, 6, true}},     // no step: continuous
        {T::ATTEN, 0, 20, 30, 6, {0, 20, 0, 6, true}},    // step past the span
        {T::ATTEN, 0, 20, 1, 35, {0, 20, 20, 20, true}},  // knob held in the range
        {T::LEVEL, 0, 30, 1, -4, {-30, 0, 30, 0, true}},
    };
    for (const Case& c : cases) {
        OutputEditorState state(outputWith(c.type, c.min, c.max, c.step, c.value));
        EXPECT_EQ(state.attenuationSlider(), c.slider)
            << jsonName(c.type) << " step " << c.step << " value " << c.value;
        EXPECT_EQ(state.working().att.value, c.value) << "showing never changes the value";
    }
}

TEST(OutputEditorState, MovingTheAttenuationTruncatesThePosition)
{
    OutputEditorState atten(outputWith(OutputAttenuationType::ATTEN, 0, 20, 1, 0));
    atten.moveAttenuation(7.9);
    EXPECT_EQ(atten.working().att.value, 7);

    OutputEditorState level(outputWith(OutputAttenuationType::LEVEL, 0, 30, 1, 0));
    level.moveAttenuation(-12.7);
    EXPECT_EQ(level.working().att.value, 12);
}

TEST(OutputEditorState, OnOffSwitchUsesMinAndMax)
{
    OutputEditorState state(outputWith(OutputAttenuationType::ONOFF, 0, 1, 1, 1));
    EXPECT_TRUE(state.attenuationIsSwitch());
    EXPECT_FALSE(state.attenuationSwitchOn());
    state.setAttenuationSwitch(true);
    EXPECT_EQ(state.working().att.value, 0);
    EXPECT_TRUE(state.attenuationSwitchOn());
    state.setAttenuationSwitch(false);
    EXPECT_EQ(state.working().att.value, 1);
}

TEST(OutputEditorState, ClearRestoresTheThreeValuesTheOutputOpenedWith)
{
    const Output original = testing::extras_device::output();
    OutputEditorState state(original);
    state.moveAttenuation(-3);
    state.moveSlope(9.5);
    state.moveVhfAttenuation(14.2);
    EXPECT_EQ(state.working().att.value, 3);
    EXPECT_EQ(state.working().slope.value, 9);
    EXPECT_EQ(state.working().attvhf.value, 14);

    state.clear();
    EXPECT_EQ(state.working().att.value, original.att.value);
    EXPECT_EQ(state.working().slope.value, original.slope.value);
    EXPECT_EQ(state.working().attvhf.value, original.attvhf.value);
}

TEST(OutputEditorState, CardsNeedSupportAndUserChange)
{
    Output out = testing::extras_device::output();
    out.slope.userChange = false;
    out.attvhf.support = false;
    OutputEditorState state(out);
    EXPECT_TRUE(state.offersAttenuation());
    EXPECT_FALSE(state.offersSlope());
    EXPECT_FALSE(state.offersVhfAttenuation());
}

TEST(OutputSetup, CopiesOnlyTheThreeValues)
{
    Output output = testing::extras_device::output();
    Output result = Output::from(output);
    result.att.value = 21;
    result.slope.value = 7;
    result.attvhf.value = 12;
    result.att.max = 99;
    result.name = "renamed";

    applyOutputSetup(output, result);

    EXPECT_EQ(output.att.value, 21);
    EXPECT_EQ(output.slope.value, 7);
    EXPECT_EQ(output.attvhf.value, 12);
    EXPECT_EQ(output.att.max, 30);
    EXPECT_EQ(output.name, "OUT");
}

}  // namespace
}  // namespace vek
