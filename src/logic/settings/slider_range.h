#pragma once
// How an editor slider is set up: its range, its divisions (0 for a
// continuous slider), where its knob sits and whether the user may move it.
// The editors' states describe their sliders this way so that the rules can
// be checked without a window; the widgets only draw them.

#include <algorithm>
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

// A slider whose knob never sits outside its range, whatever the record
// says (a maximum below the minimum gives a range of one point). The value
// itself changes only when the user moves the knob.
inline SliderRange clampedSlider(double min, double max, int divisions, double value, bool active = true)
{
    SliderRange range;
    range.min = min;
    range.max = std::max(min, max);
    range.divisions = std::max(0, divisions);
    range.value = std::clamp(value, range.min, range.max);
    range.active = active;
    return range;
}

// A slider position as a whole number, dropping the fraction toward zero
// (-2.7 gives -2), the way every editor reads its sliders.
inline int truncatedPosition(double position)
{
    return static_cast<int>(std::trunc(position));
}

}  // namespace vek
