#include "logic/settings/slot_tile_summary.h"

#include "core/models/vek_device_dsp.h"
#include "logic/settings/display_texts.h"

#include <stdexcept>

namespace vek {

namespace {

class ChannelNames {
public:
    explicit ChannelNames(const std::vector<LookUpTableElement>& table) : table_(table) {}

    const LookUpTableElement* at(int index) const
    {
        if (index < 0 || index >= static_cast<int>(table_.size()))
            return nullptr;
        return &table_[static_cast<std::size_t>(index)];
    }
    std::string name(int index) const
    {
        const auto* e = at(index);
        return e ? e->name : "?";
    }
    // The channel's frequency moved by `offset` MHz.
    std::string frequency(int index, double offset = 0.0) const
    {
        const auto* e = at(index);
        return e ? decimalText(e->frequency + offset) : "?";
    }

private:
    const std::vector<LookUpTableElement>& table_;
};

std::string dabEdge(const Plan& plan, std::size_t i)
{
    return i < plan.dab.values.size() ? decimalText(plan.dab.values[i]) : "?";
}

std::vector<std::string> channelLines(const Slot& slot, const Plan& plan, const ChannelNames& names)
{
    if (slot.bandIndex == 0) {
        std::string channels = names.name(slot.inIndex) + " -> " + names.name(slot.outIndex);
        std::string frequencies;
        if (names.name(slot.inIndex) == "DAB")
            frequencies = dabEdge(plan, 0) + "<->" + dabEdge(plan, 1) + "MHz";
        else
            frequencies = names.frequency(slot.inIndex) + "MHz -> " + names.frequency(slot.outIndex) + "MHz";
        return {channels, frequencies};
    }
    const int last = slot.bandIndex;
    std::string channels = names.name(slot.inIndex) + "<->" + names.name(slot.inIndex + last) + " --> " +
                           names.name(slot.outIndex) + "<->" + names.name(slot.outIndex + last);
    // Frequencies of a wider filter are the centres of its band.
    const int step = slot.inIndex < plan.dab.index ? plan.vhf.freqStep : plan.uhf.freqStep;
    const double toCentre = step / 2.0 * slot.bandIndex;
    std::string frequencies =
        names.frequency(slot.inIndex, toCentre) + "MHz -> " + names.frequency(slot.outIndex, toCentre) + "MHz";
    return {channels, frequencies};
}

SlotWidth widthOf(const Slot& slot, const VekDeviceDsp& device, const Plan& plan)
{
    if (device.cfgversion == "versione5") {
        if (!slot.flags)
            return {"?", {}};
        try {
            const Item& bw = slot.flags->bwshift;
            return {Slot::getShiftValueString(bw.min, bw.max, bw.value), {}};
        } catch (const std::out_of_range&) {
            return {"?", {}};
        }
    }
    const int channels = slot.bandIndex + 1;
    std::string value;
    if (slot.inIndex < plan.dab.index)
        value = std::to_string(plan.vhf.freqStep * channels) + "MHz";
    else if (slot.inIndex > plan.dab.index)
        value = std::to_string(plan.uhf.freqStep * channels) + "MHz";
    else
        return {decimalText(plan.dab.width()) + "MHz", {}};
    const auto& bands = device.slotAvailableBands;
    const std::string muxes = slot.bandIndex >= 0 && slot.bandIndex < static_cast<int>(bands.size())
                                  ? std::to_string(bands[static_cast<std::size_t>(slot.bandIndex)])
                                  : "?";
    return {value, muxes};
}

}  // namespace

SlotTileSummary slotTileSummary(const Slot& slot, const VekDeviceDsp& device, const Plan& plan,
                                const std::vector<LookUpTableElement>& table)
{
    SlotTileSummary s;
    s.enabled = slot.enable;
    s.warning = slot.overlap.value_or(false);
    s.badge = "#" + std::to_string(slot.id + 1);
    if (!slot.enable) {
        s.leading = "--";
        s.badgeColour = SlotTileSummary::BadgeColour::Disabled;
        return s;
    }
    const bool knownInput = slot.inNum >= 0 && slot.inNum < static_cast<int>(device.inputs.size());
    s.leading = knownInput ? device.inputs[static_cast<std::size_t>(slot.inNum)].name : "?";
    s.titleLines = channelLines(slot, plan, ChannelNames(table));
    s.width = widthOf(slot, device, plan);
    s.badgeColour = s.warning ? SlotTileSummary::BadgeColour::Conflict : SlotTileSummary::BadgeColour::Enabled;
    return s;
}

}  // namespace vek
