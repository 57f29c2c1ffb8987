#pragma once
#include <chrono>
#include <cstdint>

namespace vek {

// Whole milliseconds from start to end, truncated toward zero.
inline std::int64_t Time_GetPassed(std::chrono::system_clock::time_point start,
                                   std::chrono::system_clock::time_point end)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
    return us / 1000;
}

}  // namespace vek
