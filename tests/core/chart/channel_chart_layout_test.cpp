#include "core/chart/channel_chart_layout.h"

#include "../models/dsp_test_builders.h"
#include "chart_geometry_checks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vek;
using namespace vek::testing;

namespace {

constexpr ChartMetrics kMetrics{12.0, 24.0, 20.0};

ChannelChart chartOf(std::vector<Slot> bank)
{
    return buildChannelChart(makeDevice(std::move(bank)), testPlan());
}

// Every channel's column left edge and right edge.
void expectWithinColumns(const ChartGeometry& g, const ChartRect& band, std::int64_t first, std::int64_t last,
                         const std::string& what)
{
    EXPECT_GE(band.x, g.columnX(static_cast<int>(first)) - 1e-9) << what;
    EXPECT_LE(band.right(), g.columnX(static_cast<int>(last) + 1) + 1e-9) << what;
    EXPECT_GT(band.w, (last - first) * g.columnWidth) << what;
}

}  // namespace

TEST(ChannelChartLayout, RowsStackInsideTheAreaWithOneColumnPerChannel)
{
    const ChartRect area{10, 20, 900, 300};
    const ChartGeometry g = layoutChannelChart(chartOf({}), area, kMetrics);
    EXPECT_DOUBLE_EQ(g.header.y, area.y);
    EXPECT_DOUBLE_EQ(g.plot.y, g.header.bottom());
    EXPECT_DOUBLE_EQ(g.axis.y, g.plot.bottom());
    EXPECT_DOUBLE_EQ(g.legend.y, g.axis.bottom());
    EXPECT_NEAR(g.legend.bottom(), area.bottom(), 1e-9);
    EXPECT_GE(g.plot.x, area.x);
    EXPECT_LE(g.plot.right(), area.right());
    EXPECT_NEAR(g.columnX(58), g.plot.right(), 1e-9);
    EXPECT_NEAR(g.columnWidth * 58, g.plot.w, 1e-9);
}

TEST(ChannelChartLayout, FiltersThatOverlapOnTheChartNeverShareALane)
{
    // 0 and 1 side by side; 2 on 1's channel; 3 converts from VHF across
    // everything up to channel 25; 4 far to the right.
    const ChannelChart chart =
        chartOf({makeSlot(0, true, 1, 20, 20, 1), makeSlot(1, true, 1, 22, 22), makeSlot(2, true, 1, 22, 22),
                 makeSlot(3, true, 0, 3, 25), makeSlot(4, true, 1, 50, 50)});
    const ChartGeometry g = layoutChannelChart(chart, {0, 0, 1000, 400}, kMetrics);
    ASSERT_EQ(g.filters.size(), 5u);
    auto lane = [&g](std::size_t f) { return g.shapeOf(f)->lane; };
    EXPECT_EQ(lane(3), 0);  // starts first, at channel 3
    EXPECT_EQ(lane(0), 1);
    EXPECT_EQ(lane(1), 1);
    EXPECT_EQ(lane(2), 2);
    EXPECT_EQ(lane(4), 0);
    EXPECT_EQ(g.lanes, 3);
    // The lanes share the plot's height; a band stays three lines high at
    // most (room for an upright number), in the middle of its lane.
    EXPECT_NEAR(g.laneHeight * 3, g.plot.h, 1e-9);
    for (const ChartFilterShape& s : g.filters) {
        EXPECT_DOUBLE_EQ(s.sent.h, 3 * kMetrics.textHeight);
        EXPECT_NEAR(s.sent.centreY(), g.plot.y + (s.lane + 0.5) * g.laneHeight, 1e-9);
    }

    for (std::size_t i = 0; i < chart.filters.size(); ++i) {
        const ChartFilter& f = chart.filters[i];
        const ChartFilterShape& s = *g.shapeOf(i);
        expectWithinColumns(g, s.sent, f.outFirst, f.outLast, "sent band of #" + std::to_string(f.number));
        EXPECT_EQ(s.converts, f.converts);
        if (f.converts)
            expectWithinColumns(g, s.received, f.inFirst, f.inLast, "received band of #" + std::to_string(f.number));
        else
            EXPECT_TRUE(s.received.empty());
        EXPECT_GE(s.sent.y, g.plot.y + s.lane * g.laneHeight);
        EXPECT_LE(s.sent.bottom(), g.plot.y + (s.lane + 1) * g.laneHeight + 1e-9);
    }
}

TEST(ChannelChartLayout, ManyConflictingFiltersShareThePlotsHeight)
{
    std::vector<Slot> bank;
    for (int i = 0; i < 50; ++i)
        bank.push_back(makeSlot(i, true, 1, 30, 30));
    const ChartGeometry g = layoutChannelChart(chartOf(bank), {0, 0, 800, 300}, kMetrics);
    EXPECT_EQ(g.lanes, 50);
    EXPECT_NEAR(g.laneHeight * 50, g.plot.h, 1e-9);
    for (const ChartFilterShape& s : g.filters) {
        EXPECT_TRUE(s.conflict);
        EXPECT_LE(s.sent.bottom(), g.plot.bottom() + 1e-9);
    }
}

