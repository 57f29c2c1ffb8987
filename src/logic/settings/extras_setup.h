#pragma once
// What confirming the extras editor does to the description: the edited
// device-wide values are copied into the extras, a single LTE or threshold
// setting is spread to every input, and the DAB-reserved filters are placed
// on the DAB channel or released. Also the filter-shape consequence that
// cannot wait for confirmation: choosing AUTO on a USB device may reset the
// bandwidth shift of every filter.

#include "logic/models/device_records.h"

#include <optional>

namespace vek {

// What the extras editor hands back on confirmation.
struct ExtrasResult {
    // The edited working copy of the extras.
    Extras extras;
    // The LTE filter chosen for the input the extras take it from; nothing
    // when the extras name no such input (the inputs' LTE is then left alone).
    std::optional<int> lteValue;
    int thresholdValue = 0;
    // DAB mode as the editor left it.
    bool dabOn = false;

    bool operator==(const ExtrasResult&) const = default;
};

// Applies a confirmed extras edit. `dabBefore` is DAB mode when the editor
// opened; the caller sets the process-wide DAB mode to `result.dabOn`.
// - copies fast AGC, monitor, remote supply, filter shape and plan, sets the
//   threshold, and the LTE filter of the input at `lte.takefrom`;
// - with `lte.singleSet` (and support) every input takes the LTE value, with
//   `threshold.singleSet` (and support) every input takes the threshold;
// - DAB on: every DAB-reserved slot (newLib.slotdab, 255 = empty place) is
//   enabled as a single-channel filter on the first plan's DAB channel, fed
//   by the first VHF or VHF/UHF input (input 0 when there is none);
// - DAB switched off (it was on): the DAB-reserved slots are disabled.
// Placing needs the channel plans attached to the description; without
// them the slots are left as they are and the error is logged.
void applyExtrasSetup(Extras& extras, const ExtrasResult& result, bool dabBefore, VekDeviceDsp& device);

// Whether choosing the filter shape at `position` must first ask the user
// about the filters' bandwidth flags: "AUTO" on a DSPUSB device.
bool filterShapeAsksBandwidthReset(const VekDeviceDsp& device, int position);

// Every filter that has shift flags gets its bandwidth shift back to its
// zero, in the description at once. Returns how many filters were reset.
int resetBandwidthShifts(VekDeviceDsp& device);

}  // namespace vek
