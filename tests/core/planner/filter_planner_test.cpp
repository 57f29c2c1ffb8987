/*
 * Plans filters on loaded device models and checks which channels get a filter, where it sends
 * them and why a channel is refused. A test takes a bank with its slots switched off from
 * emptyBank, enables what should already be in use, and hands planFilters a list of inputs with
 * the channels they want. The plan that comes back holds the filters, the unplaced channels with
 * their reasons, and the counts; applyFilterPlan then writes it into the slots, which some tests
 * read back. Channels are indices into the plan throughout, and a slot's width is looked up in
 * slotAvailableBands by its bandIndex.
 */
#include "core/planner/filter_planner.h"

#include "../models/codec_test_support.h"
#include "core/models/description_limits.h"
#include "core/models/slot_conflicts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vek;
using vek::testing::CodecAssets;
using vek::testing::loadModel;

namespace {

// The shipped UHF raster of the European and UK plans: channel 21 is index 9.
int uhf(int channel)
{
    // Channel 69 becomes 57, the plan's last index, so 58 is the first one past the end.
    return channel - 12;
}

// VHF channel 5 is index 0; the DAB entry is index 8.
int vhf(int channel)
{
    return channel - 5;
}

// Lies between VHF channel 12 (index 7) and UHF channel 21 (index 9), so a filter reaching from
// one band into the other would cross it.
constexpr int kDabIndex = 8;

// The positions of the shipped VX-11 USB (101) inputs.
constexpr int kVhfUhf = 0;
constexpr int kUhf1 = 1;
constexpr int kUhf2 = 2;
// The refused cases below expect InputTakesNoFilters for this one.
constexpr int kBand = 4;
constexpr int kDabInput = 7;

// Switches off the filters the model comes with, so that just those a test enables count as in
// use. The plans have to be set before planOf is called, as it dereferences the current plan.
VekDeviceDsp emptyBank(const std::string& model)
{
    VekDeviceDsp device = loadModel(model);
    device.setChannelPlans(CodecAssets::get().plans);
    for (Slot& slot : device.slots)
        slot.enable = false;
    return device;
}

const Plan& planOf(const VekDeviceDsp& device)
{
    return *device.currentPlan();
}

// Channels sent out, each with the number of filters sending on it.
std::vector<int> sendersPerChannel(const VekDeviceDsp& device)
{
    // Longer than the plan, whose last index is 57; at() throws if a filter sends beyond the list.
    std::vector<int> senders(64, 0);
    for (const Slot& slot : device.slots) {
        if (!slot.enable)
            continue;
        // bandIndex is a position in the model's list of widths, not a width itself. A filter on
        // the DAB entry counts as one channel whatever its bandIndex says.
        const int width =
            slot.outIndex == kDabIndex ? 1 : device.slotAvailableBands.at(static_cast<std::size_t>(slot.bandIndex));
        for (int c = slot.outIndex; c < slot.outIndex + width; ++c)
            ++senders.at(static_cast<std::size_t>(c));
    }
    return senders;
}

// The filter's settings; its conflict flag is worked out again after a plan.
bool sameFilter(const Slot& a, const Slot& b)
{
    return a.enable == b.enable && a.inNum == b.inNum && a.inIndex == b.inIndex && a.outIndex == b.outIndex &&
           a.bandIndex == b.bandIndex;
}

}  // namespace

TEST(FilterPlanner, PlacesATransmittersMultiplexesWithoutUnwantedChannels)
{
    // Crystal Palace: C22, C23, C25, C26, C28, C30, C35, C55, C56. Runs of
    // neighbours share a filter: 22-23, 25-26, 28, 30, 35, 55-56.
    VekDeviceDsp device = emptyBank("vek/101");
    const std::vector<int> wanted{uhf(22), uhf(23), uhf(25), uhf(26), uhf(28), uhf(30), uhf(35), uhf(55), uhf(56)};
    const FilterPlan plan = planFilters(device, planOf(device), {{kUhf1, wanted}});
    EXPECT_TRUE(plan.placesEverything());
    EXPECT_EQ(plan.unwantedChannels, 0);
    EXPECT_EQ(plan.conversions, 0);
    // The loop below reads the six filters by position, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(plan.filters.size(), 6U);
    // First channel and width, in rising order as the plan must list them. The widths add up to 9,
    // the number of wanted channels, which leaves no space for an unwanted one.
    const std::vector<std::pair<int, int>> expected{{22, 2}, {25, 2}, {28, 1}, {30, 1}, {35, 1}, {55, 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.filters[i].input, kUhf1);
        EXPECT_EQ(plan.filters[i].inIndex, uhf(expected[i].first));
        EXPECT_EQ(plan.filters[i].outIndex, uhf(expected[i].first));
        EXPECT_EQ(plan.filters[i].width, expected[i].second);
        EXPECT_EQ(device.slotAvailableBands.at(static_cast<std::size_t>(plan.filters[i].bandIndex)),
                  expected[i].second);
    }

    // The conflict flags are read after applying, and a flag without a value counts as no
    // conflict.
    applyFilterPlan(device, plan);
    for (const Slot& slot : device.slots)
        EXPECT_FALSE(slot.overlap.value_or(false)) << "filter " << slot.id;
    // Loaded afresh, because device no longer has the model's own slots and the checks need
    // something to compare it with.
    const VekDeviceDsp model = loadModel("vek/101");
    EXPECT_TRUE(limitViolations(device, model, CodecAssets::get().layout(model.cfgversion), planOf(device), 3).empty());
    EXPECT_TRUE(shapeProblems(device, model).empty());
}

