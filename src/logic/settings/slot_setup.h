#pragma once
// What confirming the filter editor does to the bank.

#include "logic/models/device_records.h"

namespace vek {

// Copies width, enable, input, input channel and output channel from
// `result` into the bank slot; on a USB device with shift flags the slot
// also takes the result's flags. Recomputes every slot's conflict flag.
void applySlotSetup(Slot& slot, const Slot& result, VekDeviceDsp& device);

}  // namespace vek
