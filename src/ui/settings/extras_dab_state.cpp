#include "ui/settings/extras_dab_state.h"

#include "core/models/vek_device_dsp.h"

namespace vek::ui {

namespace {

constexpr int kEmptyDabPlace = 255;

// The DAB channel of the first plan of the attached table, or nothing.
const Plan* firstPlan(const VekDeviceDsp& device)
{
    if (!device.channelPlans || device.channelPlans->plans.empty())
        return nullptr;
    return &device.channelPlans->plans.front();
}

bool dabSlotsPlaced(const VekDeviceDsp& device)
{
    const Plan* plan = firstPlan(device);
    for (const int id : device.newLib.slotdab) {
        if (id == kEmptyDabPlace)
            continue;
        if (!plan || id < 0 || id >= static_cast<int>(device.slots.size()))
            return false;
        const Slot& slot = device.slots[static_cast<std::size_t>(id)];
        if (!slot.enable || slot.inIndex != plan->dab.index || slot.outIndex != plan->dab.index)
            return false;
    }
    return true;
}

}  // namespace

ExtrasDabState computeExtrasDabState(const VekDeviceDsp& device)
{
    ExtrasDabState state;
    if (!device.newLib.support)
        return state;
    state.managed = true;
    state.rowShown = true;
    state.on = dabSlotsPlaced(device);
    // A DAB input's own switch governs DAB on such devices (the last one wins).
    for (const Input& input : device.inputs) {
        if (input.switchdab) {
            state.on = input.switchdab->value;
            state.rowShown = false;
        }
    }
    return state;
}

}  // namespace vek::ui
