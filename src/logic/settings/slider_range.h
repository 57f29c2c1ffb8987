#pragma once
// How an editor slider is set up: its range, its divisions (0 for a
// continuous slider), where its knob sits and whether the user may move it.
// The editors' states describe their sliders this way so that the rules can
// be checked without a window; the widgets only draw them.

#include <cmath>

namespace vek {

struct SliderRange {
    double min = 0;
    double max = 0;
    // Number of equal steps between min and max; 0 means any position.
    int divisions = 0;
    double value = 0;
    bool active = true;

    bool operator==(const SliderRange&) const = default;
};

// A slider position as a whole number, dropping the fraction toward zero
// (-2.7 gives -2), the way every editor reads its sliders.
inline int truncatedPosition(double position)
{
    return static_cast<int>(std::trunc(position));
}

}  // namespace vek
