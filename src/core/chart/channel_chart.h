#pragma once
// The filter bank along the channel raster of a plan: what the channel
// chart shows, worked out from the description alone (no drawing). The
// axis holds every channel of the plan's table in index order (VHF run, the
// DAB entry, UHF run); the marked regions are the VHF, DAB and UHF runs and
// the UHF channels an LTE filter takes away; each enabled filter is a band
// of channels it receives and, when it converts, the band it sends on, with
// the reasons the overlap rules give when it conflicts.

#include "core/models/slot_conflicts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Plan;

enum class ChartBand { Vhf, Dab, Uhf };

struct ChartChannel {
    int index = 0;
    std::string name;
    double frequency = 0;  // MHz; the DAB entry: its band's width, as the table holds it
    ChartBand band = ChartBand::Vhf;
};

enum class ChartRegionKind {
    Vhf,
    Dab,
    Uhf,
    // UHF channels above the 5G limit and up to the 4G limit: taken away by
    // the "5G" LTE filter only.
    Lte5G,
    // UHF channels above the 4G limit: taken away by either LTE filter.
    Lte4G,
};

struct ChartRegion {
    ChartRegionKind kind = ChartRegionKind::Vhf;
    int first = 0;  // channel indexes, both included
    int last = 0;
    std::string label;  // "VHF", "DAB", "UHF", "5G", "4G"
};

struct ChartFilter {
    int slotId = 0;
    int number = 0;  // as the user knows it: id + 1
    int inNum = 0;
    std::string inputName;
    // Channels received and sent on, both included. Read from devices and
    // files: they may lie outside the plan (see outsidePlan).
    std::int64_t inFirst = 0;
    std::int64_t inLast = 0;
    std::int64_t outFirst = 0;
    std::int64_t outLast = 0;
    // Sends on other channels than it receives.
    bool converts = false;
    // A channel of the filter is not in the plan's table; the chart draws
    // what lies inside and says so.
    bool outsidePlan = false;
    std::vector<SlotConflict> conflicts;

    bool conflict() const { return !conflicts.empty(); }
};

struct ChannelChart {
    std::string planName;
    // The DAB band's edges, MHz (0 when the plan gives none).
    double dabLow = 0;
    double dabHigh = 0;
    // Every input's name, by position (conflicts name inputs by position).
    std::vector<std::string> inputNames;
    std::vector<ChartChannel> channels;
    std::vector<ChartRegion> regions;
    // Every enabled filter, in bank order.
    std::vector<ChartFilter> filters;

    // The filter of a slot, or null when that slot is not in use.
    const ChartFilter* filterOfSlot(int slotId) const;
    // The channel at a table index, or null outside the plan.
    const ChartChannel* channel(std::int64_t index) const;
};

// The LTE filters the device's inputs use (by the names of
// extras.lte.availables: "5G", "4G", or none for "OFF"); a model without an
// LTE filter uses none.
struct LteInUse {
    bool fourG = false;
    bool fiveG = false;
};
LteInUse lteInUse(const VekDeviceDsp& device);

// The chart of `device`'s filter bank on `plan` (the plan the description
// selects). Conflicts are those the overlap rules find on that plan; the
// description is not changed.
ChannelChart buildChannelChart(const VekDeviceDsp& device, const Plan& plan);

}  // namespace vek
