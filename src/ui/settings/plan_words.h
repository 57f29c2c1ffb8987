#pragma once
// A channel plan's name in the installer's language. The models'
// descriptions name their plans in English ("Europe (CCIR)", "UK",
// "Eastern Europe (OIRT)"); a plan the table has no words for keeps the
// description's name.

#include "core/i18n/translations.h"

#include <string>

namespace vek::ui {

std::string planWords(const std::string& name, const Translations& texts);

}  // namespace vek::ui
