// vekcfg plan: a filter bank planned from the channels each input should
// receive (a transmitter of the installed tables, a channel file or scan, or
// a typed list), printed, and written as a description that encode accepts.
//
// Exit codes: 0 every wanted channel placed, 3 some were not (each listed),
// 2 bad input.

#include "cli/cli_command.h"
#include "cli/image_file.h"
#include "cli/number_text.h"

#include "core/json/json_helper.h"
#include "core/layouts/cfg_versions.h"
#include "core/models/image_identity.h"
#include "core/models/model_label.h"

#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/planner/filter_planner.h"
#include "core/planner/plan_source.h"
#include "core/plans/channel_plans.h"
#include "platform/dvb/dvb_plan_sources.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vek::cli {
namespace {

// Differs from the codes 0 to 2 in exit_codes.h, so a script can tell an incomplete plan from bad
// input. With -o the description is still written in this case.
constexpr int kExitNotAllPlaced = 3;

// Answers an index outside the table with text instead of failing, because callers pass computed
// indexes too, such as the last channel of a wide filter or the LTE limit.
std::string channelName(const std::vector<LookUpTableElement>& table, int index)
{
    if (index < 0 || index >= static_cast<int>(table.size()))
        return "channel index " + std::to_string(index);
    return table[static_cast<std::size_t>(index)].name;
}

std::string channelWithFrequency(const std::vector<LookUpTableElement>& table, int index)
{
    // This function indexes the table itself, so it needs its own range check; channelName then
    // supplies the text, without a frequency.
    if (index < 0 || index >= static_cast<int>(table.size()))
        return channelName(table, index);
    return table[static_cast<std::size_t>(index)].name + " (" +
           decimalText(table[static_cast<std::size_t>(index)].frequency) + " MHz)";
}

// INPUT as show prints it: its position, or its name (any case).
int inputOf(const VekDeviceDsp& device, const std::string& text)
{
    // Names are tried before positions, so an input whose name happens to be a number is found by
    // that name. runPlan uses the result as an index into device.inputs, so an input's id has to
    // equal its position there.
    for (const Input& in : device.inputs) {
        std::string a = in.name, b = text;
        // Upper-cases the two copies byte by byte. The cast to unsigned char is needed because
        // toupper is undefined for negative char values.
        for (auto* s : {&a, &b})
            for (char& c : *s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (a == b)
            return in.id;
    }
    int position = -1;
    try {
        position = CliArgs::parseInt(text, "input");
    } catch (const UsageError&) {
        // The parse error is replaced, so a misspelt name and a position out of range are reported
        // with the same message.
        throw UsageError(modelLabel(device.name, device.deviceId) + " has no input " + text);
    }
    // Positions count from 0: a model with four inputs takes 0 to 3.
    if (position < 0 || position >= static_cast<int>(device.inputs.size()))
        throw UsageError(modelLabel(device.name, device.deviceId) + " has no input " + text);
    return position;
}

// input may be null when the planner reports an input the device does not have. Only the LTE case
// looks at it, and falls back to the upper end of the plan's UHF band.
std::string reasonText(UnplacedReason reason, const VekDeviceDsp& device, const Input* input, const Plan& plan,
                       const std::vector<LookUpTableElement>& table)
{
    switch (reason) {
        case UnplacedReason::InputTakesNoFilters:
            return "this input takes no channel filters";
        case UnplacedReason::OutsideInputBand:
            return "not a channel of this input's band";
        case UnplacedReason::LteBand:
            return "in the band the input's LTE filter removes (the last channel it passes is " +
                   channelName(table, input ? lteLimit(plan, input->lte.value, device.type) : plan.uhf.upper) + ")";
        case UnplacedReason::DabEntry:
            return "the DAB entry: DAB filters are not planned";
        case UnplacedReason::TakenByDab:
            return "a VHF channel while DAB takes the VHF band (a DAB filter or the DAB switch)";
        case UnplacedReason::NoFilterLeft:
            return "no filter left: more channels than the free filters can pass";
        case UnplacedReason::NoFreeChannel:
            return "another input brings the same channel and no free channels are left to convert it to";
    }
    // Reached only by a value that the switch does not list.
    return "not placed";
}

// The unit of p.value depends on the kind: a channel number for OutsidePlan, a frequency in MHz
// for NoChannelNear. The other kinds quote the item alone.
std::string problemText(const SourceProblem& p)
{
    switch (p.kind) {
        case SourceProblem::Kind::NotANumber:
            return "\"" + p.item + "\": not a channel, a range of channels or a frequency";
        case SourceProblem::Kind::OutsidePlan:
            return "\"" + p.item + "\": the channel plan has no channel " + decimalText(p.value);
        case SourceProblem::Kind::NoChannelNear:
            return "\"" + p.item + "\": " + decimalText(p.value) + " MHz is near no channel of the plan";
        case SourceProblem::Kind::DabEntry:
            return "\"" + p.item + "\": DAB is not planned";
    }
    return "\"" + p.item + "\": not used";
}

// Builds a suffix to put straight after a channel name, hence the leading spaces. Label A with an
// offset of 167 gives ' "A" (offset +167 kHz)'; without label and offset it is empty. If a channel
// is listed twice, the first entry counts.
std::string labelOf(const PlanSource& source, int channel)
{
    for (const WantedChannel& w : source.channels.channels) {
        if (w.index != channel)
            continue;
        std::string text = w.label.empty() ? std::string() : " \"" + w.label + "\"";
        if (w.offsetKHz != 0)
            text += std::string(" (offset ") + (w.offsetKHz > 0 ? "+" : "") + decimalText(w.offsetKHz) + " kHz)";
        return text;
    }
    return {};
}

// Optional parts bring their own comma, so nothing dangles when they are absent: 5 entries of
// which 2 are not terrestrial read "(5 multiplexes, 2 not terrestrial)", and with none "(5
// multiplexes)".
std::string describe(const PlanSource& source)
{
    switch (source.kind) {
        case PlanSource::Kind::Transmitter:
            return "transmitter " + source.name + " (" + std::to_string(source.entries) + " multiplexes" +
                   (source.tablesDate.empty() ? "" : ", table of " + source.tablesDate) + ")";
        case PlanSource::Kind::ChannelFile:
            return "channel file " + source.name + " (" + std::to_string(source.entries) + " multiplexes" +
                   (source.notTerrestrial > 0 ? ", " + std::to_string(source.notTerrestrial) + " not terrestrial"
                                              : std::string()) +
                   ")";
        case PlanSource::Kind::TypedList:
            return "channels " + source.name;
    }
    return source.name;
}

// Keeps a resolved source next to its input, because the planner is given channel indexes only
// while the printout also needs labels, offsets and problems.
struct InputSource {
    int input = 0;
    PlanSource source;
};

// Settles the device's settings first, then the channel plan, then the sources, and only then
// plans. Input errors are thrown before anything is printed; only a failure to write the -o file
// comes after the report.
int runPlan(const CliArgs& args, CliContext& ctx)
{
    const int id = CliArgs::parseInt(args.required(0, "model id"), "model id");
    if (args.positional().size() > 1)
        throw UsageError("unexpected argument: " + args.positional()[1]);
    auto device = VekDevice::getFromJsonAsset(ctx.assets, VekDevice::descriptionPath(id), ctx.flavor);
    if (!device)
        throw UsageError("no description for model " + std::to_string(id));
    auto plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(ctx.assets));
    // Later steps rely on a plan being there: currentPlan() is dereferenced, and the range in the
    // --plan message is computed as size() - 1, which would wrap around for an empty table.
    if (plans->plans.empty())
        throw UsageError("the channel plan table is empty");
    // The unit's own settings, when given: the description written then
    // changes its filter bank only, so a WRITE of it changes nothing else.
    if (auto from = args.option("--from")) {
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(ctx.assets);
        const cfg_version& layout = layouts.getVersionFromName(device->cfgversion);
        const ByteImage read = readImageFile(*from);
        if (auto why = findImageMismatch(read, layout, id)) {
            const std::string who = modelLabel(device->name, id);
            throw UsageError(*from + " is not a configuration of " + who + ": " + why->text(who));
        }
        // Takes the first imageSize() bytes, leaving out whatever a longer file has after them.
        // The file must hold at least that many, or the range would run past its end, so the
        // mismatch check has to come first.
        const ByteImage image(read.begin(), read.begin() + static_cast<long>(layout.imageSize()));
        device->fromBufferToDevice(&image, layout, planOfImage(*plans, layout, image, *device));
    }
    // Comes after --from so that an explicit --plan overrides the plan taken from the image. N is
    // a position in the table: with five plans, 0 to 4 are accepted.
    if (auto n = args.intOption("--plan")) {
        if (*n < 0 || *n >= static_cast<int>(plans->plans.size()))
            throw UsageError("--plan " + std::to_string(*n) + " does not exist (0.." +
                             std::to_string(plans->plans.size() - 1) + ")");
        device->extras.plans.value = *n;
    }
    device->setChannelPlans(plans);
    // The plan choice must be final here: the lookup table, the resolved sources and the planner
    // all work with this plan, and channel indexes mean nothing under another one.
    const Plan& plan = *device->currentPlan();
    const auto table = plan.buildLookUpTable();

    const auto inputs = args.options("--input");
    if (inputs.empty())
        throw UsageError("missing --input INPUT=SOURCE (a transmitter, a channel file or a list of channels)");
    const DvbPlanSources planSources;
    std::vector<InputSource> sources;
    for (const std::string& given : inputs) {
        // Splits at the first '=', so the source itself may contain more of them: "0=a=b" is input
        // 0 with source "a=b". An empty side is refused.
        const auto eq = given.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == given.size())
            throw UsageError("--input takes INPUT=SOURCE: " + given);
        const int input = inputOf(*device, given.substr(0, eq));
        try {
            // A source is resolved against the chosen plan, which turns its entries into indexes
            // of that plan. Its own exception type is turned into UsageError below, so a bad
            // source ends like other bad input.
            sources.push_back({input, planSources.resolve(given.substr(eq + 1), plan)});
        } catch (const PlanSourceError& e) {
            throw UsageError(e.what());
        }
    }