TEST(FilterPlanner, TradesUnwantedChannelsForFiltersOnlyWhenTheBankIsShort)
{
    // VX-12K (12): 20 filters of 1 to 4 channels. Every other UHF channel
    // from 21 to 69 is 25 channels: 20 filters pass them all when at least
    // five of them take two wanted channels and the one between, so five
    // unwanted channels is the least.
    VekDeviceDsp device = emptyBank("vek/12");
    std::vector<int> wanted;
    for (int ch = 21; ch <= 69; ch += 2)
        wanted.push_back(uhf(ch));
    const FilterPlan plan = planFilters(device, planOf(device), {{kUhf1, wanted}});
    EXPECT_TRUE(plan.placesEverything());
    // Four neighbours hold two of these channels at most, so 20 filters reach 25 only if five take
    // two each: 5 x 2 + 15 x 1. Each of those five passes the channel in between.
    EXPECT_EQ(plan.unwantedChannels, 5);
    EXPECT_EQ(plan.filters.size(), 20U);
}

TEST(FilterPlanner, SaysWhatTheBankCannotHold)
{
    // VX-4Q: 16 filters of one to three channels pass 48 of the 49 UHF
    // channels.
    VekDeviceDsp device = emptyBank("dummy/4");
    ASSERT_EQ(device.slots.size(), 16U);
    std::vector<int> wanted;
    for (int ch = 21; ch <= 69; ++ch)
        wanted.push_back(uhf(ch));
    const FilterPlan plan = planFilters(device, planOf(device), {{kUhf1, wanted}});
    // 16 x 3 = 48, so one channel of the 49 is left over. Which one is up to the planner, so the
    // test looks at the reason and not at the channel.
    ASSERT_EQ(plan.unplaced.size(), 1U);
    EXPECT_EQ(plan.unplaced[0].reason, UnplacedReason::NoFilterLeft);
    EXPECT_EQ(plan.unwantedChannels, 0);
    EXPECT_EQ(plan.filters.size(), 16U);
}

TEST(FilterPlanner, ConvertsOneOfTwoInputsBringingTheSameChannel)
{
    VekDeviceDsp device = emptyBank("vek/101");
    const FilterPlan plan =
        planFilters(device, planOf(device), {{kUhf1, {uhf(23), uhf(26)}}, {kUhf2, {uhf(23), uhf(40)}}});
    EXPECT_TRUE(plan.placesEverything());
    EXPECT_EQ(plan.conversions, 1);
    EXPECT_EQ(plan.unwantedChannels, 0);
    // Either input's filter may be the one that moves, so it is found by its flag and not by its
    // input.
    const auto converted =
        std::find_if(plan.filters.begin(), plan.filters.end(), [](const PlannedFilter& f) { return f.converted(); });
    ASSERT_NE(converted, plan.filters.end());
    EXPECT_EQ(converted->inIndex, uhf(23));
    for (int ch : {23, 26, 40})
        EXPECT_NE(converted->outIndex, uhf(ch)) << "converted onto a wanted channel";

    applyFilterPlan(device, plan);
    // Counts over the whole bank after applying: two filters sending on one channel would give a 2
    // here.
    const auto senders = sendersPerChannel(device);
    EXPECT_TRUE(std::all_of(senders.begin(), senders.end(), [](int n) { return n <= 1; }));
}

