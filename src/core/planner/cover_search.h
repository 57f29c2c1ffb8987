#pragma once
// The search behind the filter planner, on a bare channel axis: for each line
// (an input) the channels wanted on it and the channels a filter of it may
// pass; one shared budget of filters; the widths a filter may have.
//
// A filter passes a run of adjacent channels of one line and sends them out
// either on the same channels or, converted, on a run elsewhere. Two filters
// that send on the same channel conflict, and so does a filter that sends
// where a filter kept outside the search already sends.
//
// The search is exact for this order: the fewest wanted channels left
// unpassed, then the fewest unwanted channels passed, then the fewest
// conversions, then the fewest filters. Where converted filters are sent is
// chosen afterwards (placeConversions): the search assumes there is room.

#include <compare>
#include <vector>

namespace vek {

struct CoverLine {
    std::vector<bool> wanted;   // per channel: wanted on this line (only where allowed)
    std::vector<bool> allowed;  // per channel: a filter of this line may pass it
};

struct CoverProblem {
    int channels = 0;
    // Filters never span two runs (VHF, UHF); -1: no filter may touch the channel.
    std::vector<int> runOf;
    std::vector<bool> outputTaken;  // sent on by filters the search keeps as they are
    std::vector<int> widths;        // the widths a filter may have, in channels
    int budget = 0;                 // filters available
    std::vector<CoverLine> lines;
};

struct CoverFilter {
    int line = 0;
    int first = 0;  // first channel passed
    int width = 1;
    bool converted = false;
    int out = -1;  // first channel sent on; set by placeConversions for a converted filter

    friend bool operator==(const CoverFilter&, const CoverFilter&) = default;
};

struct CoverCost {
    int unplaced = 0;     // wanted channels no filter passes
    int unwanted = 0;     // channels passed that are not wanted on their line
    int conversions = 0;  // filters that send elsewhere than they receive
    int filters = 0;

    friend auto operator<=>(const CoverCost&, const CoverCost&) = default;
};

struct CoverSolution {
    std::vector<CoverFilter> filters;  // by line, then by first channel
    CoverCost cost;
};

// Throws std::invalid_argument for a problem whose lists do not match its
// channel count, a width below 1, or more lines or wider filters than the
// search encodes (8 lines, 120 channels a filter).
CoverSolution searchCover(const CoverProblem& problem);

// The channels a converted filter may be sent on: in the filter's own run,
// passable on its line, not sent on by a kept filter or an unconverted one,
// and not wanted on any line (a multiplex of another mast stays clear of it).
// Sends each converted filter of `solution` to such a run, as near to its own
// channels as the others allow; returns the positions (in solution.filters)
// of those that found no room (their `out` stays -1).
std::vector<int> placeConversions(const CoverProblem& problem, CoverSolution& solution);

}  // namespace vek
