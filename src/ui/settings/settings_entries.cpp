#include "ui/settings/settings_entries.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"

#include <algorithm>

namespace vek::ui {

namespace {

constexpr const char* kListTag = "dsp_device_manager_new";

std::string listText(const std::vector<int>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text;
}

std::string kindName(const SettingsEntry& entry)
{
    static const char* const kNames[] = {"Info", "Input", "Output", "Extras", "Slot"};
    return kNames[entry.item.index()];
}

}  // namespace

SettingsEntry toMap(Info& info)
{
    return SettingsEntry{t().info(), &info, std::nullopt};
}

SettingsEntry toMap(Extras& extras)
{
    return SettingsEntry{t().extras(), &extras, std::nullopt};
}

std::vector<SettingsEntry> getSettings(VekDeviceDsp& device)
{
    std::vector<SettingsEntry> entries;
    entries.push_back(toMap(device.info));
    for (Input& input : device.inputs)
        if (input.support)
            entries.push_back(SettingsEntry{t().inputs(), &input, std::nullopt});
    for (Output& output : device.outputs)
        entries.push_back(SettingsEntry{t().outputs(), &output, std::nullopt});
    entries.push_back(toMap(device.extras));
    for (Slot& slot : device.slots)
        entries.push_back(SettingsEntry{t().slotsText(), &slot, slot.id});

    device.checkSlotsOverlap();

    std::string text = "getSettings:";
    for (const auto& entry : entries)
        text += " [" + entry.group + ": " + kindName(entry) + (entry.id ? " " + std::to_string(*entry.id) : "") + "]";
    logInfo(text, "vek_device_dsp");
    return entries;
}

bool isSlotHidden(const VekDeviceDsp& device, const Slot& slot, const Plan* currentPlan)
{
    const auto& dabSlots = device.newLib.slotdab;
    logNewLib("Managing Slot visibility slot " + std::to_string(slot.id) + " [" + listText(dabSlots) + "]", kListTag);
    const bool reserved = std::find(dabSlots.begin(), dabSlots.end(), slot.id) != dabSlots.end();
    const bool onDab = currentPlan && slot.inIndex == currentPlan->dab.index && slot.outIndex == currentPlan->dab.index;
    const bool hidden = device.newLib.support && reserved && slot.enable && onDab;
    logNewLib("Slot " + std::to_string(slot.id) + (hidden ? " must be invisible [" : " must be visible [") +
                  (slot.enable ? "true" : "false") + ", " + std::to_string(slot.inIndex) + ", " +
                  std::to_string(slot.outIndex) + "]",
              kListTag);
    return hidden;
}

}  // namespace vek::ui