TEST(FilterPlanner, KeepsTheOtherInputsFiltersAndSendsAroundThem)
{
    VekDeviceDsp device = emptyBank("vek/101");
    Slot& other = device.slots[5];
    other.enable = true;
    other.inNum = kUhf2;
    other.inIndex = uhf(30);
    other.outIndex = uhf(30);
    other.bandIndex = 1;  // 30 and 31
    // A copy, since other refers to the slot itself and would match it whatever applyFilterPlan
    // did.
    const Slot before = other;

    // The request names just kUhf1, so the kUhf2 filter in slot 5 stays and keeps outputs 30 and
    // 31 occupied. Channel 31 can still be passed, but has to be sent somewhere else.
    const FilterPlan plan = planFilters(device, planOf(device), {{kUhf1, {uhf(31), uhf(33)}}});
    EXPECT_TRUE(plan.placesEverything());
    EXPECT_EQ(std::count(plan.planSlots.begin(), plan.planSlots.end(), 5), 0);
    const auto on31 = std::find_if(plan.filters.begin(), plan.filters.end(),
                                   [](const PlannedFilter& f) { return f.inIndex == uhf(31); });
    ASSERT_NE(on31, plan.filters.end());
    EXPECT_TRUE(on31->converted());
    EXPECT_NE(on31->outIndex, uhf(30));
    EXPECT_NE(on31->outIndex, uhf(31));

    applyFilterPlan(device, plan);
    EXPECT_TRUE(sameFilter(device.slots[5], before));
}

// Three filters of the planned input are in use on 40, 41 and 42, and the request asks for 50
// alone. Planning an input replaces its filters instead of adding to them, so one stays enabled,
// in the first slot.
TEST(FilterPlanner, ReplacesOnlyThePlannedInputsFilters)
{
    VekDeviceDsp device = emptyBank("vek/101");
    for (int i : {0, 1, 2}) {
        device.slots[static_cast<std::size_t>(i)].enable = true;
        device.slots[static_cast<std::size_t>(i)].inNum = kUhf1;
        device.slots[static_cast<std::size_t>(i)].inIndex = uhf(40 + i);
        device.slots[static_cast<std::size_t>(i)].outIndex = uhf(40 + i);
        device.slots[static_cast<std::size_t>(i)].bandIndex = 0;
    }
    const FilterPlan plan = planFilters(device, planOf(device), {{kUhf1, {uhf(50)}}});
    applyFilterPlan(device, plan);
    int enabled = 0;
    for (const Slot& slot : device.slots)
        enabled += slot.enable ? 1 : 0;
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(device.slots[0].inIndex, uhf(50));
}

TEST(FilterPlanner, KeepsClearOfTheBandTheLteFilterRemoves)
{
    // lte.value 1 is 5G on a DSPUSB model (last channel 48) and 4G on the
    // others (last channel 60).
    VekDeviceDsp usb = emptyBank("vek/101");
    usb.inputs[kUhf1].lte.value = 1;
    const FilterPlan onUsb = planFilters(usb, planOf(usb), {{kUhf1, {uhf(47), uhf(48), uhf(50)}}});
    ASSERT_EQ(onUsb.unplaced.size(), 1U);
    EXPECT_EQ(onUsb.unplaced[0], (UnplacedChannel{kUhf1, uhf(50), UnplacedReason::LteBand}));
    // This is the last channel a filter passes. Even an unwanted channel beyond 48 is ruled out,
    // not just a wanted one.
    for (const PlannedFilter& f : onUsb.filters)
        EXPECT_LE(f.inIndex + f.width - 1, uhf(48));

    VekDeviceDsp kovr = emptyBank("vek/12");
    kovr.inputs[kUhf1].lte.value = 1;
    // The same setting on this model moves the limit to 60, so 50 is now placed and 61 is the
    // channel refused.
    const FilterPlan onKovr = planFilters(kovr, planOf(kovr), {{kUhf1, {uhf(50), uhf(60), uhf(61)}}});
    ASSERT_EQ(onKovr.unplaced.size(), 1U);
    EXPECT_EQ(onKovr.unplaced[0], (UnplacedChannel{kUhf1, uhf(61), UnplacedReason::LteBand}));
}

TEST(FilterPlanner, ConversionsStayOutOfTheLteBand)
{
    // Both inputs stop at channel 48 and want 47 and 48: the converted pair
    // is sent below 47, never above 48.
    VekDeviceDsp device = emptyBank("vek/101");
    device.inputs[kUhf1].lte.value = 1;
    device.inputs[kUhf2].lte.value = 1;
    const FilterPlan plan =
        planFilters(device, planOf(device), {{kUhf1, {uhf(47), uhf(48)}}, {kUhf2, {uhf(47), uhf(48)}}});
    EXPECT_TRUE(plan.placesEverything());
    // Looks at the channels sent, not those passed: a pair moved up to 49 would end at 50 and
    // fail.
    for (const PlannedFilter& f : plan.filters)
        EXPECT_LE(f.outIndex + f.width - 1, uhf(48));
}

