#pragma once
// A channel typed by the installer, as the filter editor takes it: the name
// the plan gives it ("E41", "DAB", case and blanks aside), its number alone
// ("41"), or a frequency ("634 MHz", "634.0", "634"): the channel whose
// centre is nearest, within half a channel of 8 MHz. A number that is no
// channel's number but a frequency of the table is taken as the frequency.

#include "core/plans/channel_plans.h"

#include <optional>
#include <string>
#include <vector>

namespace vek {

// The table index of the channel `text` names, or nothing.
std::optional<int> channelIndexOf(const std::string& text, const std::vector<LookUpTableElement>& table);

}  // namespace vek