TEST(ChannelChartLayout, APointFindsTheFilterDrawnThere)
{
    const ChannelChart chart =
        chartOf({makeSlot(0, true, 1, 20, 20), makeSlot(1, true, 1, 20, 20), makeSlot(2, true, 0, 2, 40, 1)});
    const ChartGeometry g = layoutChannelChart(chart, {0, 0, 1000, 400}, kMetrics);
    for (const ChartFilterShape& s : g.filters) {
        EXPECT_EQ(g.filterAt(s.sent.centreX(), s.sent.centreY()), s.filter);
        // The lane's full height answers, not only the band's.
        EXPECT_EQ(g.filterAt(s.sent.centreX(), g.plot.y + s.lane * g.laneHeight + 0.5), s.filter);
    }
    const ChartFilterShape& converter = *g.shapeOf(2);
    EXPECT_EQ(g.filterAt(converter.received.centreX(), converter.received.centreY()), 2u);
    // Between its bands the converter is not hit, nor is an empty channel.
    EXPECT_EQ(g.filterAt(g.columnX(20) + g.columnWidth / 2, converter.sent.centreY()), std::nullopt);
    EXPECT_EQ(g.filterAt(g.columnX(50), g.plot.y + 1), std::nullopt);
    EXPECT_EQ(g.filterAt(g.columnX(20) + 1, g.axis.centreY()), std::nullopt);
}

TEST(ChannelChartLayout, FiltersOutsideThePlanAreCutAtTheEdge)
{
    const ChannelChart chart = chartOf({makeSlot(0, true, 1, 56, 56, 2), makeSlot(1, true, 1, 500, 500)});
    const ChartGeometry g = layoutChannelChart(chart, {0, 0, 800, 300}, kMetrics);
    for (const ChartFilterShape& s : g.filters) {
        EXPECT_TRUE(s.clipped);
        EXPECT_LE(s.sent.right(), g.plot.right() + 1e-9);
        EXPECT_GT(s.sent.w, 0);
    }
}

TEST(ChannelChartLayout, NamesNeverCollideAndTheDabEntryIsAlwaysNamed)
{
    for (const double width : {300.0, 600.0, 1200.0, 4000.0}) {
        const ChartGeometry g = layoutChannelChart(chartOf({}), {0, 0, width, 200}, kMetrics);
        ASSERT_FALSE(g.channelLabels.empty()) << width;
        bool dabNamed = false;
        for (std::size_t i = 0; i < g.channelLabels.size(); ++i) {
            const ChartLabel& l = g.channelLabels[i];
            dabNamed = dabNamed || l.text == "DAB";
            EXPECT_GE(l.x - kMetrics.channelLabelWidth / 2, 0) << width;
            EXPECT_LE(l.x + kMetrics.channelLabelWidth / 2, width) << width;
            if (i > 0) {
                EXPECT_GE(l.x - g.channelLabels[i - 1].x, kMetrics.channelLabelWidth) << width;
            }
        }
        EXPECT_TRUE(dabNamed) << width;
        // Region names do not collide either; the DAB region is named first.
        double previous = -1e9;
        for (const ChartRegionShape& r : g.regions) {
            if (!r.label)
                continue;
            EXPECT_GE(std::abs(r.label->x - previous), kMetrics.channelLabelWidth) << width;
            previous = r.label->x;
        }
    }
    // With room enough every channel is named.
    EXPECT_EQ(layoutChannelChart(chartOf({}), {0, 0, 4000, 200}, kMetrics).channelLabels.size(), 58u);
}

TEST(ChannelChartLayout, AFilterNumberIsShownOnlyWhereItFits)
{
    const ChannelChart chart = chartOf({makeSlot(0, true, 1, 20, 20), makeSlot(1, true, 1, 30, 30, 2)});
    const ChartGeometry narrow = layoutChannelChart(chart, {0, 0, 600, 300}, kMetrics);  // ~10 per channel
    EXPECT_FALSE(narrow.shapeOf(0)->labelFits);
    EXPECT_TRUE(narrow.shapeOf(1)->labelFits);
    EXPECT_EQ(narrow.shapeOf(1)->label, "#2");
    const ChartGeometry wide = layoutChannelChart(chart, {0, 0, 2000, 300}, kMetrics);
    EXPECT_TRUE(wide.shapeOf(0)->labelFits);
}

