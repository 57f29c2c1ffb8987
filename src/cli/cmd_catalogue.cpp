// vekcfg models / defaults: the flavor's catalogue of models, and the default
// description of one model as the device manager loads it.

#include "cli/cli_command.h"

#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "core/models/model_label.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"

#include <iostream>
#include <optional>

namespace vek::cli {
namespace {

VekDeviceCategoryList loadCatalogue(const CliContext& ctx)
{
    try {
        return VekDeviceCategoryList::getFromJsonAsset(ctx.assets, ctx.flavor.assetDevicesList);
    } catch (const std::exception& e) {
        throw UsageError("cannot read the " + ctx.flavor.appFlavor + " catalogue: " + e.what());
    }
}

// The catalogue entry of a model, when the flavor's catalogue can be read and lists it.
std::optional<VekDevice> catalogueEntry(const CliContext& ctx, int id)
{
    try {
        LogCapture quiet;
        for (const auto& category : loadCatalogue(ctx).categories)
            for (const auto& device : category.devices)
                if (device->deviceId == id)
                    return *device;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void noArguments(const CliArgs& args, const std::string& command)
{
    if (!args.positional().empty())
        throw UsageError(command + " takes no arguments, found: " + args.positional().front());
}

int runModels(const CliArgs& args, CliContext& ctx)
{
    noArguments(args, "models");
    const VekDeviceCategoryList catalogue = loadCatalogue(ctx);
    for (const auto& category : catalogue.categories)
        for (const auto& device : category.devices)
            std::cout << category.name << '\t' << device->deviceId << '\t' << jsonName(device->type) << '\t'
                      << device->name << '\n';
    return 0;
}

int runDefaults(const CliArgs& args, CliContext& ctx)
{
    const int id = CliArgs::parseInt(args.required(0, "model id"), "model id");
    if (args.positional().size() > 1)
        throw UsageError("defaults takes one model id, found also: " + args.positional()[1]);
    const std::string path = VekDevice::descriptionPath(id);
    std::shared_ptr<VekDeviceDsp> device;
    try {
        device = VekDevice::getFromJsonAsset(ctx.assets, path, ctx.flavor);
    } catch (const std::exception& e) {
        const auto entry = catalogueEntry(ctx, id);
        throw UsageError("the description of " + (entry ? modelLabel(entry->name, id) : "model " + std::to_string(id)) +
                         " is invalid: " + e.what());
    }
    if (!device) {
        const std::string file = VekDevice::flavoredPath(path, ctx.flavor.assetDevicesFolder);
        const auto entry = catalogueEntry(ctx, id);
        if (entry && entry->type == VekDeviceType::Filter)
            throw UsageError(modelLabel(entry->name, id) + " is a catalogue-only filter without settings");
        throw UsageError("no description for " + (entry ? modelLabel(entry->name, id) : "model " + std::to_string(id)) +
                         " in the " + ctx.flavor.appFlavor + " flavor (" + file +
                         " is missing, unreadable or not a description)");
    }
    std::cout << device->toJson().dump(2) << '\n';
    return 0;
}

const CliCommandRegistration modelsRegistration{CliCommand{
    "models",
    "models   the flavor's catalogue: category, id, type and name of each model, tab-separated",
    {},
    runModels,
}};

const CliCommandRegistration defaultsRegistration{CliCommand{
    "defaults",
    "defaults ID   model ID's default description as JSON",
    {},
    runDefaults,
}};

}  // namespace
}  // namespace vek::cli
