#pragma once
// Whether the loaded amplifier is in DAB mode. The extras tile works it out
// from the description at every build and keeps it; the extras editor starts
// from the same and hands its own back on confirmation.

#include <vector>

namespace vek {
class VekDeviceDsp;
}

namespace vek::ui {

struct ExtrasDabState {
    // The description manages DAB through the new library.
    bool managed = false;
    // DAB mode is on.
    bool on = false;
    // The extras tile and editor show a DAB row (no input carries its own
    // DAB switch).
    bool rowShown = false;

    bool operator==(const ExtrasDabState&) const = default;
};

// The state as the extras tile works it out: with the new library, DAB is on
// when every DAB-reserved slot (255 = empty place) is enabled on the first
// plan's DAB channel; an input with a DAB switch governs instead, and the row
// is then left to that input. Without the new library everything is off.
ExtrasDabState computeExtrasDabState(const VekDeviceDsp& device);

}  // namespace vek::ui