TEST(ChannelChartLayout, AOneChannelFilterCarriesItsNumberUpright)
{
    // 58 channels on about 900 units: a one-channel band is narrower than
    // "#1" but wider than a line of text.
    const ChannelChart chart = chartOf({makeSlot(0, true, 1, 20, 20), makeSlot(1, true, 1, 30, 30, 2)});
    const ChartGeometry g = layoutChannelChart(chart, {0, 0, 900, 300}, kMetrics);
    const ChartFilterShape& one = *g.shapeOf(0);
    ASSERT_LT(one.sent.w, kMetrics.filterLabelWidth + kMetrics.textHeight * 0.2);
    EXPECT_FALSE(one.labelFits);
    EXPECT_TRUE(one.labelUpright);
    EXPECT_TRUE(g.shapeOf(1)->labelFits);
    EXPECT_FALSE(g.shapeOf(1)->labelUpright) << "a number across the band is not also drawn upright";
    // Too narrow even for that: the number is written beside the band, to
    // its right, in the band's lane.
    const ChartGeometry tiny = layoutChannelChart(chart, {0, 0, 300, 300}, kMetrics);
    const ChartFilterShape& squeezed = *tiny.shapeOf(0);
    EXPECT_FALSE(squeezed.labelFits);
    EXPECT_FALSE(squeezed.labelUpright);
    EXPECT_TRUE(squeezed.labelBeside);
    EXPECT_GE(squeezed.labelBox.x, squeezed.sent.right());
    EXPECT_GE(squeezed.labelBox.w, kMetrics.filterLabelWidth);
    EXPECT_DOUBLE_EQ(squeezed.labelBox.y, squeezed.sent.y);
    EXPECT_EQ(tiny.filterAt(squeezed.labelBox.centreX(), squeezed.labelBox.centreY()), 0u);
    EXPECT_TRUE(crowdingOf(tiny).empty());
}

// Six filters on and around the same channels, two of them converting: as
// many lanes as they need share the plot's height, and every filter has its
// own room and its number, from a wide and tall area to a narrow, low one.
TEST(ChannelChartLayout, OverlappingFiltersEachGetTheirOwnRoomAndNumber)
{
    // All six take channel 21: one channel, two and three channels wide,
    // and two converting to it from below and from above.
    const ChannelChart chart =
        chartOf({makeSlot(0, true, 1, 21, 21), makeSlot(1, true, 1, 20, 20, 1), makeSlot(2, true, 1, 19, 19, 2),
                 makeSlot(3, true, 1, 21, 21, 2), makeSlot(4, true, 1, 17, 21), makeSlot(5, true, 1, 25, 21, 1)});
    ASSERT_TRUE(chart.filters[4].converts);
    ASSERT_TRUE(chart.filters[5].converts);
    for (const ChartRect area : {ChartRect{0, 0, 1400, 600}, ChartRect{0, 0, 900, 320}, ChartRect{0, 0, 480, 200},
                                 ChartRect{0, 0, 320, 180}}) {
        SCOPED_TRACE(std::to_string(area.w) + "x" + std::to_string(area.h));
        const ChartGeometry g = layoutChannelChart(chart, area, kMetrics);
        ASSERT_EQ(g.filters.size(), 6u);
        EXPECT_EQ(g.lanes, 6);
        EXPECT_NEAR(g.laneHeight * g.lanes, g.plot.h, 1e-9);
        for (const std::string& fault : crowdingOf(g))
            ADD_FAILURE() << fault;
    }
    // On a narrow plot the one-channel filters carry their numbers beside them.
    const ChartGeometry narrow = layoutChannelChart(chart, {0, 0, 320, 180}, kMetrics);
    EXPECT_TRUE(narrow.shapeOf(0)->labelBeside);
}

// A plot too low for upright numbers in many lanes writes them beside the
// bands instead, and the lanes keep room for them.
TEST(ChannelChartLayout, LowLanesTakeTheirNumbersBesideTheBands)
{
    std::vector<Slot> bank;
    for (int i = 0; i < 12; ++i)
        bank.push_back(makeSlot(i, true, 1, 20, 20));
    const ChartGeometry g = layoutChannelChart(chartOf(bank), {0, 0, 900, 260}, kMetrics);
    EXPECT_EQ(g.lanes, 12);
    for (const ChartFilterShape& s : g.filters)
        EXPECT_TRUE(s.labelBeside) << s.label;
    for (const std::string& fault : crowdingOf(g))
        ADD_FAILURE() << fault;
}

TEST(ChannelChartLayout, DegenerateAreasAndPlansGiveNoNegativeSizes)
{
    const ChannelChart chart = chartOf({makeSlot(0, true, 1, 20, 20)});
    for (const ChartRect area : {ChartRect{0, 0, 0, 0}, ChartRect{0, 0, 5, 5}, ChartRect{0, 0, -10, -10}}) {
        const ChartGeometry g = layoutChannelChart(chart, area, kMetrics);
        EXPECT_GE(g.plot.w, 0);
        EXPECT_GE(g.plot.h, 0);
        EXPECT_GE(g.laneHeight, 0);
        for (const ChartFilterShape& s : g.filters) {
            EXPECT_GE(s.sent.w, 0);
            EXPECT_GE(s.sent.h, 0);
        }
    }
    ChannelChart empty;  // no plan: nothing to place
    empty.filters.push_back({});
    const ChartGeometry g = layoutChannelChart(empty, {0, 0, 800, 300}, kMetrics);
    EXPECT_TRUE(g.filters.empty());
    EXPECT_EQ(g.filterAt(400, g.plot.y + 1), std::nullopt);
}
