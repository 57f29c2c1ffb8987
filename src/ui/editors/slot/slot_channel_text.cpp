#include "ui/editors/slot/slot_channel_text.h"

#include "logic/settings/display_texts.h"

namespace vek::ui {

namespace {

const LookUpTableElement* entryAt(int index, const std::vector<LookUpTableElement>& table)
{
    if (index < 0 || index >= static_cast<int>(table.size()))
        return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

std::string nameAt(int index, const std::vector<LookUpTableElement>& table)
{
    const auto* entry = entryAt(index, table);
    return entry ? entry->name : "?";
}

}  // namespace

std::string slotChannelText(int index, int bandIndex, const std::vector<LookUpTableElement>& table)
{
    if (bandIndex > 0)
        return "CH: " + nameAt(index, table) + "<->" + nameAt(index + bandIndex, table);
    const auto* entry = entryAt(index, table);
    if (entry && entry->name == "DAB")
        return "CH: DAB";
    return "CH: " + nameAt(index, table) + " (" + (entry ? decimalText(entry->frequency) : "?") + "MHz)";
}

}  // namespace vek::ui
