#include "logic/settings/slot_editor_state.h"

#include "core/log_lines.h"
#include "editor_test_device.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::kDab;
using testing::kUhf;
using testing::kVhf;
using testing::kVhfUhf;

constexpr int kDabIndex = 8;

class SlotEditorStateTest : public ::testing::Test {
protected:
    std::shared_ptr<VekDeviceDsp> device = testing::makeDevice();
    const Plan& plan() const { return *device->currentPlan(); }
    SlotEditorState editorFor(int slot) { return SlotEditorState(device->slots[slot], *device, plan()); }
};

TEST_F(SlotEditorStateTest, SwitchingOnPlacesTheFilterAfterTheHighestChannelInUse)
{
    device->slots[2].inNum = kUhf;
    SlotEditorState editor = editorFor(2);
    ASSERT_FALSE(editor.settingsShown());

    ASSERT_TRUE(editor.setEnabled(true));

    EXPECT_TRUE(editor.settingsShown());
    EXPECT_TRUE(editor.working().enable);
    EXPECT_EQ(editor.working().inIndex, 21);  // filter 0 sends out on 20
    EXPECT_EQ(editor.working().outIndex, 21);
    EXPECT_FALSE(device->slots[2].enable) << "the bank changes only on confirmation";
}

TEST_F(SlotEditorStateTest, SwitchingOnWithoutChannelPlansChangesNothing)
{
    device->setChannelPlans(nullptr);
    const Plan plan = testing::europePlan();
    SlotEditorState editor(device->slots[2], *device, plan);

    EXPECT_FALSE(editor.setEnabled(true));

    EXPECT_FALSE(editor.working().enable);
    EXPECT_FALSE(editor.settingsShown());
}

TEST_F(SlotEditorStateTest, SwitchingOffResetsTheSharedShiftsAtOnceAndClearDoesNotUndoIt)
{
    Flags& bankFlags = *device->slots[0].flags;
    bankFlags.bwshift.value = 4;
    bankFlags.fshift.value = 1;
    bankFlags.levshift.value = 12;
    SlotEditorState editor = editorFor(0);

    ASSERT_TRUE(editor.setEnabled(false));
    EXPECT_FALSE(editor.settingsShown());
    // The bank slot itself is still enabled, but its shifts are back to zero:
    // leaving the editor without a result keeps them so.
    EXPECT_TRUE(device->slots[0].enable);
    EXPECT_EQ(bankFlags.bwshift.value, 2);
    EXPECT_EQ(bankFlags.fshift.value, 8);
    EXPECT_EQ(bankFlags.levshift.value, 7);

    editor.clear();
    EXPECT_TRUE(editor.working().enable);
    EXPECT_FALSE(editor.settingsShown()) << "CLEAR leaves the rows as they are";
    EXPECT_EQ(bankFlags.levshift.value, 7);
}

TEST_F(SlotEditorStateTest, ClearRestoresTheChannelsAsTheyWereWhenTheEditorOpened)
{
    SlotEditorState editor = editorFor(0);
    editor.chooseInput("VHF/UHF");
    editor.moveInputChannel(30);
    editor.moveWidth(2);

    editor.clear();

    EXPECT_EQ(editor.working().inNum, kUhf);
    EXPECT_EQ(editor.working().inIndex, 20);
    EXPECT_EQ(editor.working().outIndex, 20);
    EXPECT_EQ(editor.working().bandIndex, 0);
}

TEST_F(SlotEditorStateTest, ChoosingAnotherInputClampsTheChannelIntoItsRange)
{
    struct Case {
        int channel;
        const char* input;
        bool dabSwitchOn;
        int expected;
    };
    const Case cases[] = {
        {30, "VHF", false, 8},       // UHF channel onto a VHF input: one past the VHF range
        {3, "UHF1", false, 9},       // VHF channel onto a UHF input
        {3, "VHF/UHF", false, 3},    // within range: kept
        {3, "VHF/UHF", true, 9},     // DAB switch on: the VHF band is the DAB input's
        {57, "VHF/UHF", false, 57},  // the last UHF channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " from " + std::to_string(c.channel));
        device->inputs[kDab].switchdab->value = c.dabSwitchOn;
        device->slots[0].inIndex = c.channel;
        device->slots[0].outIndex = 44;
        SlotEditorState editor = editorFor(0);

        ASSERT_TRUE(editor.chooseInput(c.input));

        EXPECT_EQ(editor.working().inNum, device->getInputIdFromName(c.input));
        EXPECT_EQ(editor.working().inIndex, c.expected);
        EXPECT_EQ(editor.working().outIndex, c.expected);
    }
}

TEST_F(SlotEditorStateTest, TheInputMenuHoldsOnlyInputsThatCanFeedAFilter)
{
    device->inputs[kVhf].support = false;
    SlotEditorState editor = editorFor(0);

    EXPECT_EQ(editor.inputMenu(), (std::vector<std::string>{"VHF/UHF", "UHF1", "DAB"}));
    EXPECT_FALSE(editor.chooseInput("FM"));
    EXPECT_FALSE(editor.chooseInput("nothing"));
    EXPECT_EQ(editor.working().inNum, kUhf);
}

