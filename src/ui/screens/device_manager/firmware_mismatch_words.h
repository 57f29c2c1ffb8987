#pragma once
// The installer's words for a device whose firmware does not match the
// model's library generation, in the language of `texts`.

#include "core/i18n/translations.h"
#include "logic/device_manager/device_manager_state.h"

#include <string>

namespace vek::ui {

std::string firmwareMismatchWords(FirmwareMismatch mismatch, const Translations& texts);

}  // namespace vek::ui
