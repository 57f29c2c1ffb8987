#pragma once
// What every laid-out channel chart owes its filters: each its own lane
// room and a number. The layout's tests and the screen's and the PDF's
// check their geometries with it.

#include "core/chart/channel_chart_layout.h"

#include <string>
#include <vector>

namespace vek::testing {

inline bool overlap(const ChartRect& a, const ChartRect& b)
{
    constexpr double kTouch = 1e-6;  // bands that touch do not overlap
    return a.x + kTouch < b.right() && b.x + kTouch < a.right() && a.y + kTouch < b.bottom() &&
           b.y + kTouch < a.bottom();
}

// What each filter takes on the chart: its bands and its number beside it.
inline std::vector<ChartRect> roomOf(const ChartFilterShape& s)
{
    std::vector<ChartRect> out{s.sent};
    if (s.converts)
        out.push_back(s.received);
    if (s.labelBeside)
        out.push_back(s.labelBox);
    return out;
}

// The faults of a geometry, in words: a filter without a number, a number
// outside the plot or its lane, two filters whose bands or numbers overlap.
inline std::vector<std::string> crowdingOf(const ChartGeometry& g)
{
    std::vector<std::string> faults;
    constexpr double kEdge = 1e-6;
    for (const ChartFilterShape& s : g.filters) {
        const std::string name = s.label.empty() ? "a filter" : s.label;
        const int ways = int(s.labelFits) + int(s.labelUpright) + int(s.labelBeside);
        if (ways != 1 || s.label.empty())
            faults.push_back(name + " has no number, or more than one");
        if (s.labelBox.empty())
            faults.push_back(name + " has no room for its number");
        const double laneTop = g.plot.y + s.lane * g.laneHeight;
        if (s.labelBox.x < g.plot.x - kEdge || s.labelBox.right() > g.plot.right() + kEdge ||
            s.labelBox.y < laneTop - kEdge || s.labelBox.bottom() > laneTop + g.laneHeight + kEdge)
            faults.push_back(name + "'s number lies outside the plot or its lane");
        for (const ChartFilterShape& other : g.filters) {
            if (other.filter <= s.filter)
                continue;
            for (const ChartRect& mine : roomOf(s))
                for (const ChartRect& theirs : roomOf(other))
                    if (overlap(mine, theirs))
                        faults.push_back(name + " and " + other.label + " overlap");
        }
    }
    return faults;
}

}  // namespace vek::testing