TEST_F(SlotEditorStateTest, TheTopChannelFollowsTheLteOptionOfTheFeedingInput)
{
    device->inputs[kUhf].lte.value = 1;     // 4G
    device->inputs[kVhfUhf].lte.value = 2;  // 5G
    SlotEditorState editor = editorFor(0);
    EXPECT_EQ(editor.lteName(), "4G");
    EXPECT_EQ(editor.topChannel(), 48);

    editor.chooseInput("VHF/UHF");
    EXPECT_EQ(editor.topChannel(), 36);

    // One LTE setting for every input: the one of the input it is taken from.
    device->extras.lte.singleSet = true;
    device->extras.lte.takefrom = kUhf;
    EXPECT_EQ(editorFor(0).topChannel(), 48);

    device->inputs[kUhf].lte.value = 9;  // names no option
    EXPECT_EQ(editorFor(0).topChannel(), 57);
}

TEST_F(SlotEditorStateTest, TheInputChannelSliderRunsFromTheInputsFloorToTheTopMinusTheWidth)
{
    device->slots[0].bandIndex = 2;
    EXPECT_EQ(editorFor(0).inputChannelSlider(), (SliderRange{9, 55, 46, 20, true}));

    // Whatever the input's own band, the slider ends at the top channel.
    device->slots[1].bandIndex = 0;
    EXPECT_EQ(editorFor(1).inputChannelSlider(), (SliderRange{0, 57, 57, 3, true}));

    // A channel below the floor shows at the floor.
    device->slots[0].inIndex = 2;
    EXPECT_EQ(editorFor(0).inputChannelSlider().value, 9);
}

TEST_F(SlotEditorStateTest, TheInputChannelStepsOverTheDabChannel)
{
    struct Case {
        int bandIndex;
        bool supportDAB;
        int position;
        int expected;
    };
    const Case cases[] = {
        {0, false, kDabIndex, kDabIndex + 1},  // no DAB support: never on DAB
        {0, true, kDabIndex, kDabIndex},       // the DAB filter itself
        {0, false, kDabIndex - 1, kDabIndex - 1},
        {1, true, kDabIndex - 1, kDabIndex + 1},  // 2 channels never start just below DAB...
        {1, true, kDabIndex, kDabIndex - 2},      // ...nor on it
        {1, false, kDabIndex, kDabIndex - 2},
        {2, true, kDabIndex - 2, kDabIndex + 1},  // 3 channels
        {2, true, kDabIndex, kDabIndex - 3},
        {2, true, kDabIndex - 1, kDabIndex - 1},
        {3, false, kDabIndex - 3, kDabIndex + 1},  // 4 channels
        {3, false, kDabIndex, kDabIndex - 4},
        {2, true, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.bandIndex) + " at " + std::to_string(c.position) +
                     (c.supportDAB ? " with DAB" : " without DAB"));
        device->supportDAB = c.supportDAB;
        device->slots[0].bandIndex = c.bandIndex;
        SlotEditorState editor = editorFor(0);

        editor.moveInputChannel(c.position);

        EXPECT_EQ(editor.working().inIndex, c.expected);
        EXPECT_EQ(editor.working().outIndex, c.expected);
    }
}

TEST_F(SlotEditorStateTest, TheOutputChannelOfASingleChannelFilterStepsOverDab)
{
    SlotEditorState editor = editorFor(0);
    EXPECT_EQ(editor.outputChannelSlider(), (SliderRange{0, 57, 57, 20, true}));

    editor.moveOutputChannel(kDabIndex);
    EXPECT_EQ(editor.working().outIndex, kDabIndex + 1);
    editor.moveOutputChannel(kDabIndex - 1);
    EXPECT_EQ(editor.working().outIndex, kDabIndex - 1);
    EXPECT_EQ(editor.working().inIndex, 20) << "the input channel stays";

    // With the DAB switch on, outputs start in the UHF band.
    device->inputs[kDab].switchdab->value = true;
    EXPECT_EQ(editorFor(0).outputChannelSlider(), (SliderRange{9, 57, 48, 20, true}));
}

TEST_F(SlotEditorStateTest, TheOutputOfTheDabFilterAndOfWiderFiltersCannotBeMoved)
{
    device->slots[0].inIndex = kDabIndex;
    device->slots[0].outIndex = kDabIndex;
    SlotEditorState dab = editorFor(0);
    EXPECT_FALSE(dab.outputChannelSlider().active);
    EXPECT_EQ(dab.outputChannelSlider().value, kDabIndex);

    device->slots[1].bandIndex = 1;
    device->slots[1].outIndex = 40;
    SlotEditorState wide = editorFor(1);
    const SliderRange output = wide.outputChannelSlider();
    EXPECT_FALSE(output.active);
    EXPECT_EQ(output.value, 3) << "the output of a wider filter follows its input";
    EXPECT_EQ(output.max, 56);
    wide.moveOutputChannel(30);
    EXPECT_EQ(wide.working().outIndex, 40);
}

