#pragma once
// Plans a model's filter bank from the channels wanted on each input: every
// wanted channel passed on its input where the model allows it, no two
// filters sending on the same channel, none in a band the input's LTE filter
// removes, the DAB rules of the bank kept; among such banks the one passing
// the fewest unwanted channels, then with the fewest conversions, then with
// the fewest filters. What cannot be placed is listed with its reason.
//
// Only the inputs planned change: the filters of the other inputs, and every
// DAB filter, stay as they are and keep their channels at the output.

#include <vector>

namespace vek {

class VekDeviceDsp;
struct Input;
struct Plan;

struct InputChannels {
    int input = 0;              // position in the description's inputs
    std::vector<int> channels;  // channel-table indices of the plan
};

enum class UnplacedReason {
    InputTakesNoFilters,  // the input is missing on the model or is a band input
    OutsideInputBand,     // not a channel of the plan, or of the input's band
    LteBand,              // above the last channel the input's LTE filter lets through
    DabEntry,             // the DAB entry: DAB filters are not planned
    TakenByDab,           // a VHF channel while a DAB filter is in use or the DAB switch is on
    NoFilterLeft,         // more channels than the free filters can pass
    NoFreeChannel,        // another input brings it too, and no free channels to convert it to
};

struct UnplacedChannel {
    int input = 0;
    int channel = 0;
    UnplacedReason reason = UnplacedReason::NoFilterLeft;

    friend bool operator==(const UnplacedChannel&, const UnplacedChannel&) = default;
};

struct PlannedFilter {
    int slot = 0;  // position in the bank
    int input = 0;
    int inIndex = 0;
    int outIndex = 0;
    int bandIndex = 0;  // position of the width in slotAvailableBands
    int width = 1;      // channels

    bool converted() const { return inIndex != outIndex; }
    friend bool operator==(const PlannedFilter&, const PlannedFilter&) = default;
};

struct FilterPlan {
    std::vector<PlannedFilter> filters;     // by input, then by channel
    std::vector<UnplacedChannel> unplaced;  // by input, then by channel
    // Bank positions the plan fills or switches off; every other filter stays.
    std::vector<int> planSlots;
    int unwantedChannels = 0;  // passed but not wanted on their input
    int conversions = 0;

    bool placesEverything() const { return unplaced.empty(); }
};

// The input exists on the model and is one filters can take (VHF, UHF or
// VHF/UHF); band, SAT and undefined inputs take none.
bool inputTakesFilters(const Input& input);

// `device` with the plan it is shown with. Inputs named twice are planned
// once, with both lists of channels.
FilterPlan planFilters(const VekDeviceDsp& device, const Plan& plan, const std::vector<InputChannels>& wanted);

// Fills the plan's bank positions with its filters and switches the rest of
// them off; the filters' shift flags and every other filter stay.
void applyFilterPlan(VekDeviceDsp& device, const FilterPlan& plan);

}  // namespace vek
