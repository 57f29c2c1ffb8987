#include "core/chart/channel_chart.h"

#include "core/models/vek_device_dsp.h"

#include <algorithm>

namespace vek {
namespace {

void addRegion(ChannelChart& chart, ChartRegionKind kind, std::int64_t first, std::int64_t last, const char* label)
{
    const std::int64_t end = static_cast<std::int64_t>(chart.channels.size()) - 1;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, end);
    if (first > last)
        return;
    chart.regions.push_back({kind, static_cast<int>(first), static_cast<int>(last), label});
}

ChartBand bandOf(const Plan& plan, int index)
{
    if (index == plan.dab.index)
        return ChartBand::Dab;
    return index < plan.dab.index ? ChartBand::Vhf : ChartBand::Uhf;
}

}  // namespace

const ChartFilter* ChannelChart::filterOfSlot(int slotId) const
{
    for (const ChartFilter& filter : filters) {
        if (filter.slotId == slotId)
            return &filter;
    }
    return nullptr;
}

const ChartChannel* ChannelChart::channel(std::int64_t index) const
{
    if (index < 0 || index >= static_cast<std::int64_t>(channels.size()))
        return nullptr;
    return &channels[static_cast<std::size_t>(index)];
}

LteInUse lteInUse(const VekDeviceDsp& device)
{
    LteInUse used;
    const ExtrasLte& lte = device.extras.lte;
    if (!lte.support)
        return used;
    const auto take = [&](const Input& in) {
        if (in.lte.value < 0 || static_cast<std::size_t>(in.lte.value) >= lte.availables.size())
            return;
        const std::string& name = lte.availables[static_cast<std::size_t>(in.lte.value)];
        if (name.find("5G") != std::string::npos)
            used.fiveG = true;
        else if (name.find("4G") != std::string::npos)
            used.fourG = true;
    };
    if (lte.singleSet) {
        // One filter for the whole device, set on input `takefrom`.
        if (lte.takefrom >= 0 && static_cast<std::size_t>(lte.takefrom) < device.inputs.size())
            take(device.inputs[static_cast<std::size_t>(lte.takefrom)]);
        return used;
    }
    for (const Input& in : device.inputs)
        if (in.support && in.lte.support)
            take(in);
    return used;
}

ChannelChart buildChannelChart(const VekDeviceDsp& device, const Plan& plan)
{
    ChannelChart chart;
    chart.planName = plan.name;
    if (plan.dab.values.size() >= 2) {
        chart.dabLow = plan.dab.values[0];
        chart.dabHigh = plan.dab.values[1];
    }
    for (const Input& input : device.inputs)
        chart.inputNames.push_back(input.name);
    for (const LookUpTableElement& entry : plan.buildLookUpTable())
        chart.channels.push_back({entry.index, entry.name, entry.frequency, bandOf(plan, entry.index)});

    addRegion(chart, ChartRegionKind::Vhf, plan.vhf.lower, plan.vhf.upper, "VHF");
    addRegion(chart, ChartRegionKind::Dab, plan.dab.index, plan.dab.index, "DAB");
    addRegion(chart, ChartRegionKind::Uhf, plan.uhf.lower, plan.uhf.upper, "UHF");
    // The LTE limits are the last channels a filter may use with the "5G"
    // and the "4G" LTE filter; what lies above them is the mobile band. A
    // limit outside the UHF run marks nothing.
    // Only what the LTE filter in use takes away is marked: the 5G filter
    // takes both regions, the 4G filter the upper one, OFF nothing.
    auto inUhf = [&plan](int index) { return index >= plan.uhf.lower && index <= plan.uhf.upper; };
    const LteInUse lte = lteInUse(device);
    const bool has4G = inUhf(plan.lte.index4G);
    const bool has5G = inUhf(plan.lte.index5G) && (!has4G || plan.lte.index5G < plan.lte.index4G);
    if (has5G && lte.fiveG)
        addRegion(chart, ChartRegionKind::Lte5G, std::int64_t{plan.lte.index5G} + 1,
                  has4G ? plan.lte.index4G : plan.uhf.upper, "5G");
    if (has4G && (lte.fourG || lte.fiveG))
        addRegion(chart, ChartRegionKind::Lte4G, std::int64_t{plan.lte.index4G} + 1, plan.uhf.upper, "4G");

    const auto conflicts = findSlotConflicts(device, &plan);
    const std::vector<Slot>& bank = device.slotBank();
    const std::int64_t channelCount = static_cast<std::int64_t>(chart.channels.size());
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const Slot& slot = bank[i];
        if (!slot.enable)
            continue;
        ChartFilter filter;
        filter.slotId = slot.id;
        filter.number = slot.id + 1;
        filter.inNum = slot.inNum;
        if (slot.inNum >= 0 && static_cast<std::size_t>(slot.inNum) < device.inputs.size())
            filter.inputName = device.inputs[static_cast<std::size_t>(slot.inNum)].name;
        // A negative width from a damaged file counts as one channel.
        const std::int64_t extra = std::max(slot.bandIndex, 0);
        filter.inFirst = slot.inIndex;
        filter.inLast = filter.inFirst + extra;
        filter.outFirst = slot.outIndex;
        filter.outLast = filter.outFirst + extra;
        filter.converts = slot.outIndex != slot.inIndex;
        filter.outsidePlan = filter.inFirst < 0 || filter.outFirst < 0 || filter.inLast >= channelCount ||
                             filter.outLast >= channelCount;
        filter.conflicts = conflicts[i];
        chart.filters.push_back(std::move(filter));
    }
    return chart;
}

}  // namespace vek
