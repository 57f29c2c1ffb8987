// vekcfg show / encode: a model's settings from a raw configuration image, and
// the image of a description.
//
// Password values are never printed: the summary says only whether the
// device is protected, and the JSON form carries null passwords.

#include "cli/cli_command.h"
#include "cli/image_file.h"
#include "cli/number_text.h"

#include "core/json/json_helper.h"
#include "core/layouts/cfg_versions.h"
#include "core/models/description_limits.h"
#include "core/models/image_identity.h"
#include "core/models/model_label.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vek::cli {
namespace {

std::string readWholeFile(const std::string& path, const std::string& what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot read " + what + " " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ModelTables {
    std::shared_ptr<Channel_Plans> plans;
    CFG_versions layouts;
};

ModelTables loadTables(const CliContext& ctx)
{
    return {std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(ctx.assets)),
            CFG_versions::getFromJsonAsset(ctx.assets)};
}

// The layout the description names; an unknown name is refused rather than
// silently replaced by the table's first layout.
const cfg_version& layoutOf(const CFG_versions& layouts, const VekDeviceDsp& device)
{
    const cfg_version& layout = layouts.getVersionFromName(device.cfgversion);
    if (layout.name != device.cfgversion)
        throw UsageError(modelLabel(device.name, device.deviceId) +
                         " names an unknown image layout: " + device.cfgversion);
    return layout;
}

// --plan N, or the plan the description selects (the first when out of range).
const Plan& planFor(const CliArgs& args, const Channel_Plans& plans, const VekDeviceDsp& device,
                    const cfg_version* layout = nullptr, const ByteImage* image = nullptr)
{
    if (plans.plans.empty())
        throw UsageError("the channel plan table is empty");
    if (auto n = args.intOption("--plan")) {
        if (*n < 0 || *n >= static_cast<int>(plans.plans.size()))
            throw UsageError("--plan " + std::to_string(*n) + " does not exist (0.." +
                             std::to_string(plans.plans.size() - 1) + ")");
        return plans.plans[static_cast<std::size_t>(*n)];
    }
    // An image is decoded with the plan it was written with.
    if (layout && image)
        return planOfImage(plans, *layout, *image, device);
    return plans.getPlan(device.extras.plans.value);
}

std::string channelText(const Plan& plan, const std::vector<LookUpTableElement>& table, int index)
{
    if (index < 0 || index >= static_cast<int>(table.size()))
        return "channel index " + std::to_string(index) + " (not in plan " + plan.name + ")";
    const LookUpTableElement& e = table[static_cast<std::size_t>(index)];
    if (index == plan.dab.index && plan.dab.values.size() >= 2)
        return e.name + " (" + decimalText(plan.dab.values[0]) + "-" + decimalText(plan.dab.values[1]) + " MHz)";
    return e.name + " (" + decimalText(e.frequency) + " MHz)";
}

template <typename T>
std::string entryOr(const std::vector<T>& list, int index, const std::string& suffix)
{
    std::ostringstream ss;
    if (index >= 0 && index < static_cast<int>(list.size()))
        ss << list[static_cast<std::size_t>(index)] << suffix;
    else
        ss << "option " << index << " (not offered)";
    return ss.str();
}

std::string onOff(bool b)
{
    return b ? "on" : "off";
}

