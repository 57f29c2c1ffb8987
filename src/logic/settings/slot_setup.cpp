#include "logic/settings/slot_setup.h"

#include "core/log/debug_console.h"

#include <string>

namespace vek {

void applySlotSetup(Slot& slot, const Slot& result, VekDeviceDsp& device)
{
    logInfo("Slot " + std::to_string(slot.id) + " modified: enable=" + (result.enable ? "true" : "false") +
                " inNum=" + std::to_string(result.inNum) + " inIndex=" + std::to_string(result.inIndex) +
                " outIndex=" + std::to_string(result.outIndex) + " bandIndex=" + std::to_string(result.bandIndex),
            "SlotDspWidget");
    slot.bandIndex = result.bandIndex;
    slot.enable = result.enable;
    slot.inIndex = result.inIndex;
    slot.inNum = result.inNum;
    slot.outIndex = result.outIndex;
    if (device.type == VekDeviceType::DSPUSB && device.supportUBflags.value_or(false))
        slot.flags = result.flags;
    device.checkSlotsOverlap();
}

}  // namespace vek
