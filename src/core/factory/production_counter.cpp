#include "core/factory/production_counter.h"

#include <stdexcept>
#include <string>

namespace vek {

ProductionCounter::ProductionCounter(int value) : value_(value)
{
    if (value < 0 || value > kMax)
        throw std::out_of_range("the production counter is 0..65535, not " + std::to_string(value));
}

bool ProductionCounter::set(int value)
{
    if (value < 0 || value > kMax)
        return false;
    value_ = value;
    return true;
}

bool ProductionCounter::stepApplies(int delta) const
{
    // The bound of each button: a step that would leave the range, or land on
    // its very edge from the wrong side, is not applied.
    switch (delta) {
        case 1:
            return value_ < 65535;
        case 10:
            return value_ < 65525;
        case 100:
            return value_ <= 65435;
        case 1000:
            return value_ <= 64535;
        case 10000:
            return value_ <= 55535;
        case -1:
            return value_ > 0;
        case -10:
            return value_ > 10;
        case -100:
            return value_ > 100;
        case -1000:
            return value_ > 1000;
        case -10000:
            return value_ > 10000;
        default:
            return false;
    }
}

bool ProductionCounter::step(int delta)
{
    if (!stepApplies(delta))
        return false;
    value_ += delta;
    return true;
}

std::optional<int> ProductionCounter::next() const
{
    if (value_ >= kMax)
        return std::nullopt;
    return value_ + 1;
}

bool ProductionCounter::advance()
{
    const auto following = next();
    if (!following)
        return false;
    value_ = *following;
    return true;
}

}  // namespace vek
