#pragma once
// The running counter of the production panel: the serial number the next
// unit receives. It lives in 0..65535 (the device keeps 16 bits of it) and
// never wraps: a counter at 65535 stays there, so no serial is given twice.

#include <optional>

namespace vek {

class ProductionCounter {
public:
    static constexpr int kMax = 65535;

    explicit ProductionCounter(int value = 1);

    int value() const { return value_; }

    // The picker: any value 0..65535; others are refused (false, unchanged).
    bool set(int value);

    // A step button (+1, +10, +100, +1000, +10000 and their negatives). Each
    // applies only within its bound and otherwise leaves the counter as it
    // is; a step that is not one of the buttons changes nothing. True when
    // the counter changed.
    bool step(int delta);

    // Whether step(delta) would apply.
    bool stepApplies(int delta) const;

    // The counter after a unit confirmed its serial: one more, or nothing at
    // 65535 (the counter is spent and stays where it is).
    std::optional<int> next() const;
    // Moves to next(); false (unchanged) when the counter is spent.
    bool advance();

private:
    int value_;
};

}  // namespace vek
