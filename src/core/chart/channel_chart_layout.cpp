#include "core/chart/channel_chart_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vek {
namespace {

// Rows around the plot, in text lines.
constexpr double kHeaderLines = 1.5;
constexpr double kAxisLines = 1.5;
constexpr double kLegendLines = 1.6;
// The lanes share the plot's height; a band is never taller than this many
// text lines, however few the lanes, and sits in the middle of its lane.
constexpr double kMaxBandLines = 3.0;
// The band's share of its lane's height.
constexpr double kBandShare = 0.76;

struct ColumnSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

std::int64_t clampColumn(std::int64_t index, std::int64_t columns)
{
    return std::clamp<std::int64_t>(index, 0, columns - 1);
}

ColumnSpan clampSpan(std::int64_t first, std::int64_t last, std::int64_t columns)
{
    return {clampColumn(first, columns), clampColumn(std::max(first, last), columns)};
}

// Places centred labels of one width in the given order, leaving out any
// that would touch one placed before; returns them left to right.
class LabelRow {
public:
    LabelRow(double width, double gap) : width_(width), gap_(gap) {}

    bool place(double x, const std::string& text)
    {
        for (const ChartLabel& placed : placed_) {
            if (std::abs(placed.x - x) < width_ + gap_)
                return false;
        }
        placed_.push_back({x, text});
        return true;
    }

    std::vector<ChartLabel> leftToRight() &&
    {
        std::sort(placed_.begin(), placed_.end(), [](const ChartLabel& a, const ChartLabel& b) { return a.x < b.x; });
        return std::move(placed_);
    }

private:
    double width_;
    double gap_;
    std::vector<ChartLabel> placed_;
};

// Filters whose spans (received and sent channels, what lies between, and
// the room of a number written beside them) overlap on the chart go to
// different lanes; each filter takes the first lane that is free from its
// first column on. Left to right, bank order among equals.
std::vector<int> assignLanes(const std::vector<ColumnSpan>& spans, int& laneCount)
{
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&spans](std::size_t a, std::size_t b) { return spans[a].first < spans[b].first; });
    std::vector<std::int64_t> laneEnds;
    std::vector<int> lanes(spans.size(), 0);
    for (const std::size_t i : order) {
        std::size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] >= spans[i].first)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(spans[i].last);
        else
            laneEnds[lane] = spans[i].last;
        lanes[i] = static_cast<int>(lane);
    }
    laneCount = static_cast<int>(laneEnds.size());
    return lanes;
}

// Where a filter's number goes.
enum class LabelPlace { across, upright, beside };

