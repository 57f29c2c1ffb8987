#pragma once
// Why filters of the bank conflict. checkSlotsOverlap sets each slot's
// overlap flag from exactly these reasons, so a screen that explains a red
// filter explains the flag the rules set, never a second opinion.

#include <vector>

namespace vek {

class VekDeviceDsp;
struct Plan;

enum class SlotConflictKind {
    // Another enabled filter sends on the same output channel (widths and
    // input channels are not compared). `others`: those filters.
    SameOutputChannel,
    // This filter sends on a VHF channel while a DAB filter is in use: the
    // DAB filter takes the VHF band. `others`: the DAB filters.
    VhfFilterWithDab,
    // This DAB filter shares the VHF band with VHF filters. `others`: the
    // VHF filters.
    DabFilterWithVhf,
    // The DAB input's switch is on: the DAB band and every VHF channel
    // belong to that input. `input`: its position.
    DabInputSwitchOn,
};

struct SlotConflict {
    SlotConflictKind kind = SlotConflictKind::SameOutputChannel;
    // Ids of the other filters involved, in bank order.
    std::vector<int> others;
    // Position of the input involved (DabInputSwitchOn), else -1.
    int input = -1;

    friend bool operator==(const SlotConflict&, const SlotConflict&) = default;
};

// One list per slot of the bank, in bank order; an empty list: no conflict.
// Disabled slots never conflict. `plan` is the description's current plan;
// without one only filters on the same output channel conflict (there is no
// DAB channel).
std::vector<std::vector<SlotConflict>> findSlotConflicts(const VekDeviceDsp& device, const Plan* plan);

}  // namespace vek
