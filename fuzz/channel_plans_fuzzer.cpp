// Fuzz target: the channel plan table asset as JSON text.
//
// Road: the loader (through an asset store, as at start-up), then for each
// plan loaded: its channel table, the frequency of every channel and the
// channel lookup the decoder makes from a frequency; then a shipped model's
// defaults encoded with that plan and the image decoded with it.
//
// Promises checked: a table is loaded or refused with AssetError or
// JsonSchemaError; a plan the loader accepts builds its channel table
// without running out of memory or overflowing, and the codec either works
// with it or refuses with CodecError.

#include "table_fuzzing.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

void exercise(const Plan& plan, const std::shared_ptr<const Channel_Plans>& table, const ShippedModel& model)
{
    const std::vector<LookUpTableElement> channels = plan.buildLookUpTable();
    for (const LookUpTableElement& e : channels)
        (void)Slot::getFrequencyMHz(plan, InputType::VHFUHF, e.index);
    (void)plan.getLteIndex("4G");

    VekDeviceDsp device = ownCopy(model.description);
    device.setChannelPlans(table);
    ByteImage image;
    try {
        image = device.fromDeviceToBuffer(*model.layout, plan);
    } catch (const CodecError&) {
        return;
    }
    // The decoder's channel lookup with frequencies and widths taken from the image.
    Slot probe;
    for (std::size_t i = 0; i + 4 <= image.size() && i < 64; i += 4) {
        const double khz = image[i] | image[i + 1] << 8 | image[i + 2] << 16;
        probe.setFreqInputIndex(plan, channels, khz, image[i + 3] * 1000.0, device.slotAvailableBands);
    }
    VekDeviceDsp readBack = ownCopy(model.description);
    readBack.setChannelPlans(table);
    readBack.fromBufferToDevice(&image, *model.layout, plan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ShippedTables::get();
    FuzzInput in(data, size);
    const OneAsset asset(Channel_Plans::kAssetPath, in.restAsText());
    std::shared_ptr<Channel_Plans> table;
    try {
        table = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(asset));
    } catch (const AssetError&) {
        return 0;
    } catch (const JsonSchemaError&) {
        return 0;
    }
    (void)table->toJson().dump();
    // Each plan is tried with one shipped model.
    for (std::size_t i = 0; i < table->plans.size(); ++i)
        exercise(table->plans[i], table, *pickShippedModel(size, i));
    return 0;
}
