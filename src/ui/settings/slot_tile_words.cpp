/*
 * Turns a slot summary into the tile's texts: a disabled slot gets fixed prompts whatever else the
 * summary holds, an enabled one its own title lines and its width.
 */
#include "ui/settings/slot_tile_words.h"

namespace vek::ui {

std::string slotWidthWords(const SlotWidth& width, const Translations& texts)
{
    if (width.muxes.empty())
        return width.value;
    return width.value + " (" + width.muxes + " " + texts.mux() + ")";
}

std::vector<std::string> slotTitleLines(const SlotTileSummary& summary, const Translations& texts)
{
    if (!summary.enabled)
        return {texts.notassigned()};
    return summary.titleLines;
}

std::string slotSubtitle(const SlotTileSummary& summary, const Translations& texts)
{
    if (!summary.enabled)
        return texts.taptoassign();
    return "BW: " + slotWidthWords(summary.width, texts);
}

}  // namespace vek::ui
