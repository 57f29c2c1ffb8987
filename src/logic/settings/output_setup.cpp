#include "logic/settings/output_setup.h"

#include "core/log/debug_console.h"

#include <string>

namespace vek {

void applyOutputSetup(Output& output, const Output& result)
{
    logInfo("Output " + std::to_string(output.id) + " updated: att=" + std::to_string(result.att.value) +
                " slope=" + std::to_string(result.slope.value) + " attvhf=" + std::to_string(result.attvhf.value),
            "OutputDspWidget");
    output.att.value = result.att.value;
    output.slope.value = result.slope.value;
    output.attvhf.value = result.attvhf.value;
}

}  // namespace vek
