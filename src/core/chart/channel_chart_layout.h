#pragma once
// Where the channel chart draws what: a pure function of the chart, the
// area to fill and the sizes of its texts, so that the screen, the PDF page
// and the tests share one layout. Units are whatever the drawing uses
// (pixels on screen, printer dots in the PDF); nothing here draws.
//
// Top to bottom: a header row naming the regions (VHF, DAB, UHF, the LTE
// bands), the plot with one column per channel of the plan and the filters
// in lanes (filters whose channels overlap on the chart never share a lane;
// as many lanes as that takes, sharing the plot's height), the row of
// channel names, and the legend.

#include "core/chart/channel_chart.h"

#include <optional>
#include <string>
#include <vector>

namespace vek {

struct ChartRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double centreX() const { return x + w / 2; }
    double centreY() const { return y + h / 2; }
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
};

// The sizes of the chart's texts, measured by whoever draws them.
struct ChartMetrics {
    double textHeight = 12;         // line height of the chart's font
    double channelLabelWidth = 24;  // the widest channel name (and region label)
    double filterLabelWidth = 20;   // the widest filter number ("#12")
};

struct ChartLabel {
    double x = 0;  // centre
    std::string text;
};

struct ChartRegionShape {
    std::size_t region = 0;  // into ChannelChart::regions
    ChartRect shade;         // the region's columns over the plot's height
    // The region's name in the header row, when there is room for it.
    std::optional<ChartLabel> label;
};

struct ChartFilterShape {
    std::size_t filter = 0;  // into ChannelChart::filters
    int lane = 0;
    // The channels the filter sends on, and those it receives when it
    // converts (empty otherwise).
    ChartRect sent;
    ChartRect received;
    bool converts = false;
    bool conflict = false;
    // Part of the filter lies outside the plan: the bands are cut at the
    // chart's edge.
    bool clipped = false;
    // Where the filter's number ("#3") goes: inside `sent` across it, for a
    // narrow band upright inside it, or beside the filter in its lane (the
    // lane keeps that room free). `labelBox` is where it is written; the
    // number takes a smaller font where the box is lower than a line.
    bool labelFits = false;
    bool labelUpright = false;
    bool labelBeside = false;
    ChartRect labelBox;
    std::string label;
};

struct ChartGeometry {
    ChartRect area;
    ChartRect header;
    ChartRect plot;
    ChartRect axis;
    ChartRect legend;
    double columnWidth = 0;
    int lanes = 0;
    double laneHeight = 0;
    std::vector<ChartRegionShape> regions;
    // Channel names under the plot; channels without room stay unnamed.
    std::vector<ChartLabel> channelLabels;
    std::vector<ChartFilterShape> filters;

    // Left edge of a channel's column.
    double columnX(int index) const { return plot.x + index * columnWidth; }
    // The filter (index into ChannelChart::filters) drawn at a point (its
    // bands, or its number beside it), if any.
    std::optional<std::size_t> filterAt(double x, double y) const;
    // The shape of a filter, or null.
    const ChartFilterShape* shapeOf(std::size_t filter) const;
};

ChartGeometry layoutChannelChart(const ChannelChart& chart, const ChartRect& area, const ChartMetrics& metrics);

}  // namespace vek
