#include "core/factory/global_password_rule.h"

namespace vek {

int StandardGlobalPasswordRule::passwordFor(int serial) const
{
    const long long low16 = static_cast<long long>(serial) & 0xFFFF;
    const int value = static_cast<int>((low16 * 37 + 211) % 1000);
    if (value < kMin || value > kMax)
        return kFallback;
    return value;
}

}  // namespace vek
