// From a model's description to the bare channel axis of the search, and
// back to the bank: which channels each planned input may pass, which bank
// positions are free for the plan, and where the kept filters send.

#include "core/planner/filter_planner.h"

#include "core/models/vek_device_dsp.h"
#include "core/planner/cover_search.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace vek {
namespace {

constexpr int kNoInput = 255;

bool isDabFilter(const Slot& slot, const Plan& plan)
{
    return slot.inIndex == plan.dab.index || slot.outIndex == plan.dab.index;
}

int widthOf(const VekDeviceDsp& device, const Slot& slot)
{
    const auto& widths = device.slotAvailableBands;
    if (slot.bandIndex < 0 || slot.bandIndex >= static_cast<int>(widths.size()))
        return 1;
    return std::max(1, widths[static_cast<std::size_t>(slot.bandIndex)]);
}

bool inVhf(const Plan& plan, int c)
{
    return c >= plan.vhf.lower && c <= plan.vhf.upper;
}

bool inUhf(const Plan& plan, int c)
{
    return c >= plan.uhf.lower && c <= plan.uhf.upper;
}

// Good for a single run(): result_ and the flags only accumulate and are never reset. The device
// and the plan are held by reference, so both must outlive the object.
class Planner {
public:
    Planner(const VekDeviceDsp& device, const Plan& plan, const std::vector<InputChannels>& wanted)
        : device_(device), plan_(plan)
    {
        // Sets drop duplicate channels and merge an input named twice. The map's ascending order
        // also fixes the order of the search lines, and so the order of the planned filters by
        // input.
        for (const InputChannels& request : wanted) {
            auto& channels = wanted_[request.input];
            channels.insert(request.channels.begin(), request.channels.end());
        }
        // Highest index of the three plus one, so every band and the DAB entry fit. With uppers of
        // 60 and 11 and a DAB index of 12, the axis has 61 entries, 0 to 60.
        channels_ = std::max({plan_.uhf.upper, plan_.vhf.upper, plan_.dab.index}) + 1;
    }

    FilterPlan run()
    {
        // Must come first: it fills planSlots, which becomes the budget, keptOutput_, which axis()
        // copies, and vhfTaken_, which refusal() reads from lineOf.
        splitBank();
        CoverProblem problem = axis();
        std::vector<int> lineInputs;
        for (const auto& [input, channels] : wanted_) {
            if (!takesFilters(input)) {
                for (int c : channels)
                    result_.unplaced.push_back({input, c, UnplacedReason::InputTakesNoFilters});
                continue;
            }
            problem.lines.push_back(lineOf(input, channels));
            lineInputs.push_back(input);
        }
        CoverSolution solution = searchCover(problem);
        // Writes the output channel of each converted filter into solution, so it has to run
        // before fill() copies the filters out.
        const std::vector<int> noRoom = placeConversions(problem, solution);
        fill(problem, solution, noRoom, lineInputs);
        // Entries were added in stages (refused inputs, refused channels, dropped filters,
        // leftovers), so the order by input and channel has to be made here.
        std::sort(result_.unplaced.begin(), result_.unplaced.end(),
                  [](const UnplacedChannel& a, const UnplacedChannel& b) {
                      return a.input != b.input ? a.input < b.input : a.channel < b.channel;
                  });
        return result_;
    }

private:
    bool planned(int inNum) const { return wanted_.count(inNum) != 0; }

    bool takesFilters(int input) const
    {
        if (input < 0 || input >= static_cast<int>(device_.inputs.size()))
            return false;
        return inputTakesFilters(device_.inputs[static_cast<std::size_t>(input)]);
    }

    // A model without a DAB input, or whose DAB input has no switch, counts as switched off.
    bool dabSwitchOn() const
    {
        const int dabInput = device_.getInputIndexFromName("DAB");
        if (dabInput == kNoInput)
            return false;
        const auto& sw = device_.inputs[static_cast<std::size_t>(dabInput)].switchdab;
        return sw.has_value() && sw->value;
    }

