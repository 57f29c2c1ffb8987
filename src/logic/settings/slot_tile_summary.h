#pragma once
// What a filter tile shows, worked out from the bank slot: the feeding
// input in the leading box, the channels and frequencies, the width, and the
// numbered (or warning) circle at the end.

#include "models/dsp_sub_models/dsp_slot.h"
#include "plans/channel_plans.h"

#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;

struct SlotTileSummary {
    bool enabled = false;
    // The feeding input's name, "--" for a disabled filter.
    std::string leading;
    // Channels, then frequencies; one line "NOT ASSIGNED" for a disabled filter.
    std::vector<std::string> titleLines;
    // "BW: ..." or "tap to assign".
    std::string subtitle;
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
