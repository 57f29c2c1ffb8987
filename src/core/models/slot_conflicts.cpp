#include "core/models/slot_conflicts.h"

#include "core/models/vek_device_dsp.h"

namespace vek {
namespace {

constexpr int kNoInput = 255;

}  // namespace

std::vector<std::vector<SlotConflict>> findSlotConflicts(const VekDeviceDsp& device, const Plan* plan)
{
    const std::vector<Slot>& bank = device.slotBank();
    std::vector<std::vector<SlotConflict>> result(bank.size());

    // Two filters sending out on the same channel.
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (!bank[i].enable)
            continue;
        SlotConflict same{SlotConflictKind::SameOutputChannel, {}, -1};
        for (std::size_t j = 0; j < bank.size(); ++j) {
            if (j != i && bank[j].enable && bank[j].outIndex == bank[i].outIndex)
                same.others.push_back(bank[j].id);
        }
        if (!same.others.empty())
            result[i].push_back(std::move(same));
    }

    if (plan == nullptr)
        return result;  // without a plan there is no DAB channel to conflict with
    const int dabIndex = plan->dab.index;

    // The DAB filter takes the VHF band: it conflicts with every VHF filter.
    std::vector<int> dabFilters;
    std::vector<int> vhfFilters;
    for (const Slot& slot : bank) {
        if (!slot.enable)
            continue;
        if (slot.outIndex == dabIndex)
            dabFilters.push_back(slot.id);
        else if (slot.outIndex < dabIndex)
            vhfFilters.push_back(slot.id);
    }
    if (!dabFilters.empty()) {
        for (std::size_t i = 0; i < bank.size(); ++i) {
            const Slot& slot = bank[i];
            if (!slot.enable)
                continue;
            if (slot.outIndex == dabIndex) {
                // Another DAB filter is no VHF filter: it is already told as
                // the same output channel.
                if (!vhfFilters.empty())
                    result[i].push_back({SlotConflictKind::DabFilterWithVhf, vhfFilters, -1});
            } else if (slot.outIndex < dabIndex) {
                result[i].push_back({SlotConflictKind::VhfFilterWithDab, dabFilters, -1});
            }
        }
    }

    // With the DAB input's switch on, the DAB band and everything below it
    // belong to that input: no filter may send out there.
    const int dabInput = device.getInputIndexFromName("DAB");
    if (dabInput == kNoInput || dabInput < 0 || static_cast<std::size_t>(dabInput) >= device.inputs.size())
        return result;
    const auto& dabSwitch = device.inputs[static_cast<std::size_t>(dabInput)].switchdab;
    if (!dabSwitch || !dabSwitch->value)
        return result;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (bank[i].enable && bank[i].outIndex <= dabIndex)
            result[i].push_back({SlotConflictKind::DabInputSwitchOn, {}, dabInput});
    }
    return result;
}

}  // namespace vek
