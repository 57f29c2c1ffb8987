// Decoding and encoding a 577-byte configuration image of a version 5 USB
// model with a full filter bank, the work a USB read or write asks of the codec.

#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vek;

struct Fixture {
    std::shared_ptr<Channel_Plans> plans;
    CFG_versions layouts;
    VekDeviceDsp device;
    const cfg_version* layout = nullptr;

    Fixture()
    {
        setLogSink(nullptr);  // measure the codec, not the console
        const DirectoryAssetStore assets{VEK_SOURCE_DIR};
        plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(assets));
        layouts = CFG_versions::getFromJsonAsset(assets);
        device = VekDeviceDsp::fromJson(JsonHelper::getJsonFromAssets(assets, "assets/configs/devs/vek/101.json"));
        device.setChannelPlans(plans);
        layout = &layouts.getVersionFromName(device.cfgversion);
        const Plan& plan = plans->getPlan(0);
        for (std::size_t k = 0; k < device.slots.size(); ++k) {
            device.slots[k].enable = true;
            device.slots[k].inNum = static_cast<int>(k % 4);
            device.slots[k].inIndex = device.slots[k].outIndex = plan.uhf.lower + static_cast<int>(k);
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DecodeImage(benchmark::State& state)
{
    Fixture& f = fixture();
    const Plan& plan = f.plans->getPlan(0);
    const ByteImage image = f.device.fromDeviceToBuffer(*f.layout, plan);
    for (auto _ : state) {
        VekDeviceDsp target = f.device;
        target.fromBufferToDevice(&image, *f.layout, plan);
        benchmark::DoNotOptimize(target.slots.back().inIndex);
    }
    state.SetLabel(std::to_string(image.size()) + "-byte image");
}
BENCHMARK(BM_DecodeImage);

void BM_EncodeImage(benchmark::State& state)
{
    Fixture& f = fixture();
    const Plan& plan = f.plans->getPlan(0);
    std::size_t size = 0;
    for (auto _ : state) {
        ByteImage image = f.device.fromDeviceToBuffer(*f.layout, plan);
        size = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetLabel(std::to_string(size) + "-byte image");
}
BENCHMARK(BM_EncodeImage);

}  // namespace

BENCHMARK_MAIN();
