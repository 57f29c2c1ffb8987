#pragma once
// Numbers as vekcfg prints them.

#include <string>

namespace vek::cli {

// A frequency (or offset) to the kHz, without trailing zeros: 474, 482.25.
std::string decimalText(double value);

}  // namespace vek::cli
