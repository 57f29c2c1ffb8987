// The extras editor's rules without a window: the threshold's opening value
// and divisions, the AUTO filter-shape answer, the DAB row, CLEAR and the
// result handed back.

#include "logic/settings/extras_editor_state.h"
#include "core/log_lines.h"
#include "settings/extras_test_device.h"

#include <gtest/gtest.h>

#undef slots

namespace vek {
namespace {

namespace fixture = testing::extras_device;

// Exercises ExtrasEditorState on a fixture amplifier, built afresh for each case so that no edit
// leaks into the next. The state is constructed from the extras and their device, edited through
// its choose, move and set calls, and read back through working() or result(). Edits wait in the
// state for confirmation, but answering yes to the bandwidth reset writes to the device's filters
// at once. The helper here collects those shifts, with -1 for a filter without flags, to compare
// the bank before and after.
std::vector<int> bandwidthShifts(const VekDeviceDsp& device)
{
    std::vector<int> values;
    for (const Slot& s : device.slots)
        values.push_back(s.flags ? s.flags->bwshift.value : -1);
    return values;
}

TEST(ExtrasEditorState, AThresholdOutsideItsRangeOpensAt55AndClearBringsItBack)
{
    struct Case {
        int value, min, max;
        bool offered;
        int opens;
    };
    const Case cases[] = {
        {30, 40, 70, true, 55},   // below the range
        {90, 40, 70, true, 55},   // above it
        {62, 40, 70, true, 62},   // inside: as it is
        {30, 60, 80, true, 60},   // 55 is itself outside: the nearest end
        {30, 40, 70, false, 30},  // no threshold row: nothing to edit, nothing changed
    };
    for (const Case& c : cases) {
        auto device = fixture::make();
        ExtrasThreshold& th = device->extras.threshold;
        th.value = c.value;
        th.min = c.min;
        th.max = c.max;
        th.userChange = c.offered;
        ExtrasEditorState state(device->extras, *device, false, false);
        EXPECT_EQ(state.thresholdValue(), c.opens) << c.value << " in " << c.min << ".." << c.max;
        EXPECT_EQ(state.result().thresholdValue, c.opens);
        EXPECT_EQ(th.value, c.value) << "the description keeps its value until confirmation";

        state.moveThreshold(c.min);
        state.clear();
        // CLEAR goes back to the described value, not to the one the editor opened with: the first
        // case opens at 55 but clears to 30, still outside 40..70.
        EXPECT_EQ(state.thresholdValue(), c.value);
    }
}

// The count is the range divided by the step in whole numbers: 70 - 40 = 30, and 30 / 7 gives 4. A
// missing step counts as 1, hence 30 divisions, whereas 0 or a negative step gives 0, a continuous
// slider.
TEST(ExtrasEditorState, ThresholdDivisionsFollowTheStep)
{
    struct Case {
        std::optional<int> step;
        int divisions;
    };
    const Case cases[] = {
        {5, 6},  // 30 / 5
        {7, 4},  // truncated
        {std::nullopt, 30},
        {0, 0},  // continuous, never a division by zero
        {-3, 0},
    };
    for (const Case& c : cases) {
        auto device = fixture::make();
        device->extras.threshold.step = c.step;
        ExtrasEditorState state(device->extras, *device, false, false);
        EXPECT_EQ(state.thresholdDivisions(), c.divisions) << c.step.value_or(-99);
        EXPECT_EQ(state.thresholdSlider().divisions, c.divisions);
    }
}

TEST(ExtrasEditorState, AutoAnsweredYesResetsEveryFilterAtOnceAndClearKeepsTheReset)
{
    auto device = fixture::make();
    ExtrasEditorState state(device->extras, *device, false, false);
    ASSERT_TRUE(state.filterShapeNeedsAnswer(0));

    // The answer has two effects that end differently: the bandwidth shifts are written to the
    // device now, while AUTO is held in the editor. So CLEAR below brings back MAN but leaves the
    // five shifts at 2, their zero position.
    state.answerBandwidthReset(0, true);

    EXPECT_EQ(state.filterShapeText(), "AUTO");
    EXPECT_EQ(bandwidthShifts(*device), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(device->extras.fir.value, 1) << "the shape itself waits for confirmation";

    state.clear();
    EXPECT_EQ(state.filterShapeText(), "MAN");
    EXPECT_EQ(bandwidthShifts(*device), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST(ExtrasEditorState, AutoAnsweredNoChoosesManAndTouchesNoFilter)
{
    auto device = fixture::make();
    // AUTO is at 1, MAN at 0 and the current shape at 2, so the expected 0 can come neither from
    // keeping the shape nor from taking the position asked about. Shapes are found by their text,
    // not by a fixed place.
    device->extras.fir = Fir{true, true, {"MAN", "AUTO", "SHARP"}, 2};
    const std::vector<int> before = bandwidthShifts(*device);
    ExtrasEditorState state(device->extras, *device, false, false);
    ASSERT_TRUE(state.filterShapeNeedsAnswer(1));

    state.answerBandwidthReset(1, false);

    EXPECT_EQ(state.working().fir.value, 0);
    EXPECT_EQ(bandwidthShifts(*device), before);
}

TEST(ExtrasEditorState, AutoAnsweredNoWithoutAManShapeKeepsTheShape)
{
    auto device = fixture::make();
    // There is no MAN to fall back on. Taking the end position of a failed search, 2, would point
    // past the two shapes, so the current 1 has to stay.
    device->extras.fir = Fir{true, true, {"AUTO", "SHARP"}, 1};
    ExtrasEditorState state(device->extras, *device, false, false);

    state.answerBandwidthReset(0, false);

    EXPECT_EQ(state.working().fir.value, 1) << "never a position past the end of the list";
}

TEST(ExtrasEditorState, OtherDevicesChooseAutoWithoutAQuestion)
{
    auto device = fixture::make();
    // On this type AUTO is accepted straight away and the bandwidth shifts keep their values, so
    // choosing it must not be relied on to reset them.
    device->type = VekDeviceType::DSPNFC;
    const std::vector<int> before = bandwidthShifts(*device);
    ExtrasEditorState state(device->extras, *device, false, false);

    EXPECT_FALSE(state.filterShapeNeedsAnswer(0));
    EXPECT_TRUE(state.chooseFilterShape(0));
    EXPECT_EQ(state.filterShapeText(), "AUTO");
    EXPECT_EQ(bandwidthShifts(*device), before);
}

TEST(ExtrasEditorState, TheDabRowNeedsTheNewLibraryAndNoInputWithItsOwnSwitch)
{
    struct Case {
        bool managed;
        bool inputSwitch;
        bool offered;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        auto device = fixture::make();
        // The presence of the switch is what counts: both its flags are false, and the extras
        // still withdraw their own DAB row.
        if (c.inputSwitch)
            device->inputs[fixture::kVhf].switchdab = SwitchDab{false, false};
        ExtrasEditorState state(device->extras, *device, c.managed, false);
        EXPECT_EQ(state.offersDab(), c.offered) << c.managed << c.inputSwitch;
    }
}

TEST(ExtrasEditorState, ClearUndoesEveryEditAndTheResultCarriesThem)
{
    auto device = fixture::make();
    ExtrasEditorState state(device->extras, *device, true, false);

    state.chooseRemoteSupply(1);
    state.chooseLte(2);
    // The slider gives a fraction but the threshold is whole: 61.8 is cut to 61, not rounded to
    // 62.
    state.moveThreshold(61.8);
    state.setFastAgc(true);
    state.setMonitor(true);
    state.chooseFilterShape(0);
    state.choosePlan(1);
    state.setDab(true);

    // Read while the edits stand; the second result, after CLEAR, must hold the opening values
    // again, such as LTE 1, threshold 55 and shape 1.
    const ExtrasResult edited = state.result();
    EXPECT_EQ(edited.extras.remoteDC.value, 1);
    EXPECT_EQ(edited.lteValue, 2);
    EXPECT_EQ(edited.thresholdValue, 61);
    EXPECT_TRUE(edited.extras.fastagc.value);
    EXPECT_TRUE(edited.extras.monitor.value);
    EXPECT_EQ(edited.extras.fir.value, 0);
    EXPECT_EQ(edited.extras.plans.value, 1);
    EXPECT_TRUE(edited.dabOn);

    state.clear();
    const ExtrasResult cleared = state.result();
    EXPECT_EQ(cleared.extras.remoteDC.value, 0);
    EXPECT_EQ(cleared.lteValue, 1);
    EXPECT_EQ(cleared.thresholdValue, 55);
    EXPECT_FALSE(cleared.extras.fastagc.value);
    EXPECT_FALSE(cleared.extras.monitor.value);
    EXPECT_EQ(cleared.extras.fir.value, 1);
    EXPECT_EQ(cleared.extras.plans.value, 0);
    EXPECT_FALSE(cleared.dabOn);
}

TEST(ExtrasEditorState, MenusRefusePositionsTheyHaveNotGot)
{
    auto device = fixture::make();
    // Position 7 is outside the list of three, so the text falls back to "?". The voltage 12
    // stands twice to show that a choice is stored by position: looking the voltage up again could
    // not tell entry 0 from entry 2.
    device->extras.remoteDC = RemoteDC{true, true, {12, 24, 12}, 7};
    ExtrasEditorState state(device->extras, *device, false, false);
    EXPECT_EQ(state.remoteSupplyText(), "?");
    EXPECT_EQ(state.remoteSupplyChoices(), (std::vector<std::string>{"12V", "24V", "12V"}));

    EXPECT_TRUE(state.chooseRemoteSupply(0));
    EXPECT_EQ(state.working().remoteDC.value, 0) << "the entry chosen, not another one with the same voltage";
    EXPECT_FALSE(state.chooseRemoteSupply(3));
    EXPECT_FALSE(state.chooseLte(-1));
    EXPECT_FALSE(state.choosePlan(2));
    EXPECT_FALSE(state.chooseFilterShape(5));
    // The refused calls must leave no trace: the supply keeps the accepted 0, and LTE, plan and
    // shape keep their opening 1, 0 and 1.
    const ExtrasResult result = state.result();
    EXPECT_EQ(result.extras.remoteDC.value, 0);
    EXPECT_EQ(result.lteValue, 1);
    EXPECT_EQ(result.extras.plans.value, 0);
    EXPECT_EQ(result.extras.fir.value, 1);
}

// Opens the editor on the fixture amplifier with a threshold of that step.
void openWithThresholdStep(std::optional<int> step)
{
    auto device = fixture::make();
    device->extras.threshold.step = step;
    // Built and dropped at once: opening the editor is enough to write the log line, with no call
    // on it.
    ExtrasEditorState state(device->extras, *device, false, false);
}

TEST(ExtrasEditorStateLogLines, TheThresholdStepIsToldWhenItGivesNoDivisions)
{
    using testing::expectLogLines;
    // A missing step has a message of its own because it is a different case: it still gives one
    // division per unit, while 0 and -3 turn the slider continuous and are named in their line.
    const std::string missingStep = "[ExtrasDetailScreen] Thres Step is null";
    expectLogLines({
        {"no step", [] { openWithThresholdStep(std::nullopt); }, missingStep},
        {"a step of 0", [] { openWithThresholdStep(0); }, "[ExtrasDetailScreen] Threshold step 0: continuous slider",
         missingStep},
        {"a negative step", [] { openWithThresholdStep(-3); },
         "[ExtrasDetailScreen] Threshold step -3: continuous slider", missingStep},
        {"a step of 5", [] { openWithThresholdStep(5); }, "", missingStep},
        {"a step of 7", [] { openWithThresholdStep(7); }, "", missingStep},
    });
}

}  // namespace
}  // namespace vek
