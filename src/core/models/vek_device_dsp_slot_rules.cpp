// Rules that tie the filter bank to the inputs and to the current channel
// plan: where a new filter goes, which filters conflict, which filters an
// input lists and which inputs a filter may move to.
//
// Slots and inputs come from devices and files: an inNum that names no input,
// an lte.value that names no LTE option or a channel index outside the table
// is handled here, never used to index a list.

#include "core/models/vek_device_dsp.h"

#include "core/log/debug_console.h"
#include "core/models/slot_conflicts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

constexpr const char* kTag = "vek_device_dsp";
constexpr int kNoInput = 255;

int toInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int lteLimit(const Plan& plan, int lteValue, VekDeviceType deviceType)
{
    const bool usb = deviceType == VekDeviceType::DSPUSB;
    switch (lteValue) {
        case 1:
            return usb ? plan.lte.index5G : plan.lte.index4G;
        case 2:
            return usb ? plan.lte.index4G : plan.lte.index5G;
        default:
            return plan.uhf.upper;
    }
}

int VekDeviceDsp::getNextCH(const Input& input, VekDeviceType deviceType)
{
    if (logEnabled(LogLevel::Warning))
        logWarning("getNextCH: device type=" + toString(deviceType) + " lte=" + std::to_string(input.lte.value), kTag);

    const Plan* plan = currentPlan();
    if (plan == nullptr) {
        const std::string message = "getNextCH: no channel plans attached to " + name +
                                    ", cannot place a filter on input " + std::to_string(input.id);
        logError(message, kTag);
        throw std::runtime_error(message);
    }

    const bool vhfFloor = input.type == InputType::VHF || input.type == InputType::VHFUHF;
    const int floor = vhfFloor ? plan->vhf.lower : plan->uhf.lower;
    const int maxval = input.type == InputType::VHF ? plan->vhf.upper : lteLimit(*plan, input.lte.value, deviceType);
    if (logEnabled(LogLevel::Info))
        logInfo("floor=" + std::to_string(floor) + " maxval=" + std::to_string(maxval), kTag);

    // One channel after the highest output channel in use. The DAB entry is
    // no channel for a UHF-capable input, which steps over it; a VHF input
    // stays on the last VHF channel.
    const bool skipsDab = input.type == InputType::UHF || input.type == InputType::VHFUHF;
    std::int64_t next = floor;
    std::int64_t candidate = floor;
    for (const Slot& slot : slots) {
        if (!slot.enable || slot.outIndex < next)
            continue;
        next = static_cast<std::int64_t>(slot.outIndex) + 1;
        candidate = next;
        if (next == plan->dab.index)
            candidate = skipsDab ? next + 1 : next - 1;
        if (logEnabled(LogLevel::Info))
            logInfo("Found free index=" + std::to_string(candidate), kTag);
    }
    return toInt(std::min<std::int64_t>(candidate, maxval));
}

void VekDeviceDsp::assignFreeSlot(const Input& input, VekDeviceType deviceType)
{
    Slot* freeSlot = nullptr;
    for (Slot& slot : slots) {
        if (!slot.enable) {
            freeSlot = &slot;
            break;
        }
        if (logEnabled(LogLevel::Info))
            logInfo("slot " + std::to_string(slot.id) + " is already enabled", kTag);
    }
    if (freeSlot == nullptr)
        return;

    // inNum is set before the search; when the search fails the slot keeps
    // it but stays disabled.
    freeSlot->inNum = input.id;
    const int n = getNextCH(input, deviceType);  // the free slot is disabled: it does not count
    freeSlot->inIndex = n;
    freeSlot->outIndex = n;
    freeSlot->enable = true;
    if (logEnabled(LogLevel::Info))
        logSuccess("Adding slot " + std::to_string(freeSlot->id) + " inIndex=" + std::to_string(n) +
                       " outIndex=" + std::to_string(n) + " inNum=" + std::to_string(freeSlot->inNum),
                   kTag);
}

void VekDeviceDsp::checkSlotsOverlap()
{
    // The reasons are worked out in one place (findSlotConflicts), so that
    // the flag and the explanation a screen gives for it never differ.
    const Plan* plan = currentPlan();
    const auto conflicts = findSlotConflicts(*this, plan);
    if (plan != nullptr) {
        for (const Slot& slot : slots) {
            if (slot.enable && slot.outIndex == plan->dab.index)
                logInfo("there is DAB", kTag);
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i].overlap = !conflicts[i].empty();
}

std::vector<Slot*> VekDeviceDsp::getSlotsOfInput(const Input& input)
{
    const Plan* plan = currentPlan();
    std::vector<Slot*> result;
    for (Slot& slot : slots) {
        if (slot.inNum != input.id || !slot.enable)
            continue;
        if (logEnabled(LogLevel::Info))
            logInfo("slot " + std::to_string(slot.id) + " of input " + std::to_string(input.id) +
                        " inIndex=" + std::to_string(slot.inIndex) + " outIndex=" + std::to_string(slot.outIndex),
                    kTag);
        // A model without DAB support does not show a DAB filter.
        if (!supportDAB && plan != nullptr && slot.inIndex == plan->dab.index)
            continue;
        result.push_back(&slot);
    }
    checkSlotsOverlap();
    return result;
}

std::vector<Input*> VekDeviceDsp::getAvailableInputs()
{
    std::vector<Input*> result;
    for (Input& input : inputs) {
        if (input.type != InputType::BAND && input.support)
            result.push_back(&input);
    }
    return result;
}

int VekDeviceDsp::getInputIndexFromName(const std::string& namePart) const
{
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].name.find(namePart) != std::string::npos)
            return static_cast<int>(i);
    }
    return kNoInput;
}

int VekDeviceDsp::getInputIdFromName(const std::string& inputName) const
{
    for (const Input& input : inputs) {
        if (input.name == inputName) {
            if (logEnabled(LogLevel::Info))
                logInfo("get id=" + std::to_string(input.id) + " from name=" + inputName, kTag);
            return input.id;
        }
    }
    logError("no Id from name=" + inputName, kTag);
    return 0;
}

int VekDeviceDsp::getBwManIndex() const
{
    const auto& shapes = extras.fir.availables;
    return static_cast<int>(std::find(shapes.begin(), shapes.end(), "MAN") - shapes.begin());
}

}  // namespace vek
