#include "logic/settings/extras_setup.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <string>

namespace vek {

namespace {

constexpr const char* kTag = "ExtrasDspWidget";
constexpr int kEmptyDabPlace = 255;

Slot* bankSlot(VekDeviceDsp& device, int id)
{
    if (id < 0 || id >= static_cast<int>(device.slots.size())) {
        logError("DAB slot " + std::to_string(id) + " is not in the bank of " + std::to_string(device.slots.size()),
                 kTag);
        return nullptr;
    }
    return &device.slots[static_cast<std::size_t>(id)];
}

// The input that carries DAB into the filters: the first VHF or VHF/UHF one.
int dabFeedingInput(const VekDeviceDsp& device)
{
    const auto found = std::find_if(device.inputs.begin(), device.inputs.end(), [](const Input& input) {
        return input.type == InputType::VHF || input.type == InputType::VHFUHF;
    });
    return found == device.inputs.end() ? 0 : static_cast<int>(found - device.inputs.begin());
}

void placeDabSlots(VekDeviceDsp& device)
{
    if (!device.channelPlans || device.channelPlans->plans.empty()) {
        logError("DAB filters not placed: no channel plans attached", kTag);
        return;
    }
    const int dab = device.channelPlans->plans.front().dab.index;
    const int feeding = dabFeedingInput(device);
    for (const int id : device.newLib.slotdab) {
        if (id == kEmptyDabPlace)
            continue;
        Slot* slot = bankSlot(device, id);
        if (!slot)
            continue;
        slot->enable = true;
        slot->inNum = feeding;
        slot->bandIndex = 0;
        slot->inIndex = dab;
        slot->outIndex = dab;
        logNewLib("DAB slot " + std::to_string(id) + " placed on channel " + std::to_string(dab) +
                      " inNum=" + std::to_string(feeding),
                  kTag);
    }
}

void releaseDabSlots(VekDeviceDsp& device)
{
    for (const int id : device.newLib.slotdab) {
        if (id == kEmptyDabPlace)
            continue;
        if (Slot* slot = bankSlot(device, id)) {
            slot->enable = false;
            logNewLib("DAB slot " + std::to_string(id) + " released", kTag);
        }
    }
}

}  // namespace

void applyExtrasSetup(Extras& extras, const ExtrasResult& result, bool dabBefore, VekDeviceDsp& device)
{
    const Extras& edited = result.extras;
    logInfo("Extras updated: fastagc=" + std::string(edited.fastagc.value ? "true" : "false") +
                " monitor=" + (edited.monitor.value ? "true" : "false") +
                " remoteDC=" + std::to_string(edited.remoteDC.value) + " fir=" + std::to_string(edited.fir.value) +
                " plan=" + std::to_string(edited.plans.value) + " threshold=" + std::to_string(result.thresholdValue) +
                " lte=" + (result.lteValue ? std::to_string(*result.lteValue) : "-") +
                " dab=" + (result.dabOn ? "true" : "false"),
            kTag);
    extras.fastagc.value = edited.fastagc.value;
    extras.monitor.value = edited.monitor.value;
    extras.remoteDC.value = edited.remoteDC.value;
    extras.fir.value = edited.fir.value;
    extras.plans.value = edited.plans.value;
    extras.threshold.value = result.thresholdValue;

    const int from = edited.lte.takefrom;
    const bool fromExists = from >= 0 && from < static_cast<int>(device.inputs.size());
    if (result.lteValue && fromExists)
        device.inputs[static_cast<std::size_t>(from)].lte.value = *result.lteValue;
    else if (!fromExists)
        logError("LTE filter not set: no input at position " + std::to_string(from), kTag);

    const bool spreadLte = extras.lte.support && extras.lte.singleSet && result.lteValue;
    const bool spreadThreshold = extras.threshold.support && extras.threshold.singleSet;
    for (Input& input : device.inputs) {
        if (spreadLte) {
            input.lte.value = *result.lteValue;
            logInfo("Input " + std::to_string(input.id) + " LTE=" + std::to_string(input.lte.value), kTag);
        }
        if (spreadThreshold) {
            input.thres.value = result.thresholdValue;
            logInfo("Input " + std::to_string(input.id) + " THRES=" + std::to_string(input.thres.value), kTag);
        }
    }

    if (result.dabOn)
        placeDabSlots(device);
    else if (dabBefore)
        releaseDabSlots(device);
    device.checkSlotsOverlap();
}

bool filterShapeAsksBandwidthReset(const VekDeviceDsp& device, int position)
{
    const auto& shapes = device.extras.fir.availables;
    return device.type == VekDeviceType::DSPUSB && position >= 0 && position < static_cast<int>(shapes.size()) &&
           shapes[static_cast<std::size_t>(position)] == "AUTO";
}

int resetBandwidthShifts(VekDeviceDsp& device)
{
    logWarning("Reset all BW flags!", "ExtrasDetailScreen");
    int reset = 0;
    for (Slot& slot : device.slots) {
        if (!slot.flags)
            continue;
        slot.flags->bwshift.value = slot.flags->bwshift.zero;
        ++reset;
    }
    return reset;
}

}  // namespace vek