TEST(FilterPlanner, KeepsTheDabRules)
{
    // A DAB filter in use takes the VHF band: a VHF channel is refused, the
    // DAB filter stays.
    VekDeviceDsp device = emptyBank("vek/101");
    Slot& dab = device.slots[19];
    dab.enable = true;
    dab.inNum = kDabInput;
    dab.inIndex = kDabIndex;
    dab.outIndex = kDabIndex;
    dab.bandIndex = 0;
    const Slot before = dab;
    // The request mixes both bands to show that DAB closes just the VHF part: 7 is refused, while
    // 30 on the same input gets its filter.
    FilterPlan plan = planFilters(device, planOf(device), {{kVhfUhf, {vhf(7), uhf(30)}}});
    ASSERT_EQ(plan.unplaced.size(), 1U);
    EXPECT_EQ(plan.unplaced[0], (UnplacedChannel{kVhfUhf, vhf(7), UnplacedReason::TakenByDab}));
    applyFilterPlan(device, plan);
    EXPECT_TRUE(sameFilter(device.slots[19], before));

    // The DAB input's switch on: the same, without any DAB filter.
    VekDeviceDsp switched = emptyBank("vek/101");
    switched.inputs[kDabInput].switchdab->value = true;
    plan = planFilters(switched, planOf(switched), {{kVhfUhf, {vhf(7)}}});
    ASSERT_EQ(plan.unplaced.size(), 1U);
    EXPECT_EQ(plan.unplaced[0].reason, UnplacedReason::TakenByDab);

    // Without either, a VHF/UHF input takes VHF channels, never the DAB entry.
    VekDeviceDsp open = emptyBank("vek/101");
    // These are indices 6, 7, 8 and 9, four neighbours with the DAB entry among them. The planner
    // has to refuse 8 and still place the others with filters that end at 7 or start at 9.
    plan = planFilters(open, planOf(open), {{kVhfUhf, {vhf(11), vhf(12), kDabIndex, uhf(21)}}});
    ASSERT_EQ(plan.unplaced.size(), 1U);
    EXPECT_EQ(plan.unplaced[0], (UnplacedChannel{kVhfUhf, kDabIndex, UnplacedReason::DabEntry}));
    for (const PlannedFilter& f : plan.filters)
        EXPECT_TRUE(f.inIndex + f.width - 1 < kDabIndex || f.inIndex > kDabIndex) << "a filter across the DAB entry";
}

// A request for one channel on one input, with the reason expected for refusing it.
struct RefusedCase {
    const char* what;
    int input;
    int channel;
    UnplacedReason reason;
};

class FilterPlannerRefuses : public ::testing::TestWithParam<RefusedCase> {};

// The refused channel is the whole request, so no filter may be planned. Bad indices must come
// back as an unplaced channel too, with the input and channel just as they were asked for.
TEST_P(FilterPlannerRefuses, SaysWhy)
{
    const RefusedCase& c = GetParam();
    VekDeviceDsp device = emptyBank("vek/101");
    const FilterPlan plan = planFilters(device, planOf(device), {{c.input, {c.channel}}});
    ASSERT_EQ(plan.unplaced.size(), 1U) << c.what;
    EXPECT_EQ(plan.unplaced[0], (UnplacedChannel{c.input, c.channel, c.reason})) << c.what;
    EXPECT_TRUE(plan.filters.empty()) << c.what;
}

// The last two cases ask for a UHF channel that a UHF input could take, so it is the input that
// gets them refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterPlannerRefuses,
    ::testing::Values(RefusedCase{"a VHF channel on a UHF input", kUhf1, vhf(7), UnplacedReason::OutsideInputBand},
                      RefusedCase{"past the plan's last channel", kUhf1, 58, UnplacedReason::OutsideInputBand},
                      RefusedCase{"a negative index", kUhf1, -1, UnplacedReason::OutsideInputBand},
                      RefusedCase{"the DAB entry", kVhfUhf, kDabIndex, UnplacedReason::DabEntry},
                      RefusedCase{"a band input", kBand, uhf(30), UnplacedReason::InputTakesNoFilters},
                      RefusedCase{"an input the model does not have", 42, uhf(30),
                                  UnplacedReason::InputTakesNoFilters}));
