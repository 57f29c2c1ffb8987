#include "logic/settings/input_setup.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vek {

namespace {

constexpr const char* kTag = "InputDspWidget";
constexpr int kUnusedDabPlace = 255;

bool isDabReserved(const VekDeviceDsp& device, int position)
{
    if (position == kUnusedDabPlace)
        return false;
    const auto& reserved = device.newLib.slotdab;
    return std::find(reserved.begin(), reserved.end(), position) != reserved.end();
}

// The DAB filters go back to being ordinary, disabled filters.
void releaseDabSlots(VekDeviceDsp& device)
{
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        if (!isDabReserved(device, static_cast<int>(i)))
            continue;
        device.slots[i].enable = false;
        logInfo("DAB slot " + std::to_string(i) + " released", kTag);
    }
}

// The DAB band takes the VHF range: every VHF filter goes, and the reserved
// slots are put on the DAB channel (where the settings list hides them).
void placeDabSlots(VekDeviceDsp& device, const Plan& plan)
{
    logInfo("DAB switch on: all VHF filters are cleared", kTag);
    const int dab = plan.dab.index;
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        Slot& slot = device.slots[i];
        if (slot.enable && slot.outIndex < dab) {
            slot.enable = false;
            logInfo("VHF slot " + std::to_string(i) + " disabled", kTag);
        }
        if (isDabReserved(device, static_cast<int>(i))) {
            slot.enable = true;
            slot.inIndex = dab;
            slot.outIndex = dab;
            logNewLib("DAB slot " + std::to_string(i) + " placed on channel " + std::to_string(dab), kTag);
        }
    }
}

}  // namespace

std::optional<bool> dabSwitchBefore(const Input& input)
{
    if (!input.switchdab)
        return std::nullopt;
    return input.switchdab->value;
}

void applyInputSetup(Input& input, const Input& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                     const Plan& plan)
{
    logInfo("Input " + std::to_string(input.id) + ": list updated with the modified values", kTag);
    input.att.value = result.att.value;
    input.type = result.type;
    input.dc.value = result.dc.value;
    input.lte.value = result.lte.value;
    input.thres.value = result.thres.value;

    if (!dabBefore || !input.switchdab) {
        logError("SwitchDAB not present", kTag);
        return;
    }
    const bool dabAfter = result.switchdab && result.switchdab->value;
    if (*dabBefore && !dabAfter)
        releaseDabSlots(device);
    input.switchdab->value = dabAfter;
    if (input.switchdab->value && device.newLib.support)
        placeDabSlots(device, plan);
}

bool hasFreeSlot(const VekDeviceDsp& device)
{
    return std::any_of(device.slots.begin(), device.slots.end(), [](const Slot& s) { return !s.enable; });
}

std::optional<int> addFilterTo(const Input& input, VekDeviceDsp& device)
{
    const auto free = std::find_if(device.slots.begin(), device.slots.end(), [](const Slot& s) { return !s.enable; });
    if (free == device.slots.end()) {
        logWarning("Every filter is in use: no filter added to input " + std::to_string(input.id), kTag);
        return std::nullopt;
    }
    Slot& slot = *free;
    const int previousInput = slot.inNum;
    try {
        device.assignFreeSlot(input, device.type);
    } catch (const std::exception& e) {
        // The search failed before the filter was switched on: keep it as it was.
        slot.inNum = previousInput;
        logError(std::string("No filter added: ") + e.what(), kTag);
        return std::nullopt;
    }
    device.checkSlotsOverlap();
    return slot.id;
}

void applyInputEdit(Input& input, const InputEditResult& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                    const Plan& plan)
{
    if (result.bank.size() == device.slots.size())
        device.slots = result.bank;
    else
        logError("Input editor: its filter bank has " + std::to_string(result.bank.size()) + " filters, the device " +
                     std::to_string(device.slots.size()) + ": filters left as they were",
                 kTag);
    applyInputSetup(input, result.input, dabBefore, device, plan);
}

}  // namespace vek
