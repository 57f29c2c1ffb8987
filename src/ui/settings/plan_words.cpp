/*
 * Translates a channel plan's name by exact, case-sensitive match, so "uk" would come back
 * untranslated.
 */
#include "ui/settings/plan_words.h"

namespace vek::ui {

std::string planWords(const std::string& name, const Translations& texts)
{
    if (name == "Europe (CCIR)")
        return texts.plan_ccir();
    if (name == "UK")
        return texts.plan_uk();
    if (name == "Eastern Europe (OIRT)")
        return texts.plan_oirt();
    return name;
}

}  // namespace vek::ui
