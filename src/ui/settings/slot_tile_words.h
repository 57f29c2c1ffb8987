#pragma once
// The words of a filter tile around its values, in the language of `texts`:
// "NOT ASSIGNED" and "tap to assign" on a disabled filter, "BW: " and the
// multiplexes of its width on an enabled one. The write preview names a
// filter's width with the same words.

#include "core/i18n/translations.h"
#include "logic/settings/slot_tile_summary.h"

#include <string>
#include <vector>

namespace vek::ui {

// "7MHz (1 Mux)"; a width not counted in multiplexes as its value alone
// ("13.0MHz", "STANDARD/AUTO").
std::string slotWidthWords(const SlotWidth& width, const Translations& texts);

// The channels, then the frequencies; "NOT ASSIGNED" alone for a disabled filter.
std::vector<std::string> slotTitleLines(const SlotTileSummary& summary, const Translations& texts);

// "BW: " and the width; "tap to assign" for a disabled filter.
std::string slotSubtitle(const SlotTileSummary& summary, const Translations& texts);

}  // namespace vek::ui
