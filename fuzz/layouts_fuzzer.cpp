// Fuzz target: the layout table asset as JSON text.
//
// Road: the loader (through an asset store, as at start-up), then for each
// layout loaded and a shipped model of the same generation: the model's
// defaults encoded with it, the identity check, the password, serial and
// release readers, the configuration-file buffer and the decoder, over the
// encoded image and over an image of the layout's length full of the
// fuzzer's bytes.
//
// Promises checked: a table is loaded or refused with AssetError or
// JsonSchemaError; whatever positions a layout the loader accepts holds,
// the codec and the readers stay inside the image: a position outside it is
// a CodecError (or a ConfigFileError) naming it, never a read or a write
// past the image.

#include "table_fuzzing.h"

#include "files/config_file.h"
#include "models/image_access.h"
#include "models/image_identity.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ShippedTables::get();
    FuzzInput in(data, size);
    const std::string text = in.restAsText();
    CFG_versions table;
    try {
        table = CFG_versions::getFromJsonAsset(OneAsset(CFG_versions::kAssetPath, text));
    } catch (const AssetError&) {
        return 0;
    } catch (const JsonSchemaError&) {
        return 0;
    }
    (void)table.toJson().dump();
    const ByteImage filler(text.begin(), text.end());
    // Each layout is tried with one shipped model of its generation.
    for (std::size_t i = 0; i < table.versions.size(); ++i) {
        const cfg_version& layout = table.versions[i];
        const ShippedModel* chosen = pickShippedModel(text.size(), i, [&](const ShippedModel& model) {
            return cfgGeneration(*model.layout) == cfgGeneration(layout);
        });
        exercise(layout, filler, chosen);
    }
    return 0;
}
