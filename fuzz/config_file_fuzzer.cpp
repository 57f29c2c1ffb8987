// Fuzz target: a configuration file opened with LOAD (any bytes a user may
// pick), for each shipped model.
//
// Input: one byte choosing the model, then the file's content.
//
// Road, as the device manager goes it: the layout the model names, the file
// length, the identity check, the file's values decoded into a copy of the
// shown description and clamped to the model's limits (and encoded again
// when something was clamped), then the buffer handed to LoadDevice parsed
// as a frame and decoded. Then SAVE of what is shown and LOAD of that file.
//
// Promises checked:
// - a file of the right length that passes the identity check loads;
// - the loaded settings carry releases 0 and keep the model's limits;
// - saving what LOAD showed and loading that file again shows the same
//   settings, and saving those gives the very same file (thresholds aside,
//   see thresholdPositions).

#include "fuzz_support.h"

#include "core/files/config_file.h"
#include "core/models/description_limits.h"
#include "core/models/image_access.h"
#include "core/models/image_identity.h"
#include "core/nfc/nfc_memory_map.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

// LOAD of `file` for the shown description: the description LoadDevice
// shows afterwards, or nothing when the file is refused.
std::optional<VekDeviceDsp> load(const ByteImage& file, const VekDeviceDsp& shown, const ShippedModel& model)
{
    const ShippedTables& tables = ShippedTables::get();
    const Channel_Plans& plans = *tables.plans;
    const cfg_version& layout = configLayoutOf(tables.layouts, shown);
    ByteImage buffer;
    try {
        buffer = configBufferFromFile(file, layout, shown.name);
    } catch (const ConfigFileError&) {
        if (file.size() == layout.imageSize())
            fuzzFail(model.key + ": a file of the right length was refused for its length");
        return std::nullopt;
    }
    if (imageMismatch(file, layout, shown.deviceId))
        return std::nullopt;

    // Values outside the model are brought to its limits in the buffer.
    const ByteImage image(buffer.begin() + static_cast<long>(kConfigFileHeaderLength), buffer.end());
    VekDeviceDsp loaded = ownCopy(shown);
    const Plan& plan = planOfImage(plans, layout, image, loaded);
    loaded.fromBufferToDevice(&image, layout, plan);
    if (!clampToLimits(loaded, shown, layout, plan, plans.plans.size()).empty()) {
        const Plan& writePlan = plans.getPlan(loaded.extras.plans.value);
        const auto left = limitViolations(loaded, shown, layout, writePlan, plans.plans.size());
        if (!left.empty() && !onlyBarcodeProblems(left))
            fuzzFail(model.key + ": file values still outside the model's limits after clamping:\n" +
                     listProblems(left));
        ByteImage fixed;
        try {
            fixed = loaded.fromDeviceToBuffer(layout, writePlan);
        } catch (const CodecError& e) {
            if (left.empty())
                fuzzFail(model.key + ": clamped file values were not encoded: " + e.what());
            return std::nullopt;  // refused, with the reason
        }
        fixed[static_cast<std::size_t>(layout.relHW)] = 0;
        fixed[static_cast<std::size_t>(layout.relFW)] = 0;
        std::copy(fixed.begin(), fixed.end(), buffer.begin() + static_cast<long>(kConfigFileHeaderLength));
    }

    // LoadDevice: the buffer stands where an NFC frame would.
    const auto map = NfcMemoryMap::generateFromBuffer(buffer);
    if (!map)
        fuzzFail(model.key + ": a loaded file's buffer is not a frame");
    VekDeviceDsp result = ownCopy(model.description);
    result.setChannelPlans(tables.plans);
    const ByteImage& decoded = map->parameters.bytes;
    result.fromBufferToDevice(&decoded, layout, planOfImage(plans, layout, decoded, result));
    if (result.info.hw != 0 || result.info.fw != 0)
        fuzzFail(model.key + ": a loaded file shows releases " + std::to_string(result.info.hw) + "/" +
                 std::to_string(result.info.fw));
    return result;
}

ByteImage save(const VekDeviceDsp& shown, const ShippedModel& model)
{
    const ShippedTables& tables = ShippedTables::get();
    const cfg_version& layout = configLayoutOf(tables.layouts, shown);
    try {
        return configFileImage(shown, layout, tables.plans->getPlan(shown.extras.plans.value));
    } catch (const ConfigFileError& e) {
        fuzzFail(model.key + ": what LOAD showed cannot be saved: " + e.what());
    }
}

// The settings without what the image cannot keep: the input thresholds
// (see thresholdPositions); an input type SAT, which the image stores as 0
// and which reads back as UNDEFINED; on version 3 devices the channels of
// disabled filters (the image marks a disabled filter by 255 in both
// channel bytes, and they mean nothing to the device); before version 5 the
// DAB switch, which those images carry and a READ shows but which only
// version 5 devices are written (a file's switch that is on is saved off).
VekDeviceDsp comparable(const VekDeviceDsp& d, const cfg_version& layout)
{
    VekDeviceDsp c = ownCopy(d);
    const bool dabSwitchWritten = cfgGeneration(layout) == CfgGeneration::V5;
    for (Input& in : c.inputs) {
        in.thres.value = 0;
        if (in.type == InputType::SAT)
            in.type = InputType::UNDEFINED;
        if (!dabSwitchWritten && in.switchdab)
            in.switchdab->value = false;
    }
    c.extras.threshold.value = 0;
    if (d.cfgversion == "versione3")
        for (Slot& s : c.slots)
            if (!s.enable)
                s.inIndex = s.outIndex = 0;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShippedTables& tables = ShippedTables::get();
    FuzzInput in(data, size);
    const ShippedModel& model = tables.model(in.u8());
    const ByteImage file = in.rest();

    VekDeviceDsp shown = ownCopy(model.description);
    shown.setChannelPlans(tables.plans);
    const std::optional<VekDeviceDsp> first = load(file, shown, model);
    if (!first)
        return 0;
    const Plan& plan = tables.plans->getPlan(first->extras.plans.value);
    if (const auto outside =
            limitViolations(*first, model.description, *model.layout, plan, tables.plans->plans.size());
        !outside.empty()) {
        if (!onlyBarcodeProblems(outside))
            fuzzFail(model.key + ": LOAD shows values outside the model's limits:\n" + listProblems(outside));
        try {
            (void)configFileImage(*first, *model.layout, plan);
        } catch (const ConfigFileError&) {
            return 0;  // SAVE refuses it, with the reason
        }
        fuzzFail(model.key + ": a barcode longer than its field was saved");
    }

    const ByteImage saved = save(*first, model);
    const std::optional<VekDeviceDsp> second = load(saved, *first, model);
    if (!second)
        fuzzFail(model.key + ": a file this program saved was refused");
    const cfg_version& layout = configLayoutOf(tables.layouts, *first);
    if (!(comparable(*second, layout) == comparable(*first, layout)))
        fuzzFail(model.key + ": SAVE then LOAD changed the settings:\n" + comparable(*first, layout).toJson().dump() +
                 "\n" + comparable(*second, layout).toJson().dump());
    const ByteImage again = save(*second, model);
    const std::set<std::size_t> thresholds = thresholdPositions(*model.layout);
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (again.at(i) != saved[i] && thresholds.count(i) == 0)
            fuzzFail(model.key + ": saving the same settings twice gave two files (byte " + std::to_string(i) + ")");
    return 0;
}