// Lays the filters out in their lanes. The number goes across the band
// when the band is wide enough, upright in a narrow band that is tall
// enough, and otherwise beside the filter (right of it, or left at the
// plan's end), where its lane keeps room for it: every filter carries its
// number, and no number covers another filter.
void placeFilters(const ChannelChart& chart, const ChartMetrics& metrics, ChartGeometry& g)
{
    const double line = std::max(metrics.textHeight, 1.0);
    const std::int64_t columns = static_cast<std::int64_t>(chart.channels.size());
    std::vector<ColumnSpan> spans;
    spans.reserve(chart.filters.size());
    for (const ChartFilter& f : chart.filters) {
        const std::int64_t first = f.converts ? std::min(f.inFirst, f.outFirst) : f.outFirst;
        const std::int64_t last = f.converts ? std::max(f.inLast, f.outLast) : f.outLast;
        spans.push_back(clampSpan(first, last, columns));
    }
    const double inset = std::min(g.columnWidth * 0.1, line * 0.1);
    const double labelGap = line * 0.1;
    const double besideWidth = metrics.filterLabelWidth + line * 0.2;
    const std::int64_t besideColumns =
        g.columnWidth > 0 ? static_cast<std::int64_t>(std::ceil((besideWidth + 2 * labelGap + inset) / g.columnWidth))
                          : columns;
    auto bandWidth = [&](std::int64_t first, std::int64_t last) {
        const ColumnSpan span = clampSpan(first, last, columns);
        return std::max(static_cast<double>(span.last - span.first + 1) * g.columnWidth - 2 * inset, 0.0);
    };
    // An upright number in a band narrower than this many lines would be
    // too small to read: it goes beside.
    constexpr double kUprightLines = 0.8;
    std::vector<LabelPlace> places;
    places.reserve(chart.filters.size());
    for (const ChartFilter& f : chart.filters) {
        const double w = bandWidth(f.outFirst, f.outLast);
        places.push_back(w >= metrics.filterLabelWidth + line * 0.2 ? LabelPlace::across
                         : w >= line * kUprightLines                ? LabelPlace::upright
                                                                    : LabelPlace::beside);
    }
    // A number beside its filter is kept right of it, or left of it where
    // the plan ends first.
    auto besideRight = [&](std::size_t i) { return spans[i].last + besideColumns < columns; };
    std::vector<int> lanes;
    double bandHeight = 0;
    // Each pass moves upright numbers beside, never back: it ends.
    for (;;) {
        std::vector<ColumnSpan> taken = spans;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (places[i] != LabelPlace::beside)
                continue;
            if (besideRight(i))
                taken[i].last += besideColumns;
            else
                taken[i].first = std::max<std::int64_t>(0, taken[i].first - besideColumns);
        }
        lanes = assignLanes(taken, g.lanes);
        g.laneHeight = g.lanes > 0 ? g.plot.h / g.lanes : 0;
        bandHeight = std::min(g.laneHeight * kBandShare, line * kMaxBandLines);
        // Lanes too low for an upright number: it goes beside, and the
        // lanes are shared out again with room for it.
        bool moved = false;
        for (LabelPlace& place : places) {
            if (place == LabelPlace::upright && bandHeight < metrics.filterLabelWidth * 0.6 + line * 0.2) {
                place = LabelPlace::beside;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    auto bandRect = [&](std::int64_t first, std::int64_t last, int lane) {
        const ColumnSpan span = clampSpan(first, last, columns);
        const double top = g.plot.y + lane * g.laneHeight + (g.laneHeight - bandHeight) / 2;
        return ChartRect{g.columnX(static_cast<int>(span.first)) + inset, top, bandWidth(first, last), bandHeight};
    };
    for (std::size_t i = 0; i < chart.filters.size(); ++i) {
        const ChartFilter& f = chart.filters[i];
        ChartFilterShape shape;
        shape.filter = i;
        shape.lane = lanes[i];
        shape.sent = bandRect(f.outFirst, f.outLast, shape.lane);
        if (f.converts)
            shape.received = bandRect(f.inFirst, f.inLast, shape.lane);
        shape.converts = f.converts;
        shape.conflict = f.conflict();
        shape.clipped = f.outsidePlan;
        shape.label = "#" + std::to_string(f.number);
        shape.labelFits = places[i] == LabelPlace::across;
        shape.labelUpright = places[i] == LabelPlace::upright;
        shape.labelBeside = places[i] == LabelPlace::beside;
        shape.labelBox = shape.sent;
        if (shape.labelBeside) {
            const double left = g.columnX(static_cast<int>(spans[i].first)) + inset;
            const double right = g.columnX(static_cast<int>(spans[i].last) + 1) - inset;
            shape.labelBox = {besideRight(i) ? right + labelGap : left - labelGap - besideWidth, shape.sent.y,
                              besideWidth, bandHeight};
        }
        g.filters.push_back(std::move(shape));
    }
}

}  // namespace

std::optional<std::size_t> ChartGeometry::filterAt(double x, double y) const
{
    // Later shapes are drawn over earlier ones: the topmost answers.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        const double laneTop = plot.y + it->lane * laneHeight;
        if (y < laneTop || y >= laneTop + laneHeight)
            continue;
        if ((x >= it->sent.x && x < it->sent.right()) ||
            (it->converts && x >= it->received.x && x < it->received.right()) ||
            (it->labelBeside && x >= it->labelBox.x && x < it->labelBox.right()))
            return it->filter;
    }
    return std::nullopt;
}

const ChartFilterShape* ChartGeometry::shapeOf(std::size_t filter) const
{
    for (const ChartFilterShape& shape : filters) {
        if (shape.filter == filter)
            return &shape;
    }
    return nullptr;
}

