// Fuzz target: a configuration image as a device hands it over after READ,
// decoded for each shipped model, so every layout generation is covered.
//
// Input: one byte choosing the model (its top bit puts the start and end
// markers and the model byte in place, so that the image passes the identity
// check and the whole road is walked), then the image.
//
// Road: identity check, the plan the image was written with, decode, overlap
// check, the identity written out as JSON; then a WRITE of what was read:
// values clamped to the model's limits, encoded, decoded and encoded again.
//
// Promises checked:
// - an image as long as its layout decodes with the shipped tables;
// - once clamped, no value lies outside the model's limits and the encoder
//   takes the description (a barcode that fills its whole field is the one
//   thing a clamp does not change: the encoder refuses it, with the reason);
// - every encoded image has the layout's length and names its model;
// - reading back an image this program wrote and writing it again gives the
//   very same bytes (the threshold bytes aside, see thresholdPositions).

#include "fuzz_support.h"

#include "core/models/description_limits.h"
#include "core/models/image_identity.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

// Reads `image` as the device manager does and hands back the description.
VekDeviceDsp readImage(const ShippedModel& model, const ByteImage& image, const Plan*& plan)
{
    const ShippedTables& tables = ShippedTables::get();
    VekDeviceDsp device = ownCopy(model.description);
    device.setChannelPlans(tables.plans);
    plan = &planOfImage(*tables.plans, *model.layout, image, device);
    device.fromBufferToDevice(&image, *model.layout, *plan);
    return device;
}

ByteImage writeImage(VekDeviceDsp& device, const ShippedModel& model)
{
    const ShippedTables& tables = ShippedTables::get();
    const ByteImage image = device.fromDeviceToBuffer(*model.layout, tables.plans->getPlan(device.extras.plans.value));
    if (image.size() != model.layout->imageSize())
        fuzzFail(model.key + ": an encoded image of " + std::to_string(image.size()) + " bytes");
    if (const auto why = imageMismatch(image, *model.layout, model.description.deviceId))
        fuzzFail(model.key + ": an encoded image fails its own identity check: " + *why);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShippedTables& tables = ShippedTables::get();
    FuzzInput in(data, size);
    const std::uint8_t choice = in.u8();
    const ShippedModel& model = tables.model(choice & 0x7F);
    const cfg_version& layout = *model.layout;
    ByteImage image = in.rest();
    if ((choice & 0x80) != 0 && image.size() >= layout.imageSize()) {
        image[static_cast<std::size_t>(layout.start)] = kImageMarker;
        image[static_cast<std::size_t>(layout.end)] = kImageMarker;
        if (layout.model)
            image[static_cast<std::size_t>(*layout.model)] = static_cast<std::uint8_t>(model.description.deviceId);
    }

    const bool refused = imageMismatch(image, layout, model.description.deviceId).has_value();
    const Plan* plan = nullptr;
    VekDeviceDsp device;
    try {
        device = readImage(model, image, plan);
    } catch (const CodecError& e) {
        if (image.size() >= layout.imageSize())
            fuzzFail(model.key + ": a full image was not decoded: " + e.what());
        return 0;
    }
    device.checkSlotsOverlap();
    // The identity is the one record whose text comes from the image (the
    // barcode): it must be writable as JSON, as show --json writes it.
    (void)device.info.toJson().dump();
    (void)device.getPswUsrOnly(layout, image);
    (void)device.getPswGblOnly(layout, image);
    if (refused)
        return 0;  // the device manager shows nothing of such an image

    // WRITE without edits: what lies outside the model is brought into it first.
    VekDeviceDsp shown = ownCopy(device);
    clampToLimits(shown, model.description, layout, *plan, tables.plans->plans.size());
    const Plan& writePlan = tables.plans->getPlan(shown.extras.plans.value);
    if (const auto left = limitViolations(shown, model.description, layout, writePlan, tables.plans->plans.size());
        !left.empty()) {
        if (!onlyBarcodeProblems(left))
            fuzzFail(model.key + ": values still outside the model's limits after clamping:\n" + listProblems(left));
        try {
            writeImage(shown, model);
        } catch (const CodecError&) {
            return 0;  // refused, with the reason
        }
        fuzzFail(model.key + ": a barcode longer than its field was written");
    }
    ByteImage written;
    try {
        written = writeImage(shown, model);
    } catch (const CodecError& e) {
        fuzzFail(model.key + ": a clamped description was refused by the encoder: " + e.what());
    }

    // The device now holds `written`: READ and WRITE again change nothing.
    const Plan* againPlan = nullptr;
    VekDeviceDsp again = readImage(model, written, againPlan);
    const ByteImage rewritten = writeImage(again, model);
    const std::set<std::size_t> thresholds = thresholdPositions(layout);
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] != rewritten[i] && thresholds.count(i) == 0)
            fuzzFail(model.key + ": READ then WRITE changed byte " + std::to_string(i) + " from " +
                     std::to_string(written[i]) + " to " + std::to_string(rewritten[i]));
    return 0;
}
