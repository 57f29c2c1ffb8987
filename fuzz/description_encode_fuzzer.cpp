// Fuzz target: a description as JSON (a model's asset, or a file that
// `vekcfg show --json` wrote and someone edited), read and encoded.
//
// Input: one byte choosing a shipped model, then JSON text that edits the
// model's description file: a JSON Patch (RFC 6902: an array of "replace",
// "add" and "remove" operations, so any field may get any value, appear or
// go) or a merge patch
// (RFC 7386, an object; a whole description file replaces the asset's
// every key). Editing the parsed asset, instead of parsing a whole
// description each time, keeps each execution to the work fuzzed; the text
// parser itself is fuzzed by the plan and layout targets.
//
// Two roads:
// - `vekcfg encode`: the description must be one of the model its deviceId
//   names (shape) and keep that model's own limits; then it is encoded.
//   Promise: what passes both checks encodes (unless the ranges the file
//   carries were changed: the encoder holds a description to those too), the
//   image names the model, and nothing read back from it lies outside the
//   model's limits.
// - the description encoded as it stands, against the ranges it carries
//   itself (the settings screens edit a description loaded from its asset
//   this way). Promise: the encoder either writes an image of the layout's
//   length or refuses with CodecError, whatever ranges and values it is given.

#include "fuzz_support.h"

#include "core/models/description_limits.h"
#include "core/models/image_identity.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

void encodeForModel(const VekDeviceDsp& candidate, const ShippedModel& model)
{
    const ShippedTables& tables = ShippedTables::get();
    if (!shapeProblems(candidate, model.description).empty())
        return;
    const cfg_version& layout = *model.layout;
    const Plan& plan = tables.plans->getPlan(candidate.extras.plans.value);
    if (!limitViolations(candidate, model.description, layout, plan, tables.plans->plans.size()).empty())
        return;

    VekDeviceDsp device = ownCopy(candidate);
    device.setChannelPlans(tables.plans);
    ByteImage image;
    try {
        image = device.fromDeviceToBuffer(layout, plan);
    } catch (const CodecError& e) {
        // The encoder holds a description to the ranges it carries itself as
        // well; a file whose ranges were edited is refused there.
        if (limitViolations(device, device, layout, plan, tables.plans->plans.size()).empty())
            fuzzFail(model.key + ": a description of the model's shape within its limits was not encoded: " + e.what());
        return;
    }
    if (const auto why = imageMismatch(image, layout, model.description.deviceId))
        fuzzFail(model.key + ": the encoded image fails its identity check: " + *why);

    // What the device will show after this write.
    VekDeviceDsp readBack = ownCopy(model.description);
    readBack.setChannelPlans(tables.plans);
    const Plan& imagePlan = planOfImage(*tables.plans, layout, image, readBack);
    readBack.fromBufferToDevice(&image, layout, imagePlan);
    if (const auto outside =
            limitViolations(readBack, model.description, layout, imagePlan, tables.plans->plans.size());
        !outside.empty())
        fuzzFail(model.key + ": an image was written with values outside the model's limits:\n" +
                 listProblems(outside));
}

void encodeAsItStands(const VekDeviceDsp& candidate)
{
    const ShippedTables& tables = ShippedTables::get();
    const cfg_version& layout = tables.layouts.getVersionFromName(candidate.cfgversion);
    VekDeviceDsp device = ownCopy(candidate);
    device.setChannelPlans(tables.plans);
    try {
        const ByteImage image = device.fromDeviceToBuffer(layout, tables.plans->getPlan(device.extras.plans.value));
        if (image.size() != layout.imageSize())
            fuzzFail("an image of " + std::to_string(image.size()) + " bytes for layout " + layout.name);
    } catch (const CodecError&) {
        // Refused, with the reason: the promise kept.
    }
}

// As `vekcfg encode` reads a file that `show --json` wrote: null passwords
// encode as 0.
void passwordsNullAsZero(Json& doc)
{
    if (auto info = doc.find("info"); info != doc.end() && info->is_object())
        for (const char* key : {"psw_gbl", "psw_usr"})
            if (auto p = info->find(key); p != info->end() && p->is_null())
                *p = 0;
}

// The model's description file with the input's edits; nothing when the
// edits cannot be applied.
std::optional<Json> editedDescription(const ShippedModel& model, const std::string& text)
{
    Json edits;
    try {
        edits = parseJsonText(text);
    } catch (const Json::parse_error&) {
        return std::nullopt;
    } catch (const JsonLimitError&) {
        return std::nullopt;
    }
    if (edits.is_object())
        passwordsNullAsZero(edits);  // a null in a merge patch would remove the key
    Json doc = model.asset;
    if (!applyEdits(doc, edits))
        return std::nullopt;
    passwordsNullAsZero(doc);
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShippedTables& tables = ShippedTables::get();
    FuzzInput in(data, size);
    const ShippedModel& base = tables.model(in.u8());
    std::optional<Json> edited = editedDescription(base, in.restAsText());
    if (!edited || !edited->is_object())
        return 0;
    Json& j = *edited;
    // The model supplies newLib.inWithDab, which the written form leaves out.
    if (auto lib = j.find("newLib"); lib != j.end() && lib->is_object() && !lib->contains("inWithDab")) {
        const auto id = j.find("deviceId");
        const ShippedModel* model = id != j.end() && id->is_number_integer()
                                        ? tables.modelWithId(static_cast<int>(id->get<long long>()))
                                        : nullptr;
        (*lib)["inWithDab"] = (model ? *model : tables.model(0)).description.newLib.inWithDab;
    }
    VekDeviceDsp candidate;
    try {
        candidate = VekDeviceDsp::fromJson(j);
    } catch (const JsonSchemaError&) {
        return 0;
    }
    (void)candidate.toJson().dump();

    const ShippedModel* model = tables.modelWithId(candidate.deviceId);
    encodeForModel(candidate, model ? *model : tables.model(0));
    encodeAsItStands(candidate);
    return 0;
}
