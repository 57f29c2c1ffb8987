#include "core/chart/channel_chart.h"

#include "../models/dsp_test_builders.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using namespace vek;
using namespace vek::testing;

namespace {

constexpr int kDabIn = 2;

struct RegionRow {
    ChartRegionKind kind;
    int first;
    int last;
    std::string label;

    friend bool operator==(const RegionRow&, const RegionRow&) = default;
};

std::vector<RegionRow> regionRows(const ChannelChart& chart)
{
    std::vector<RegionRow> rows;
    for (const ChartRegion& r : chart.regions)
        rows.push_back({r.kind, r.first, r.last, r.label});
    return rows;
}

// The device with the LTE filters OFF, 4G and 5G, one for the whole device
// (set on input 1), at position `filter`.
VekDeviceDsp withLte(VekDeviceDsp d, int filter)
{
    d.extras.lte.support = true;
    d.extras.lte.singleSet = true;
    d.extras.lte.takefrom = 1;
    d.extras.lte.availables = {"OFF", "4G", "5G"};
    for (Input& in : d.inputs) {
        in.lte.support = true;
        in.lte.value = filter;
    }
    return d;
}

}  // namespace

TEST(ChannelChart, TheAxisIsThePlansChannelTableWithItsBands)
{
    const Plan plan = testPlan();
    const ChannelChart chart = buildChannelChart(makeDevice({}), plan);
    ASSERT_EQ(chart.channels.size(), 58u);
    EXPECT_EQ(chart.planName, "Test");
    for (std::size_t i = 0; i < chart.channels.size(); ++i)
        EXPECT_EQ(chart.channels[i].index, static_cast<int>(i));
    EXPECT_EQ(chart.channels[0].name, "E05");
    EXPECT_EQ(chart.channels[0].band, ChartBand::Vhf);
    EXPECT_EQ(chart.channels[7].band, ChartBand::Vhf);
    EXPECT_EQ(chart.channels[kDab].name, "DAB");
    EXPECT_EQ(chart.channels[kDab].band, ChartBand::Dab);
    EXPECT_EQ(chart.channels[kUhfLower].name, "21");
    EXPECT_DOUBLE_EQ(chart.channels[kUhfLower].frequency, 474.0);
    EXPECT_EQ(chart.channels[kUhfUpper].band, ChartBand::Uhf);
    EXPECT_EQ(chart.channel(-1), nullptr);
    EXPECT_EQ(chart.channel(58), nullptr);
}

TEST(ChannelChart, RegionsMarkTheRunsDabAndTheChannelsLteFiltersTakeAway)
{
    struct Case {
        const char* what;
        int index4G;
        int index5G;
        std::vector<RegionRow> lte;
    };
    const std::vector<Case> cases = {
        {"both limits",
         kIndex4G,
         kIndex5G,
         {{ChartRegionKind::Lte5G, kIndex5G + 1, kIndex4G, "5G"},
          {ChartRegionKind::Lte4G, kIndex4G + 1, kUhfUpper, "4G"}}},
        {"the 4G limit on the last channel takes nothing",
         kUhfUpper,
         kIndex5G,
         {{ChartRegionKind::Lte5G, kIndex5G + 1, kUhfUpper, "5G"}}},
        {"limits outside the UHF run mark nothing", 0, 200, {}},
        {"a 5G limit above the 4G limit adds nothing to it",
         kIndex5G,
         kIndex4G,
         {{ChartRegionKind::Lte4G, kIndex5G + 1, kUhfUpper, "4G"}}},
    };
    for (const Case& c : cases) {
        Plan plan = testPlan();
        plan.lte = ltePlan{c.index4G, c.index5G};
        std::vector<RegionRow> expected = {{ChartRegionKind::Vhf, 0, 7, "VHF"},
                                           {ChartRegionKind::Dab, kDab, kDab, "DAB"},
                                           {ChartRegionKind::Uhf, kUhfLower, kUhfUpper, "UHF"}};
        expected.insert(expected.end(), c.lte.begin(), c.lte.end());
        EXPECT_EQ(regionRows(buildChannelChart(withLte(makeDevice({}), 2), plan)), expected) << c.what;
    }
}