void printSummary(std::ostream& out, const VekDeviceDsp& d, const Plan& plan)
{
    const auto table = plan.buildLookUpTable();
    out << "Model " << d.deviceId << " \"" << d.name << "\" (" << jsonName(d.type) << "), layout " << d.cfgversion
        << ", channel plan " << plan.id << " \"" << plan.name << "\"\n";
    out << "Identity: hardware " << d.info.hw << ", firmware " << d.info.fw << ", serial " << d.info.serial
        << ", barcode \"" << d.info.barcode
        << "\", user password: " << (d.info.psw_usr != 0 ? "protected" : "not protected") << "\n";

    out << "Inputs:\n";
    for (const Input& in : d.inputs) {
        out << "  " << in.id << " " << in.name << ": ";
        if (!in.support) {
            out << "not present\n";
            continue;
        }
        out << jsonName(in.type) << ", LTE " << entryOr(d.extras.lte.availables, in.lte.value, "") << ", threshold "
            << in.thres.value << ", attenuation " << in.att.value << ", DC " << onOff(in.dc.value);
        if (in.switchdab && in.switchdab->support)
            out << ", DAB switch " << onOff(in.switchdab->value);
        out << "\n";
    }

    int inUse = 0;
    for (const Slot& s : d.slots)
        inUse += s.enable ? 1 : 0;
    out << "Filters (" << inUse << " of " << d.slots.size() << " in use):\n";
    for (const Slot& s : d.slots) {
        if (!s.enable)
            continue;
        const bool knownInput = s.inNum >= 0 && s.inNum < static_cast<int>(d.inputs.size());
        out << "  " << s.id << ": input " << s.inNum << " "
            << (knownInput ? d.inputs[static_cast<std::size_t>(s.inNum)].name : std::string("(no such input)")) << ", "
            << channelText(plan, table, s.inIndex) << " -> " << channelText(plan, table, s.outIndex) << ", width "
            << entryOr(d.slotAvailableBands, s.bandIndex, " channel(s)");
        if (s.flags)
            out << ", shifts bw " << s.flags->bwshift.value << " f " << s.flags->fshift.value << " level "
                << s.flags->levshift.value;
        if (s.overlap.value_or(false))
            out << ", OVERLAP";
        out << "\n";
    }

    out << "Outputs:\n";
    for (const Output& o : d.outputs)
        out << "  " << o.id << " " << o.name << ": attenuation " << o.att.value << ", slope " << o.slope.value
            << ", VHF attenuation " << o.attvhf.value << "\n";

    const Extras& x = d.extras;
    out << "Extras: plan " << x.plans.value << ", filter shape " << entryOr(x.fir.availables, x.fir.value, "")
        << ", monitor " << onOff(x.monitor.value) << ", fast AGC " << onOff(x.fastagc.value) << ", tuning mode "
        << x.autotuning.value << ", threshold " << x.threshold.value;
    if (x.remoteDC.support)
        out << ", remote DC " << entryOr(x.remoteDC.availables, x.remoteDC.value, " V");
    out << "\n";
}

int runShow(const CliArgs& args, CliContext& ctx)
{
    const int id = CliArgs::parseInt(args.required(0, "model id"), "model id");
    auto device = VekDevice::getFromJsonAsset(ctx.assets, VekDevice::descriptionPath(id), ctx.flavor);
    if (!device)
        throw UsageError("no description for model " + std::to_string(id));
    const VekDeviceDsp model = *device;
    ModelTables tables = loadTables(ctx);
    const cfg_version& layout = layoutOf(tables.layouts, *device);
    const Plan* plan = &planFor(args, *tables.plans, *device);

    std::vector<LimitViolation> outside;
    if (auto imagePath = args.optional(1)) {
        const std::string raw = readWholeFile(*imagePath, "image");
        const ByteImage read(raw.begin(), raw.end());
        if (auto why = findImageMismatch(read, layout, id)) {
            const std::string who = modelLabel(device->name, id);
            throw UsageError(*imagePath + " is not a configuration of " + who + ": " + why->text(who));
        }
        // A USB read carries more than the image: only its first end + 1 bytes count.
        const ByteImage image(read.begin(), read.begin() + static_cast<long>(layout.imageSize()));
        plan = &planFor(args, *tables.plans, *device, &layout, &image);
        device->fromBufferToDevice(&image, layout, *plan);
        // Shown as the device holds it, with what lies outside the model marked.
        outside = limitViolations(*device, model, layout, *plan, tables.plans->plans.size());
    }
    device->setChannelPlans(tables.plans);

    if (args.flag("--json")) {
        Json j = device->toJson();
        j["info"]["psw_gbl"] = nullptr;
        j["info"]["psw_usr"] = nullptr;
        std::cout << j.dump(2) << "\n";
        if (!outside.empty())
            std::cerr << "vekcfg: warning: values outside the limits of " << modelLabel(model.name, id) << ":\n"
                      << listProblems(outside) << "\n";
    } else {
        device->checkSlotsOverlap();
        printSummary(std::cout, *device, *plan);
        if (!outside.empty())
            std::cout << "OUTSIDE THE MODEL'S LIMITS (a write refuses these until they are changed):\n"
                      << listProblems(outside) << "\n";
    }
    return 0;
}