    // The positions the plan may fill: every filter that is off, or that
    // belongs to a planned input, except DAB filters and the filters the
    // DAB switch takes over.
    void splitBank()
    {
        std::set<int> takenForDab;
        if (dabSwitchOn() && device_.newLib.support) {
            for (int s : device_.newLib.slotdab)
                takenForDab.insert(s);
        }
        keptOutput_.assign(static_cast<std::size_t>(channels_), false);
        for (int pos = 0; pos < static_cast<int>(device_.slots.size()); ++pos) {
            const Slot& slot = device_.slots[static_cast<std::size_t>(pos)];
            const bool dab = slot.enable && isDabFilter(slot, plan_);
            // A position the DAB switch takes over is kept even while its filter is off, so it
            // never counts towards the budget. A filter that is off anywhere else is free,
            // whichever input it names.
            const bool kept = takenForDab.count(pos) != 0 || dab || (slot.enable && !planned(slot.inNum));
            if (!kept) {
                result_.planSlots.push_back(pos);
                continue;
            }
            // A kept filter that is off sends nothing, so it blocks no output channel.
            if (!slot.enable)
                continue;
            dabInUse_ = dabInUse_ || slot.outIndex == plan_.dab.index;
            // On the DAB entry the filter takes up that one entry, whatever its band index says.
            // Elsewhere the full width is blocked: output 20 with width 3 marks 20, 21 and 22, and
            // the bounds test below cuts off what runs past the axis.
            const int width = slot.outIndex == plan_.dab.index ? 1 : widthOf(device_, slot);
            for (int c = slot.outIndex; c < slot.outIndex + width; ++c) {
                if (c >= 0 && c < channels_)
                    keptOutput_[static_cast<std::size_t>(c)] = true;
            }
        }
        // Set after the loop because any slot may turn dabInUse_ on. It closes the whole VHF band
        // to the plan, not just some channels.
        vhfTaken_ = dabInUse_ || dabSwitchOn();
    }

    CoverProblem axis() const
    {
        CoverProblem p;
        p.channels = channels_;
        p.runOf.assign(static_cast<std::size_t>(channels_), -1);
        for (int c = 0; c < channels_; ++c) {
            // Tested before the bands, so the entry stays at -1 even if its index lies inside one
            // of them, and no filter can span it.
            if (c == plan_.dab.index)
                continue;
            if (inVhf(plan_, c))
                p.runOf[static_cast<std::size_t>(c)] = 0;
            else if (inUhf(plan_, c))
                p.runOf[static_cast<std::size_t>(c)] = 1;
        }
        p.outputTaken = keptOutput_;
        // The search throws on a width below 1, so such entries are dropped here, and repeated
        // widths are offered once.
        for (int w : device_.slotAvailableBands) {
            if (w >= 1 && std::find(p.widths.begin(), p.widths.end(), w) == p.widths.end())
                p.widths.push_back(w);
        }
        p.budget = static_cast<int>(result_.planSlots.size());
        return p;
    }

    // Why a filter of this input may not pass channel c; nothing when it may.
    std::optional<UnplacedReason> refusal(const Input& in, int c) const
    {
        // The order of the tests decides which reason is reported: the DAB entry first, then the
        // input's band, then what blocks the channel within it. A VHF channel on a UHF input is
        // thus OutsideInputBand even when DAB has taken VHF.
        if (c == plan_.dab.index)
            return UnplacedReason::DabEntry;
        if (inVhf(plan_, c)) {
            if (in.type == InputType::UHF)
                return UnplacedReason::OutsideInputBand;
            if (vhfTaken_)
                return UnplacedReason::TakenByDab;
            return std::nullopt;
        }
        if (inUhf(plan_, c)) {
            if (in.type == InputType::VHF)
                return UnplacedReason::OutsideInputBand;
            // The limit itself still passes: with a limit of 48, channel 48 is allowed and 49 is
            // refused.
            if (c > lteLimit(plan_, in.lte.value, device_.type))
                return UnplacedReason::LteBand;
            return std::nullopt;
        }
        return UnplacedReason::OutsideInputBand;
    }

    CoverLine lineOf(int input, const std::set<int>& channels)
    {
        const Input& in = device_.inputs[static_cast<std::size_t>(input)];
        CoverLine line;
        line.wanted.assign(static_cast<std::size_t>(channels_), false);
        line.allowed.assign(static_cast<std::size_t>(channels_), false);
        // Covers the whole axis, not just the wanted channels, because a wide filter may also pass
        // unwanted neighbours, and those must be permitted too.
        for (int c = 0; c < channels_; ++c)
            line.allowed[static_cast<std::size_t>(c)] = !refusal(in, c).has_value();
        for (int c : channels) {
            // The same test as for allowed, so a wanted channel is always an allowed one. It also
            // guards the index below: a channel past the axis lies in neither band and is refused
            // before wanted is touched.
            if (const auto reason = refusal(in, c))
                result_.unplaced.push_back({input, c, *reason});
            else
                line.wanted[static_cast<std::size_t>(c)] = true;
        }
        return line;
    }

