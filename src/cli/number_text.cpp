/*
 * Rounds to three decimals and drops trailing zeros: 482.2504 prints as "482.25".
 */
#include "cli/number_text.h"

#include <cmath>
#include <sstream>

namespace vek::cli {

std::string decimalText(double value)
{
    std::ostringstream ss;
    ss << std::round(value * 1000.0) / 1000.0;
    return ss.str();
}

}  // namespace vek::cli
