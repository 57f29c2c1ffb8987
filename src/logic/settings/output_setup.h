#pragma once
// What confirming the output editor does to the description.

#include "logic/models/device_records.h"

namespace vek {

// Copies attenuation, slope and VHF attenuation from `result`; nothing else
// of the output depends on them.
void applyOutputSetup(Output& output, const Output& result);

}  // namespace vek
