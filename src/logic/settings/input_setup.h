#pragma once
// What the input editor does to the description: confirming copies the
// edited values and the editor's filter bank into the description, and the
// input's DAB switch decides the fate of the filters reserved for DAB; "Add
// Filter" takes a free filter of the bank it is given (the editor's own).

#include "logic/models/device_records.h"

#include <optional>
#include <vector>

namespace vek {

// The input's DAB switch when its editor opens; nothing for an input without one.
std::optional<bool> dabSwitchBefore(const Input& input);

// Copies attenuation, type, remote supply, LTE and threshold from `result`.
// Then, for an input with a DAB switch (`dabBefore` is its value when the
// editor opened):
// - switched from on to off: every DAB-reserved slot (newLib.slotdab) is
//   disabled, whatever newLib.support says;
// - the switch value is copied;
// - switch on and newLib.support: every enabled filter below the DAB channel
//   of `plan` is disabled and the DAB-reserved slots are enabled on the DAB
//   channel. This runs on every confirmation with the switch on.
// An input without a DAB switch logs "SwitchDAB not present" and keeps the
// copied values.
void applyInputSetup(Input& input, const Input& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                     const Plan& plan);

// What the input editor hands back on CONFIRM: the edited input and the
// filter bank as the editor left it (the filters it added or changed are
// part of its pending edits, like every other value on its screen).
struct InputEditResult {
    Input input;
    std::vector<Slot> bank;
};

// CONFIRM of the input editor: the editor's filter bank replaces the
// description's, then applyInputSetup applies the input's values.
void applyInputEdit(Input& input, const InputEditResult& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                    const Plan& plan);

// Whether some filter of the bank is not in use.
bool hasFreeSlot(const VekDeviceDsp& device);

// "Add Filter": the first filter not in use goes to `input` on the channel
// after the highest one in use (assignFreeSlot), and the conflict flags are
// recomputed. Returns the id of the filter taken; nothing when every filter
// is in use or no channel plan is attached (logged; the bank is unchanged).
std::optional<int> addFilterTo(const Input& input, VekDeviceDsp& device);

}  // namespace vek
