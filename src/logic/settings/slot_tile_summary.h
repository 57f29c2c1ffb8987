#pragma once
// What a filter tile shows, worked out from the bank slot: the feeding
// input in the leading box, the channels and frequencies, the width, and the
// numbered (or warning) circle at the end. Values only: the words around
// them ("NOT ASSIGNED", "tap to assign", "Mux") are the window's to add.

#include "core/models/dsp_sub_models/dsp_slot.h"
#include "core/plans/channel_plans.h"

#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;

// A filter's width: the value ("7MHz", "13.0MHz" for DAB, "STANDARD/AUTO"
// for a bandwidth shift, "?") and, for a filter whose width is a number of
// multiplexes, how many ("1", "3", "?" for a width the model does not list).
struct SlotWidth {
    std::string value;
    std::string muxes;  // empty when the width is not counted in multiplexes

    bool operator==(const SlotWidth&) const = default;
};

struct SlotTileSummary {
    bool enabled = false;
    // The feeding input's name, "--" for a disabled filter.
    std::string leading;
    // Channels, then frequencies; none for a disabled filter.
    std::vector<std::string> titleLines;
    // The width of an enabled filter.
    SlotWidth width;
    // The circle: a warning sign while the filter conflicts with another,
    // otherwise "#" + its number from 1.
    bool warning = false;
    std::string badge;
    enum class BadgeColour { Conflict, Enabled, Disabled };
    BadgeColour badgeColour = BadgeColour::Disabled;

    bool operator==(const SlotTileSummary&) const = default;
};

// `table` is the current plan's channel table; channels past its end show "?".
SlotTileSummary slotTileSummary(const Slot& slot, const VekDeviceDsp& device, const Plan& plan,
                                const std::vector<LookUpTableElement>& table);

}  // namespace vek
