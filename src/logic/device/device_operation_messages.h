#pragma once
// The one place that turns how a device operation ended into the user's
// words, in the language of `texts`. The application shows the text in its
// toast; vekcfg prints it with the device's name and the details.

#include "core/i18n/translations.h"
#include "logic/device/device_operation_error.h"

#include <string>

namespace vek {

// The text for a failure of `operation`; the success text (`opresult`) for None.
std::string deviceOperationMessage(DeviceOpError error, DeviceOpKind operation, const Translations& texts);

}  // namespace vek
