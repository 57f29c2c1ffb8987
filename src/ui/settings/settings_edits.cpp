#include "settings/settings_edits.h"

#include "log/debug_console.h"
#include "settings/extras_dab_state.h"
#include "settings/input_setup.h"
#include "settings/slot_setup.h"

#include <algorithm>

namespace vek::ui {

namespace {

constexpr int kEmptyDabPlace = 255;

Slot* slotAt(VekDeviceDsp& device, int position)
{
    if (position < 0 || position >= static_cast<int>(device.slots.size()))
        return nullptr;
    return &device.slots[static_cast<std::size_t>(position)];
}

void releaseDabSlots(VekDeviceDsp& device, const char* tag)
{
    for (const int id : device.newLib.slotdab) {
        if (id == kEmptyDabPlace)
            continue;
        if (Slot* slot = slotAt(device, id)) {
            slot->enable = false;
            logInfo("DAB slot " + std::to_string(id) + " released", tag);
        }
    }
}

}  // namespace

void applyInputEdit(Input& input, const Input& result, std::optional<bool> dabBefore, VekDeviceDsp& device,
                    const Plan& plan)
{
    applyInputSetup(input, result, dabBefore, device, plan);
}

void applySlotEdit(Slot& slot, const Slot& result, VekDeviceDsp& device)
{
    applySlotSetup(slot, result, device);
}

void applyOutputEdit(Output& output, const Output& result)
{
    logInfo("Output " + std::to_string(output.id) + " modified", "OutputDspWidget");
    output.att.value = result.att.value;
    output.slope.value = result.slope.value;
    output.attvhf.value = result.attvhf.value;
}

void applyExtrasEdit(Extras& extras, const ExtrasEditResult& result, bool dabBefore, VekDeviceDsp& device,
                     ExtrasDabState& dab)
{
    constexpr const char* kTag = "ExtrasDspWidget";
    logInfo("Extras modified", kTag);
    const Extras& edited = result.extras;
    extras.fastagc.value = edited.fastagc.value;
    extras.monitor.value = edited.monitor.value;
    extras.remoteDC.value = edited.remoteDC.value;
    extras.fir.value = edited.fir.value;
    extras.plans.value = edited.plans.value;
    extras.threshold.value = result.thresholdValue;
    const int from = edited.lte.takefrom;
    if (from >= 0 && from < static_cast<int>(device.inputs.size()))
        device.inputs[static_cast<std::size_t>(from)].lte.value = result.lteValue;

    for (Input& input : device.inputs) {
        if (extras.lte.support && extras.lte.singleSet) {
            input.lte.value = result.lteValue;
            logInfo("Input " + std::to_string(input.id) + " LTE=" + std::to_string(result.lteValue), kTag);
        }
        if (extras.threshold.support && extras.threshold.singleSet) {
            input.thres.value = result.thresholdValue;
            logInfo("Input " + std::to_string(input.id) + " THRES=" + std::to_string(result.thresholdValue), kTag);
        }
    }

    dab.on = result.dabOn;
    if (dab.on) {
        if (!device.channelPlans || device.channelPlans->plans.empty()) {
            logError("DAB filters not placed: no channel plans attached", kTag);
            return;
        }
        const int dabIndex = device.channelPlans->plans.front().dab.index;
        const auto vhfInput = std::find_if(device.inputs.begin(), device.inputs.end(), [](const Input& in) {
            return in.type == InputType::VHF || in.type == InputType::VHFUHF;
        });
        const int feeding = vhfInput == device.inputs.end() ? 0 : static_cast<int>(vhfInput - device.inputs.begin());
        for (const int id : device.newLib.slotdab) {
            if (id == kEmptyDabPlace)
                continue;
            Slot* slot = slotAt(device, id);
            if (!slot)
                continue;
            slot->enable = true;
            slot->inNum = feeding;
            slot->bandIndex = 0;
            slot->inIndex = dabIndex;
            slot->outIndex = dabIndex;
            logInfo("DAB slot " + std::to_string(id) + " placed on channel " + std::to_string(dabIndex), kTag);
        }
    } else if (dabBefore) {
        releaseDabSlots(device, kTag);
    }
}

}  // namespace vek::ui
