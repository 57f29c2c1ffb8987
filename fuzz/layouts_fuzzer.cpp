// Fuzz target: the layout table asset, as an edited copy of the shipped one.
//
// Input: JSON text that edits the shipped table (a JSON Patch or a merge
// patch, see applyEdits; a whole table is a merge patch that replaces it).
// The text parser itself is fuzzed by the channel plan target, which reads
// its table through the same loader.
//
// Road: the table read as the loader reads it at start-up, then for each
// layout loaded and a shipped model of the same generation: the model's
// defaults encoded with it, the identity check, the password, serial and
// release readers, the configuration-file buffer and the decoder, over the
// encoded image and over an image of the layout's length full of the
// fuzzer's bytes.
//
// Promises checked: a table is loaded or refused with JsonSchemaError;
// whatever positions a layout the loader accepts holds,
// the codec and the readers stay inside the image: a position outside it is
// a CodecError (or a ConfigFileError) naming it, never a read or a write
// past the image.

#include "table_fuzzing.h"

#include "core/files/config_file.h"
#include "core/models/image_access.h"
#include "core/models/image_identity.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

void readers(const cfg_version& layout, const VekDeviceDsp& device, const ByteImage& image)
{
    (void)layout.getSerial(image);
    (void)layout.getGblPsw(image);
    (void)layout.getUserPsw(image);
    (void)layout.getRelHW(image);
    (void)layout.getRelFW(image);
    (void)device.getPswUsrOnly(layout, image);
    (void)device.getPswGblOnly(layout, image);
    (void)imageMismatch(image, layout, device.deviceId);
    try {
        (void)configBufferFromFile(image, layout, device.name);
    } catch (const ConfigFileError&) {
    }
}

void decode(const ShippedModel& model, const cfg_version& layout, const ByteImage& image)
{
    const ShippedTables& tables = ShippedTables::get();
    VekDeviceDsp device = ownCopy(model.description);
    device.setChannelPlans(tables.plans);
    readers(layout, device, image);
    try {
        device.fromBufferToDevice(&image, layout, planOfImage(*tables.plans, layout, image, device));
    } catch (const CodecError&) {
    }
}

// Tried with `chosen`, a shipped model of the layout's generation (null when
// no shipped model uses it).
void exercise(const cfg_version& layout, const ByteImage& filler, const ShippedModel* chosen)
{
    const ShippedTables& tables = ShippedTables::get();
    if (chosen) {
        const ShippedModel& model = *chosen;
        VekDeviceDsp device = ownCopy(model.description);
        device.setChannelPlans(tables.plans);
        try {
            const ByteImage image = device.fromDeviceToBuffer(layout, tables.plans->getPlan(0));
            if (image.size() != layout.imageSize())
                fuzzFail("an image of " + std::to_string(image.size()) + " bytes for a layout ending at " +
                         std::to_string(layout.end));
            decode(model, layout, image);
        } catch (const CodecError&) {
        }
        ByteImage raw(layout.imageSize(), 0);
        for (std::size_t i = 0; i < raw.size() && !filler.empty(); ++i)
            raw[i] = filler[i % filler.size()];
        decode(model, layout, raw);
    }
}

// The positions of the layouts a JSON Patch edits ("/versions/2/end"
// edits layout 2); nothing when the edits may have changed any of them (a
// merge patch, a path to the list itself).
std::optional<std::set<std::size_t>> touchedLayouts(const Json& edits)
{
    if (!edits.is_array())
        return std::nullopt;
    static const std::string prefix = "/versions/";
    std::set<std::size_t> touched;
    for (const Json& edit : edits) {
        const std::string path = edit.value("path", std::string());
        if (path.rfind(prefix, 0) != 0)
            return std::nullopt;
        const std::size_t end = path.find('/', prefix.size());
        const std::string index = path.substr(prefix.size(), end - prefix.size());
        if (index.empty() || index.size() > 6 || index.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        touched.insert(std::stoul(index));
    }
    return touched;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ShippedTables::get();
    FuzzInput in(data, size);
    const std::string text = in.restAsText();
    Json doc = ShippedTables::get().layoutsAsset;
    Json edits;
    try {
        edits = parseJsonText(text);
    } catch (const Json::parse_error&) {
        return 0;
    } catch (const JsonLimitError&) {
        return 0;
    }
    if (!applyEdits(doc, edits) || !doc.is_object())
        return 0;
    CFG_versions table;
    try {
        table = CFG_versions::fromJson(doc);
    } catch (const JsonSchemaError&) {
        return 0;
    }
    (void)table.toJson().dump();
    const ByteImage filler(text.begin(), text.end());
    // Each layout the edits touched is tried with one shipped model of its
    // generation (the others are the shipped ones, which the seeds try).
    const std::optional<std::set<std::size_t>> touched = touchedLayouts(edits);
    for (std::size_t i = 0; i < table.versions.size(); ++i) {
        if (touched && touched->count(i) == 0)
            continue;
        const cfg_version& layout = table.versions[i];
        const ShippedModel* chosen = pickShippedModel(text.size(), i, [&](const ShippedModel& model) {
            return cfgGeneration(*model.layout) == cfgGeneration(layout);
        });
        exercise(layout, filler, chosen);
    }
    return 0;
}
