#pragma once
// The channel line of the filter editor for the channel at `index` of the
// plan's channel table: "CH: " + the names of the first and last channel of
// a wider filter ("CH: E21<->E23"), "CH: DAB" on the DAB channel, otherwise
// "CH: " + name + " (" + centre frequency + "MHz)". A channel past the table
// shows "?" for its name and frequency.

#include "logic/models/device_records.h"

#include <string>
#include <vector>

namespace vek::ui {

std::string slotChannelText(int index, int bandIndex, const std::vector<LookUpTableElement>& table);

}  // namespace vek::ui
