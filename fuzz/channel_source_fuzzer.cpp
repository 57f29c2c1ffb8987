// Fuzz target: channels typed by the installer, planned into a filter bank.
//
// Road: the first bytes choose a shipped model, a channel plan, the inputs
// planned and their LTE options; the rest is the typed list, read by
// channelsFromTypedList; its channels are planned on one or two inputs, and
// the plan is applied to the model's description.
//
// Promises checked: the list gives sorted channels of the plan, each once,
// never the DAB entry; the planned bank keeps the model's limits; no planned
// filter sends on a channel another filter sends on; a planned filter passes
// only channels of its input's band, below its LTE limit.

#include "fuzz_support.h"

#include "core/planner/channel_source.h"
#include "core/planner/filter_planner.h"

#include <algorithm>

namespace {

using namespace vek;
using namespace vek::fuzz;

int widthOf(const VekDeviceDsp& d, const Slot& s, const Plan& plan)
{
    if (s.outIndex == plan.dab.index)
        return 1;
    const auto& widths = d.slotAvailableBands;
    return s.bandIndex >= 0 && s.bandIndex < static_cast<int>(widths.size())
               ? std::max(1, widths[static_cast<std::size_t>(s.bandIndex)])
               : 1;
}

void checkList(const ChannelSource& source, const Plan& plan)
{
    for (std::size_t i = 0; i < source.channels.size(); ++i) {
        const int c = source.channels[i].index;
        const bool vhf = c >= plan.vhf.lower && c <= plan.vhf.upper;
        const bool uhf = c >= plan.uhf.lower && c <= plan.uhf.upper;
        if (!(vhf || uhf) || c == plan.dab.index)
            fuzzFail("a typed channel outside the plan's VHF and UHF runs: " + std::to_string(c));
        if (i > 0 && source.channels[i - 1].index >= c)
            fuzzFail("typed channels not sorted or named twice");
    }
}

void checkBank(const VekDeviceDsp& planned, const VekDeviceDsp& model, const FilterPlan& result, const Plan& plan,
               const cfg_version& layout, std::size_t planCount)
{
    if (!limitViolations(planned, model, layout, plan, planCount).empty())
        fuzzFail("a planned bank outside the model's limits");
    const int channels = plan.uhf.upper + 1;
    std::vector<int> senders(static_cast<std::size_t>(std::max(channels, 1)), 0);
    for (const Slot& s : planned.slots) {
        if (!s.enable)
            continue;
        for (int c = s.outIndex; c < s.outIndex + widthOf(planned, s, plan); ++c)
            if (c >= 0 && c < channels)
                ++senders[static_cast<std::size_t>(c)];
    }
    for (const PlannedFilter& f : result.filters) {
        for (int c = f.outIndex; c < f.outIndex + f.width; ++c)
            if (c < 0 || c >= channels || senders[static_cast<std::size_t>(c)] != 1)
                fuzzFail("a planned filter sends where another filter sends, or off the plan");
        const Input& in = planned.inputs.at(static_cast<std::size_t>(f.input));
        const int last = f.inIndex + f.width - 1;
        const bool inVhf = f.inIndex >= plan.vhf.lower && last <= plan.vhf.upper;
        const bool inUhf = f.inIndex >= plan.uhf.lower && last <= lteLimit(plan, in.lte.value, planned.type);
        const bool bandOk = (in.type == InputType::VHF && inVhf) || (in.type == InputType::UHF && inUhf) ||
                            (in.type == InputType::VHFUHF && (inVhf || inUhf));
        if (!bandOk)
            fuzzFail("a planned filter passes channels outside its input's band or LTE limit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShippedTables& tables = ShippedTables::get();
    FuzzInput in(data, size);
    const ShippedModel& shipped = tables.model(in.u8());
    const Plan& plan = tables.plans->plans[in.below(tables.plans->plans.size())];
    const std::size_t inputs = shipped.description.inputs.size();
    const int first = static_cast<int>(in.below(inputs));
    const int second = static_cast<int>(in.below(inputs));
    const bool two = in.flag();
    const int lte = static_cast<int>(in.below(3));
    const std::string text = in.restAsText();

    const ChannelSource source = channelsFromTypedList(plan, text);
    checkList(source, plan);

    VekDeviceDsp device = ownCopy(shipped.description);
    device.setChannelPlans(tables.plans);
    device.inputs[static_cast<std::size_t>(first)].lte.value = lte;
    std::vector<InputChannels> wanted{{first, {}}};
    for (const WantedChannel& w : source.channels)
        wanted[0].channels.push_back(w.index);
    if (two) {
        // The second input brings every other channel of the same list.
        wanted.push_back({second, {}});
        for (std::size_t i = 0; i < source.channels.size(); i += 2)
            wanted[1].channels.push_back(source.channels[i].index);
    }
    const FilterPlan result = planFilters(device, plan, wanted);
    if (result.filters.size() > result.planSlots.size())
        fuzzFail("more planned filters than free bank positions");
    applyFilterPlan(device, result);
    // The plan the bank was planned in is the one its channels count in.
    device.extras.plans.value = static_cast<int>(&plan - tables.plans->plans.data());
    VekDeviceDsp model = ownCopy(shipped.description);
    model.inputs[static_cast<std::size_t>(first)].lte.value = lte;
    checkBank(device, model, result, plan, *shipped.layout, tables.plans->plans.size());
    return 0;
}