TEST_F(SlotEditorStateTest, TheWidthOfASingleChannelFilterIsFixedOnDabBelowDabAndOnTheTopChannel)
{
    struct Case {
        int channel;
        int bandIndex;
        int lte;
        bool active;
    };
    const Case cases[] = {
        {20, 0, 0, true},  {kDabIndex, 0, 0, false},    {kDabIndex - 1, 0, 0, false},
        {57, 0, 0, false},                               // top channel without LTE filter
        {48, 0, 1, false},                               // top channel under 4G
        {48, 0, 0, true},  {kDabIndex - 1, 1, 0, true},  // a wider filter can always be narrowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " width " + std::to_string(c.bandIndex));
        device->inputs[kUhf].lte.value = c.lte;
        device->slots[0].inIndex = c.channel;
        device->slots[0].bandIndex = c.bandIndex;
        const SliderRange width = editorFor(0).widthSlider();
        EXPECT_EQ(width.active, c.active);
        EXPECT_EQ(width.max, c.active ? 3 : 0);
        EXPECT_EQ(width.divisions, c.active ? 3 : 0);
    }
}

TEST_F(SlotEditorStateTest, MovingTheWidthKeepsTheFilterBelowTheTopChannel)
{
    device->slots[0].outIndex = 40;
    SlotEditorState editor = editorFor(0);
    editor.moveWidth(2.9);
    EXPECT_EQ(editor.working().bandIndex, 2);
    EXPECT_EQ(editor.working().outIndex, 20) << "the output follows the input";

    device->slots[0].inIndex = 55;
    SlotEditorState nearTop = editorFor(0);
    nearTop.moveWidth(3);
    EXPECT_EQ(nearTop.working().bandIndex, 2);  // 55, 56, 57
}

TEST_F(SlotEditorStateTest, ShiftSlidersExistOnlyOnUsbDevicesWithShiftFlags)
{
    EXPECT_TRUE(editorFor(0).offersShiftSliders());

    device->supportUBflags = false;
    EXPECT_TRUE(editorFor(0).offersShiftCard());
    EXPECT_FALSE(editorFor(0).offersShiftSliders());

    device->type = VekDeviceType::DSPNFC;
    EXPECT_FALSE(editorFor(0).offersShiftCard());

    device->type = VekDeviceType::DSPUSB;
    device->supportUBflags = true;
    device->slots[0].flags->fshift = Item{3, 3, 3, 3};  // a fixed item has no slider
    EXPECT_TRUE(editorFor(0).bandwidthShift().present);
    EXPECT_FALSE(editorFor(0).frequencyShift().present);
}

TEST_F(SlotEditorStateTest, ShiftSlidersChangeTheBankAtOnce)
{
    SlotEditorState editor = editorFor(0);
    const auto bandwidth = editor.bandwidthShift();
    EXPECT_EQ(bandwidth.slider, (SliderRange{0, 4, 2, 2, true}));
    EXPECT_EQ(bandwidth.valueText, "STANDARD/AUTO");

    editor.moveBandwidthShift(4);
    editor.moveFrequencyShift(10.6);
    editor.moveLevelShift(9);

    const Flags& bank = *device->slots[0].flags;
    EXPECT_EQ(bank.bwshift.value, 4);
    EXPECT_EQ(bank.fshift.value, 10);
    EXPECT_EQ(bank.levshift.value, 9);
    EXPECT_EQ(editor.frequencyShift().valueText, "+250KHz");
    EXPECT_EQ(editor.levelShift().valueText, "+2dB");
    EXPECT_TRUE(editor.levelShift().warning);
}

TEST_F(SlotEditorStateTest, TheBandwidthShiftCannotMoveWhileTheFilterShapeIsAuto)
{
    device->extras.fir.value = 0;  // AUTO
    SlotEditorState editor = editorFor(0);
    EXPECT_FALSE(editor.bandwidthShift().slider.active);
    editor.moveBandwidthShift(0);
    EXPECT_EQ(device->slots[0].flags->bwshift.value, 2);
}

TEST_F(SlotEditorStateTest, ABandwidthShiftPastTheKnownWidthsShowsAQuestionMark)
{
    device->slots[0].flags->bwshift = Item{0, 7, 2, 6};
    EXPECT_EQ(editorFor(0).bandwidthShift().valueText, "?");
}

TEST(SlotEditorStateLogLines, AFilterThatCannotBePlacedIsTold)
{
    using testing::expectLogLines;
    expectLogLines({
        {"filter 3 switched on without channel plans",
         [] {
             auto device = testing::makeDevice();
             device->setChannelPlans(nullptr);
             const Plan plan = testing::europePlan();
             SlotEditorState editor(device->slots[2], *device, plan);
             editor.setEnabled(true);
         },
         "[SlotDetailScreen] Filter 3 cannot be placed: getNextCH: no channel plans attached to test amplifier, cannot "
         "place a filter on input 0"},
    });
}

}  // namespace
}  // namespace vek
