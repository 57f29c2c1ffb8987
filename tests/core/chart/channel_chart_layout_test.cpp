#include "chart/channel_chart_layout.h"

#include "../models/dsp_test_builders.h"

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
    // Few lanes: each is three lines high (room for an upright number), not
    // a third of the plot.
    EXPECT_DOUBLE_EQ(g.laneHeight, 3 * kMetrics.textHeight);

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
    // Too narrow even for that: no number.
    const ChartGeometry tiny = layoutChannelChart(chart, {0, 0, 300, 300}, kMetrics);
    EXPECT_FALSE(tiny.shapeOf(0)->labelFits);
    EXPECT_FALSE(tiny.shapeOf(0)->labelUpright);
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
