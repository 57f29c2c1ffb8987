// Host-side cost of one full configuration read and one full write against a
// simulated amplifier that answers at once. Log lines are formatted as usual
// but dropped, so the figures do not depend on the terminal.

#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/usb/usb_utils.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vek;

struct Link {
    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    VekUsb usb{bus};
    VekDevice model{"VX-11 USB", 101, VekDeviceType::DSPUSB};
    UsbBytes image = UsbBytes(577, 0x5A);
    UsbImageSecrets secrets = UsbImageSecrets::at({18, 19, 22, 23});

    Link()
    {
        bus->plug(sim::makeVirtualAmplifier(101, image));
        usb.VekUsbInitialize();
        usb.registerModel(model.name, model.deviceId);
    }
};

void BM_UsbReadConfiguration(benchmark::State& state)
{
    const LogSink previous = setLogSink([](const LogRecord&) {});
    Link link;
    for (auto _ : state) {
        UsbBytes data = link.usb.exchangeData(link.model, usbCmdReadCfg(), {0}, {}, link.secrets);
        benchmark::DoNotOptimize(data);
    }
    setLogSink(previous);
}
BENCHMARK(BM_UsbReadConfiguration)->Unit(benchmark::kMicrosecond);

void BM_UsbWriteConfiguration(benchmark::State& state)
{
    const LogSink previous = setLogSink([](const LogRecord&) {});
    Link link;
    for (auto _ : state) {
        UsbBytes result = link.usb.exchangeData(link.model, usbCmdWriteCfg(), link.image, {}, link.secrets);
        benchmark::DoNotOptimize(result);
    }
    setLogSink(previous);
}
BENCHMARK(BM_UsbWriteConfiguration)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
