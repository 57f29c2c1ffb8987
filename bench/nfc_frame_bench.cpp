// Host-side cost of writing a whole configuration frame (595 bytes: header,
// 577-byte image, CRC) to an amplifier's tag and reading it back, through
// the tag service and the simulated reader, for both tag kinds. The figures
// count every thread of this process; the commands per frame show that the
// block size alone decides how many commands go to the tag.

#include "nfc_frame_bench.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_general_header.h"
#include "platform/nfc/pcsc_call_thread.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vek;

constexpr std::size_t kFrame = 595;

NfcBytes configurationWrite()
{
    NfcGeneralHeader header(1, 40, 0, 101, 1, 2, 0);
    header.SetCFGsize(576);
    NfcBytes image(577);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 3);
    return header.frameWith(image);
}

void fullFrame(benchmark::State& state, TagProfile profile)
{
    const LogSink previous = setLogSink([](const LogRecord&) {});
    NfcBytes image(577, 0x21);
    image[1] = 40;
    auto device = std::make_shared<sim::NfcAmplifierDevice>(40, image, 0);
    auto readers = std::make_shared<sim::SimulatedNfcReaders>();
    readers->present(sim::makeTagFor(device, profile));
    PcscTagService service(readers);
    const NfcBytes frame = configurationWrite();
    {
        bench::HeldTag held(service);
        const int commandsBefore = service.commandsSent();
        const double cpuBefore = bench::processCpuSeconds();
        for (auto _ : state) {
            if (!service.writeNfcRaw(frame))
                state.SkipWithError("the write failed");
            NfcBytes back = service.readNfcRaw(kFrame);
            benchmark::DoNotOptimize(back);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["commands/frame"] = (service.commandsSent() - commandsBefore) / frames;
        state.counters["process_cpu_us/frame"] = (bench::processCpuSeconds() - cpuBefore) * 1e6 / frames;
    }
    setLogSink(previous);
}

void BM_NfcFullFrameSimulatedIso15693(benchmark::State& state)
{
    fullFrame(state, TagProfile::type5());
}
BENCHMARK(BM_NfcFullFrameSimulatedIso15693)->Unit(benchmark::kMicrosecond);

void BM_NfcFullFrameSimulatedType2(benchmark::State& state)
{
    fullFrame(state, TagProfile::type2());
}
BENCHMARK(BM_NfcFullFrameSimulatedType2)->Unit(benchmark::kMicrosecond);

// What the time bound of every PC/SC call costs: handing one call to the
// context's call thread and waiting for it (188 of them per frame).
void BM_PcscCallHandOff(benchmark::State& state)
{
    PcscCallThread calls;
    const double cpuBefore = bench::processCpuSeconds();
    for (auto _ : state) {
        const int answer = calls.run([] { return 42; }, std::chrono::milliseconds(2000), "nothing");
        benchmark::DoNotOptimize(answer);
    }
    state.counters["process_cpu_us/call"] =
        (bench::processCpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PcscCallHandOff)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