    std::vector<InputChannels> wanted;
    for (const InputSource& s : sources) {
        InputChannels channels{s.input, {}};
        for (const WantedChannel& w : s.source.channels.channels)
            channels.channels.push_back(w.index);
        wanted.push_back(channels);
    }
    // The result stays apart from the device until applyFilterPlan, so without -o the run only
    // reports.
    const FilterPlan result = planFilters(*device, plan, wanted);

    std::cout << "Plan for model " << id << " \"" << device->name << "\", channel plan " << plan.id << " \""
              << plan.name << "\"\n";
    bool sourceProblems = false;
    for (const InputSource& s : sources) {
        const Input& in = device->inputs[static_cast<std::size_t>(s.input)];
        std::cout << "Input " << in.id << " " << in.name << ": " << describe(s.source) << "\n";
        if (s.source.kind != PlanSource::Kind::TypedList) {
            for (const WantedChannel& w : s.source.channels.channels)
                std::cout << "  " << channelWithFrequency(table, w.index) << labelOf(s.source, w.index) << "\n";
        }
        // Entries that could not be used do not stop the planning of the rest, but they do change
        // the exit code at the end.
        for (const SourceProblem& p : s.source.channels.problems) {
            std::cout << "  not used: " << problemText(p) << "\n";
            sourceProblems = true;
        }
    }
    std::cout << "Filters:\n";
    for (const PlannedFilter& f : result.filters) {
        const Slot& slot = device->slots[static_cast<std::size_t>(f.slot)];
        const Input& in = device->inputs[static_cast<std::size_t>(f.input)];
        std::cout << "  " << slot.id << ": input " << in.id << " " << in.name << ", "
                  << channelWithFrequency(table, f.inIndex);
        // A filter covers width consecutive channels from inIndex on: inIndex 10 with width 3
        // passes 10, 11 and 12, so the last one is inIndex + width - 1.
        if (f.width > 1)
            std::cout << " to " << channelName(table, f.inIndex + f.width - 1);
        std::cout << ", width " << f.width << " channel(s)";
        if (f.converted())
            std::cout << ", converted to " << channelWithFrequency(table, f.outIndex);
        std::cout << "\n";
    }
    if (!result.unplaced.empty()) {
        std::cout << "Not placed:\n";
        for (const UnplacedChannel& u : result.unplaced) {
            // The input number is checked before it is used as an index; an unknown one is printed
            // by number alone and passed to reasonText as null.
            const bool known = u.input >= 0 && u.input < static_cast<int>(device->inputs.size());
            const Input* in = known ? &device->inputs[static_cast<std::size_t>(u.input)] : nullptr;
            std::string label;
            for (const InputSource& s : sources)
                if (s.input == u.input)
                    label = labelOf(s.source, u.channel);
            std::cout << "  input " << u.input << (in ? " " + in->name : std::string()) << ": "
                      << channelWithFrequency(table, u.channel) << label << ": "
                      << reasonText(u.reason, *device, in, plan, table) << "\n";
        }
    }
    std::cout << "Unwanted channels passed: " << result.unwantedChannels << ", conversions: " << result.conversions
              << "\n";