int runEncode(const CliArgs& args, CliContext& ctx)
{
    const int id = CliArgs::parseInt(args.required(0, "model id"), "model id");
    const std::string jsonPath = args.required(1, "description JSON file");
    const auto outPath = args.option("-o");
    if (!outPath)
        throw UsageError("missing -o IMAGE (the image file to write)");

    Json j;
    try {
        j = parseJsonText(readWholeFile(jsonPath, "description"));
    } catch (const Json::parse_error& e) {
        throw UsageError(jsonPath + " is not valid JSON: " + e.what());
    } catch (const JsonLimitError& e) {
        throw UsageError(jsonPath + " is refused: " + e.what());
    }
    if (!j.is_object())
        throw UsageError(jsonPath + " does not hold a description object");
    // "show --json" writes the passwords as null: they encode as 0.
    if (auto info = j.find("info"); info != j.end() && info->is_object())
        for (const char* key : {"psw_gbl", "psw_usr"})
            if (auto p = info->find(key); p != info->end() && p->is_null())
                *p = 0;
    // The written form of a description leaves out newLib.inWithDab: the
    // model's own description supplies it.
    const auto model = VekDevice::getFromJsonAsset(ctx.assets, VekDevice::descriptionPath(id), ctx.flavor);
    if (!model)
        throw UsageError("no description for model " + std::to_string(id));
    if (auto lib = j.find("newLib"); lib != j.end() && lib->is_object() && !lib->contains("inWithDab"))
        (*lib)["inWithDab"] = model->newLib.inWithDab;
    VekDeviceDsp device = VekDeviceDsp::fromJson(j);
    if (device.deviceId != id)
        throw UsageError(jsonPath + " describes model " + std::to_string(device.deviceId) + ", not " +
                         modelLabel(model->name, id));
    // The description must be one of this model, with every value inside
    // the model's own limits (not the ranges the file itself carries).
    if (const auto problems = shapeProblems(device, *model); !problems.empty())
        throw UsageError(jsonPath + " is not a description of " + modelLabel(model->name, id) + ":\n" +
                         listProblems(problems));

    ModelTables tables = loadTables(ctx);
    const cfg_version& layout = layoutOf(tables.layouts, device);
    const Plan& plan = planFor(args, *tables.plans, device);
    if (const auto outside = limitViolations(device, *model, layout, plan, tables.plans->plans.size());
        !outside.empty())
        throw UsageError(jsonPath + " holds values outside the limits of " + modelLabel(model->name, id) + ":\n" +
                         listProblems(outside));
    device.setChannelPlans(tables.plans);
    ByteImage image;
    try {
        image = device.fromDeviceToBuffer(layout, plan);
    } catch (const CodecError& e) {
        throw UsageError(jsonPath + " cannot be encoded: " + e.what());
    }
    writeImageFileAtomically(*outPath, image);
    std::cout << "wrote " << image.size() << " bytes to " << *outPath << "\n";
    return 0;
}

const CliCommandRegistration showRegistration{CliCommand{
    "show",
    "show ID [IMAGE] [--plan N] [--json]   model ID's settings, read from a raw configuration image when given",
    {"--plan"},
    runShow,
    {"--json"},
}};

const CliCommandRegistration encodeRegistration{CliCommand{
    "encode",
    "encode ID JSON -o IMAGE [--plan N]   configuration image of a description (as show --json writes it; "
    "a null password encodes as 0)",
    {"--plan", "-o"},
    runEncode,
}};

}  // namespace
}  // namespace vek::cli