// Only what the LTE filter in use takes away is hatched: OFF nothing, 4G the
// upper region, 5G both; a model without an LTE filter nothing.
TEST(ChannelChart, TheLteRegionsAreThoseOfTheLteFilterInUse)
{
    struct Case {
        const char* what;
        std::optional<int> filter;  // position in OFF, 4G, 5G; none: no LTE filter
        std::vector<ChartRegionKind> lte;
    };
    const Case cases[] = {
        {"OFF", 0, {}},
        {"4G", 1, {ChartRegionKind::Lte4G}},
        {"5G", 2, {ChartRegionKind::Lte5G, ChartRegionKind::Lte4G}},
        {"no LTE filter on the model", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const VekDeviceDsp device = c.filter ? withLte(makeDevice({}), *c.filter) : makeDevice({});
        std::vector<ChartRegionKind> kinds;
        for (const ChartRegion& r : buildChannelChart(device, testPlan()).regions)
            if (r.kind == ChartRegionKind::Lte4G || r.kind == ChartRegionKind::Lte5G)
                kinds.push_back(r.kind);
        EXPECT_EQ(kinds, c.lte) << c.what;
    }
}

TEST(ChannelChart, EnabledFiltersAsBandsOfReceivedAndSentChannels)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 1, 20, 20, 2), makeSlot(1, false, 1, 30, 30),
                                 makeSlot(2, true, 0, 3, 30, 1), makeSlot(3, true, 42, 40, 40)});
    const ChannelChart chart = buildChannelChart(d, testPlan());
    ASSERT_EQ(chart.filters.size(), 3u);

    const ChartFilter& wide = chart.filters[0];
    EXPECT_EQ(wide.slotId, 0);
    EXPECT_EQ(wide.number, 1);
    EXPECT_EQ(wide.inputName, "UHF 1");
    EXPECT_EQ(wide.inFirst, 20);
    EXPECT_EQ(wide.inLast, 22);
    EXPECT_EQ(wide.outFirst, 20);
    EXPECT_EQ(wide.outLast, 22);
    EXPECT_FALSE(wide.converts);

    const ChartFilter& converter = chart.filters[1];
    EXPECT_EQ(converter.slotId, 2);
    EXPECT_EQ(converter.number, 3);
    EXPECT_EQ(converter.inputName, "VHF");
    EXPECT_EQ(converter.inFirst, 3);
    EXPECT_EQ(converter.inLast, 4);
    EXPECT_EQ(converter.outFirst, 30);
    EXPECT_EQ(converter.outLast, 31);
    EXPECT_TRUE(converter.converts);

    // An input number that names no input: the filter is still drawn.
    EXPECT_EQ(chart.filters[2].inputName, "");
    EXPECT_EQ(chart.filterOfSlot(1), nullptr);
    EXPECT_EQ(chart.filterOfSlot(3), &chart.filters[2]);
}

TEST(ChannelChart, FiltersOutsideThePlanAreToldNotDropped)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 1, 57, 57, 2), makeSlot(1, true, 1, -3, 10),
                                 makeSlot(2, true, 1, INT_MAX, INT_MAX, 2), makeSlot(3, true, 1, 50, 50, -4)});
    const ChannelChart chart = buildChannelChart(d, testPlan());
    ASSERT_EQ(chart.filters.size(), 4u);
    EXPECT_TRUE(chart.filters[0].outsidePlan);  // a three-channel filter on the last channel
    EXPECT_TRUE(chart.filters[1].outsidePlan);
    EXPECT_TRUE(chart.filters[2].outsidePlan);
    EXPECT_EQ(chart.filters[2].outLast, std::int64_t{INT_MAX} + 2);  // no overflow
    EXPECT_FALSE(chart.filters[3].outsidePlan);
    EXPECT_EQ(chart.filters[3].outLast, 50);  // a negative width counts as one channel
}

// The chart marks exactly the filters the overlap rules flag, with their
// reasons, and leaves the description's own flags alone.
TEST(ChannelChart, ConflictsAreThoseTheOverlapRulesFlag)
{
    const std::vector<std::vector<Slot>> banks = {
        {makeSlot(0, true, 1, 20, 30), makeSlot(1, true, 1, 30, 30), makeSlot(2, true, 1, 40, 40)},
        {makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 0, 2, 2), makeSlot(2, true, 1, 20, 20)},
        {makeSlot(0, true, 0, 2, 2), makeSlot(1, true, 1, 20, 20), makeSlot(2, false, 0, 2, 2)},
        {makeSlot(0, true, 0, 5, 5), makeSlot(1, true, 2, kDab, kDab), makeSlot(2, true, 1, 9, 9)},
    };
    for (const bool dabSwitchOn : {false, true}) {
        for (std::size_t b = 0; b < banks.size(); ++b) {
            VekDeviceDsp d = makeDevice(banks[b]);
            d.inputs[kDabIn].switchdab = SwitchDab{true, dabSwitchOn};
            for (Slot& s : d.slots)
                s.overlap = false;  // stale flags: the chart does not read them
            const ChannelChart chart = buildChannelChart(d, testPlan());
            for (const Slot& s : d.slots)
                EXPECT_EQ(s.overlap, false) << "the chart changed the description";

            d.checkSlotsOverlap();
            for (const Slot& s : d.slots) {
                const ChartFilter* f = chart.filterOfSlot(s.id);
                if (!s.enable) {
                    EXPECT_EQ(f, nullptr);
                    continue;
                }
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->conflict(), s.overlap.value_or(false))
                    << "bank " << b << " switch " << dabSwitchOn << " slot " << s.id;
            }
        }
    }
}

TEST(ChannelChart, ConflictsFollowThePlanTheChartIsDrawnOn)
{
    // Channel 7 is the last VHF channel of the test plan; on a plan whose
    // DAB entry is 7, a filter there is the DAB filter and meets the VHF one.
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 2, 7, 7), makeSlot(1, true, 0, 2, 2)});
    EXPECT_FALSE(buildChannelChart(d, testPlan()).filters[0].conflict());

    Plan other = testPlan();
    other.name = "Other";
    other.vhf.upper = 6;
    other.dab.index = 7;
    other.uhf.lower = 8;
    const ChannelChart chart = buildChannelChart(d, other);
    ASSERT_TRUE(chart.filters[0].conflict());
    EXPECT_EQ(chart.filters[0].conflicts[0].kind, SlotConflictKind::DabFilterWithVhf);
    EXPECT_EQ(chart.planName, "Other");
}