    // Also runs when some channels were not placed; the file then holds the filters that were.
    if (auto out = args.option("-o")) {
        applyFilterPlan(*device, result);
        Json j = device->toJson();
        // As show --json writes it: encode takes a null password as 0.
        j["info"]["psw_gbl"] = nullptr;
        j["info"]["psw_usr"] = nullptr;
        std::ofstream file(*out, std::ios::binary | std::ios::trunc);
        // The flush forces buffered text out now, so a full disk is noticed here rather than lost
        // when the stream is destroyed.
        if (!file || !(file << j.dump(2) << "\n") || !file.flush())
            throw UsageError("cannot write " + *out);
        std::cout << "wrote the description to " << *out << "\n";
    }
    // The conditional applies to the whole && expression: 0 needs both a complete placement and
    // sources without problems.
    return result.placesEverything() && !sourceProblems ? 0 : kExitNotAllPlaced;
}

// The options listed are the ones runPlan asks args for; keep the list, the usage text and runPlan
// in step.
const CliCommandRegistration planRegistration{CliCommand{
    "plan",
    "plan ID [--from IMAGE] [--plan N] --input INPUT=SOURCE [--input INPUT=SOURCE ...] [-o DESC.json]   "
    "filters planned from a transmitter, a channel file or a list of channels (\"21, 26, 35-37\") onto the "
    "model's defaults or a unit's IMAGE; exit 3 when some are not placed",
    {"--from", "--plan", "--input", "-o"},
    runPlan,
}};

}  // namespace
}  // namespace vek::cli