    void fill(const CoverProblem& problem, const CoverSolution& solution, const std::vector<int>& noRoom,
              const std::vector<int>& lineInputs)
    {
        const auto& widths = device_.slotAvailableBands;
        std::vector<std::vector<bool>> passed(problem.lines.size(),
                                              std::vector<bool>(static_cast<std::size_t>(channels_), false));
        std::size_t nextSlot = 0;
        for (std::size_t k = 0; k < solution.filters.size(); ++k) {
            const CoverFilter& f = solution.filters[k];
            const int input = lineInputs[static_cast<std::size_t>(f.line)];
            // A converted filter without room is dropped whole. It takes no bank position and adds
            // nothing to the unwanted or conversion counts; only its wanted channels are reported.
            if (std::find(noRoom.begin(), noRoom.end(), static_cast<int>(k)) != noRoom.end()) {
                for (int c = f.first; c < f.first + f.width; ++c) {
                    if (problem.lines[static_cast<std::size_t>(f.line)].wanted[static_cast<std::size_t>(c)])
                        result_.unplaced.push_back({input, c, UnplacedReason::NoFreeChannel});
                }
                continue;
            }
            for (int c = f.first; c < f.first + f.width; ++c) {
                passed[static_cast<std::size_t>(f.line)][static_cast<std::size_t>(c)] = true;
                const bool isWanted =
                    problem.lines[static_cast<std::size_t>(f.line)].wanted[static_cast<std::size_t>(c)];
                result_.unwantedChannels += isWanted ? 0 : 1;
            }
            PlannedFilter planned;
            // Advances only for filters that are kept, and relies on the search staying within the
            // budget, which is the size of planSlots. With positions {1, 4, 6} and the second of
            // three filters dropped, the others go to 1 and 4, and applyFilterPlan leaves 6 off.
            planned.slot = result_.planSlots[nextSlot++];
            planned.input = device_.inputs[static_cast<std::size_t>(input)].id;
            planned.inIndex = f.first;
            planned.outIndex = f.out;
            planned.width = f.width;
            // The search's widths came from this same table, so the value is found; a repeated
            // width gives its first position. In {1, 2, 2, 4}, width 2 gives 1 and width 4 gives
            // 3.
            planned.bandIndex = static_cast<int>(std::find(widths.begin(), widths.end(), f.width) - widths.begin());
            result_.conversions += planned.converted() ? 1 : 0;
            result_.filters.push_back(planned);
        }
        for (std::size_t l = 0; l < problem.lines.size(); ++l) {
            for (int c = 0; c < channels_; ++c) {
                const auto i = static_cast<std::size_t>(c);
                // What is still unpassed here was left out by the search itself. Channels of
                // dropped filters are skipped, since they were already listed as NoFreeChannel and
                // would otherwise appear twice.
                if (problem.lines[l].wanted[i] && !passed[l][i] && !coveredByDropped(problem, solution, noRoom, l, c))
                    result_.unplaced.push_back({lineInputs[l], c, UnplacedReason::NoFilterLeft});
            }
        }
    }

    static bool coveredByDropped(const CoverProblem&, const CoverSolution& solution, const std::vector<int>& noRoom,
                                 std::size_t line, int c)
    {
        for (int k : noRoom) {
            const CoverFilter& f = solution.filters[static_cast<std::size_t>(k)];
            if (f.line == static_cast<int>(line) && c >= f.first && c < f.first + f.width)
                return true;
        }
        return false;
    }

    const VekDeviceDsp& device_;
    const Plan& plan_;
    std::map<int, std::set<int>> wanted_;
    int channels_ = 0;
    std::vector<bool> keptOutput_;
    bool dabInUse_ = false;
    bool vhfTaken_ = false;
    FilterPlan result_;
};

}  // namespace

bool inputTakesFilters(const Input& input)
{
    const bool filterBand =
        input.type == InputType::VHF || input.type == InputType::UHF || input.type == InputType::VHFUHF;
    return input.support && filterBand;
}

FilterPlan planFilters(const VekDeviceDsp& device, const Plan& plan, const std::vector<InputChannels>& wanted)
{
    return Planner(device, plan, wanted).run();
}

void applyFilterPlan(VekDeviceDsp& device, const FilterPlan& plan)
{
    // All plan positions go off before any is filled, so those without a new filter end up off. In
    // the reverse order this loop would switch the new filters off again.
    for (int pos : plan.planSlots) {
        if (pos >= 0 && pos < static_cast<int>(device.slots.size()))
            device.slots[static_cast<std::size_t>(pos)].enable = false;
    }
    for (const PlannedFilter& f : plan.filters) {
        if (f.slot < 0 || f.slot >= static_cast<int>(device.slots.size()))
            continue;
        Slot& slot = device.slots[static_cast<std::size_t>(f.slot)];
        slot.enable = true;
        slot.inNum = f.input;
        slot.inIndex = f.inIndex;
        slot.outIndex = f.outIndex;
        slot.bandIndex = f.bandIndex;
    }
    // Runs once, after every slot has its final values, so it does not see a half-applied plan.
    device.checkSlotsOverlap();
}

}  // namespace vek
