// The write preview of a full image: a version 5 USB model with every filter
// of its bank in use, read from the device and about to be written with one
// setting changed in every section. Both images are decoded and compared
// setting by setting, the work a WRITE asks before the user confirms.

#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "logic/device/write_preview.h"
#include "logic/models/device_records.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vek;

struct Fixture {
    std::shared_ptr<const Channel_Plans> plans;
    CFG_versions layouts;
    VekDeviceDsp model;
    const cfg_version* layout = nullptr;
    ByteImage held;
    ByteImage next;

    Fixture()
    {
        setLogSink(nullptr);  // measure the preview, not the console
        const DirectoryAssetStore assets{VEK_SOURCE_DIR};
        plans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(assets));
        layouts = CFG_versions::getFromJsonAsset(assets);
        model = VekDeviceDsp::fromJson(JsonHelper::getJsonFromAssets(assets, "assets/configs/devs/vek/101.json"));
        model.setChannelPlans(plans);
        layout = &layouts.getVersionFromName(model.cfgversion);
        const Plan& plan = plans->getPlan(0);
        VekDeviceDsp device = detachedCopy(model);
        for (std::size_t k = 0; k < device.slotBank().size(); ++k) {
            Slot& slot = device.slotBank()[k];
            slot.enable = true;
            slot.inNum = static_cast<int>(1 + k % 3);
            slot.inIndex = slot.outIndex = plan.uhf.lower + static_cast<int>(k);
        }
        held = device.fromDeviceToBuffer(*layout, plan);
        device.inputs[1].att.value = 5;
        device.slotBank()[4].outIndex += 1;
        device.outputs[0].slope.value = 3;
        device.extras.fastagc.value = !device.extras.fastagc.value;
        next = device.fromDeviceToBuffer(*layout, plan);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_WritePreviewOfAFullImage(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t rows = 0;
    for (auto _ : state) {
        const WritePreview preview = previewWrite(f.held, f.next, f.model, *f.layout, f.plans);
        rows = preview.changes.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(f.held.size()) + "-byte images, " + std::to_string(rows) + " changes listed");
}
BENCHMARK(BM_WritePreviewOfAFullImage)->Unit(benchmark::kMicrosecond);

void BM_WritePreviewOfAnUnchangedImage(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const WritePreview preview = previewWrite(f.held, f.held, f.model, *f.layout, f.plans);
        benchmark::DoNotOptimize(preview.otherBytes);
    }
}
BENCHMARK(BM_WritePreviewOfAnUnchangedImage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