ChartGeometry layoutChannelChart(const ChannelChart& chart, const ChartRect& area, const ChartMetrics& metrics)
{
    ChartGeometry g;
    g.area = area;
    const double line = std::max(metrics.textHeight, 1.0);
    const double labelWidth = std::max(metrics.channelLabelWidth, 0.0);
    // Room at both ends for the names of the first and the last channel.
    const double side = labelWidth / 2 + line * 0.25;
    const double innerWidth = std::max(area.w - 2 * side, 0.0);

    g.header = {area.x + side, area.y, innerWidth, line * kHeaderLines};
    const double rows = line * (kHeaderLines + kAxisLines + kLegendLines);
    g.plot = {area.x + side, g.header.bottom(), innerWidth, std::max(area.h - rows, 0.0)};
    g.axis = {area.x + side, g.plot.bottom(), innerWidth, line * kAxisLines};
    g.legend = {area.x, g.axis.bottom(), area.w, line * kLegendLines};

    const std::int64_t columns = static_cast<std::int64_t>(chart.channels.size());
    if (columns == 0)
        return g;
    g.columnWidth = innerWidth / static_cast<double>(columns);
    const double gap = line * 0.3;

    // ---- regions and their names ----
    for (std::size_t r = 0; r < chart.regions.size(); ++r) {
        const ChartRegion& region = chart.regions[r];
        const ColumnSpan span = clampSpan(region.first, region.last, columns);
        ChartRegionShape shape;
        shape.region = r;
        shape.shade = {g.columnX(static_cast<int>(span.first)), g.header.y,
                       static_cast<double>(span.last - span.first + 1) * g.columnWidth, g.plot.bottom() - g.header.y};
        g.regions.push_back(shape);
    }
    // The UHF name sits over the UHF channels that no LTE band takes.
    auto labelCentre = [&](const ChartRegion& region) {
        std::int64_t last = region.last;
        if (region.kind == ChartRegionKind::Uhf) {
            for (const ChartRegion& other : chart.regions) {
                if ((other.kind == ChartRegionKind::Lte5G || other.kind == ChartRegionKind::Lte4G) &&
                    other.first > region.first)
                    last = std::min<std::int64_t>(last, other.first - 1);
            }
        }
        const ColumnSpan span = clampSpan(region.first, last, columns);
        return g.columnX(static_cast<int>(span.first)) +
               static_cast<double>(span.last - span.first + 1) * g.columnWidth / 2;
    };
    LabelRow regionNames(labelWidth, gap);
    for (const ChartRegionKind kind : {ChartRegionKind::Dab, ChartRegionKind::Vhf, ChartRegionKind::Uhf,
                                       ChartRegionKind::Lte5G, ChartRegionKind::Lte4G}) {
        for (ChartRegionShape& shape : g.regions) {
            const ChartRegion& region = chart.regions[shape.region];
            if (region.kind != kind)
                continue;
            const double x = labelCentre(region);
            if (regionNames.place(x, region.label))
                shape.label = ChartLabel{x, region.label};
        }
    }

    // ---- channel names: the DAB entry and the first of each run first,
    // then every k-th channel of each run, as many as there is room for ----
    LabelRow names(labelWidth, gap);
    auto nameChannel = [&](std::int64_t index) {
        if (const ChartChannel* c = chart.channel(index))
            names.place(g.columnX(static_cast<int>(index)) + g.columnWidth / 2, c->name);
    };
    const std::int64_t every =
        g.columnWidth > 0
            ? std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((labelWidth + gap) / g.columnWidth)))
            : columns;
    for (const ChartRegion& region : chart.regions) {
        if (region.kind == ChartRegionKind::Dab)
            nameChannel(region.first);
    }
    for (const ChartRegion& region : chart.regions) {
        if (region.kind == ChartRegionKind::Vhf || region.kind == ChartRegionKind::Uhf)
            nameChannel(region.first);
    }
    for (const ChartRegion& region : chart.regions) {
        if (region.kind != ChartRegionKind::Vhf && region.kind != ChartRegionKind::Uhf)
            continue;
        for (std::int64_t index = region.first + every; index <= region.last; index += every)
            nameChannel(index);
    }
    g.channelLabels = std::move(names).leftToRight();

    placeFilters(chart, metrics, g);
    return g;
}

}  // namespace vek
