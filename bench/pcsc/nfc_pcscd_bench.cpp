// The same full-frame write and read-back as nfc_frame_bench, through the
// real pcscd, the virtual reader driver and the emulated amplifier tag of the
// tests. Needs root and the private namespace of the PC/SC emulation:
//
//   bash tests/pcsc_emulation/in_private_namespace.sh build/bench/nfc_pcscd_bench
//
// Wall time per frame is mostly the daemon's and the driver's; the process
// CPU counter is this program's own share (every thread of it).

#include "../nfc_frame_bench.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_general_header.h"
#include "pcscd_test_bed.h"
#include "platform/nfc/pcsc_lite_system.h"

#include <PCSC/winscard.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

namespace {

using namespace vek;

// `reader`: the documented reader whose rules the emulated tag follows
// (generic, acr122u, acr1252u, utrust3700f).
void fullFrame(benchmark::State& state, const std::string& profile, const std::string& reader = "generic")
{
    const LogSink previous = setLogSink([](const LogRecord&) {});
    if (auto why = testing::PcscdTestBed::unusableBecause()) {
        state.SkipWithError(why->c_str());
        setLogSink(previous);
        return;
    }
    testing::PcscdTestBed bed(VEK_EMULATED_TAG_PROGRAM);
    if (auto why = bed.startDaemon()) {
        state.SkipWithError(why->c_str());
        setLogSink(previous);
        return;
    }
    bed.presentTag(0, {"--profile", profile, "--reader", reader, "--model", "40"});
    PcscTagService service(std::make_shared<PcscLiteSystem>());
    NfcGeneralHeader header(1, 40, 0, 101, 1, 2, 0);
    header.SetCFGsize(576);
    const NfcBytes frame = header.frameWith(NfcBytes(577, 0x33));
    {
        bench::HeldTag held(service);
        const int commandsBefore = service.commandsSent();
        const double cpuBefore = bench::processCpuSeconds();
        double writeMs = 0, readMs = 0;
        int writeCommands = 0, readCommands = 0;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const int beforeWrite = service.commandsSent();
            const auto start = Clock::now();
            if (!service.writeNfcRaw(frame))
                state.SkipWithError("the write failed");
            const auto written = Clock::now();
            const int beforeRead = service.commandsSent();
            NfcBytes back = service.readNfcRaw(frame.size());
            readMs += std::chrono::duration<double, std::milli>(Clock::now() - written).count();
            writeMs += std::chrono::duration<double, std::milli>(written - start).count();
            writeCommands += beforeRead - beforeWrite;
            readCommands += service.commandsSent() - beforeRead;
            benchmark::DoNotOptimize(back);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["commands/frame"] = (service.commandsSent() - commandsBefore) / frames;
        state.counters["write_commands"] = writeCommands / frames;
        state.counters["read_commands"] = readCommands / frames;
        state.counters["write_ms"] = writeMs / frames;
        state.counters["read_ms"] = readMs / frames;
        state.counters["process_cpu_us/frame"] = (bench::processCpuSeconds() - cpuBefore) * 1e6 / frames;
    }
    setLogSink(previous);
}

void BM_NfcFullFramePcscdIso15693(benchmark::State& state)
{
    fullFrame(state, "type5");
}
BENCHMARK(BM_NfcFullFramePcscdIso15693)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_NfcFullFramePcscdType2(benchmark::State& state)
{
    fullFrame(state, "type2");
}
BENCHMARK(BM_NfcFullFramePcscdType2)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The same on tags that take only what a documented reader takes.
BENCHMARK_CAPTURE(fullFrame, Acr122uType2, std::string("type2"), std::string("acr122u"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK_CAPTURE(fullFrame, Acr1252uType2, std::string("type2"), std::string("acr1252u"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK_CAPTURE(fullFrame, UTrust3700fType2, std::string("type2"), std::string("utrust3700f"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// The floor: the same number of commands sent with pcsc-lite directly, on
// the benchmark's own thread, without the tag service.
void BM_PcscLiteAloneSameCommands(benchmark::State& state)
{
    const LogSink previous = setLogSink([](const LogRecord&) {});
    testing::PcscdTestBed bed(VEK_EMULATED_TAG_PROGRAM);
    if (auto why = bed.startDaemon()) {
        state.SkipWithError(why->c_str());
        setLogSink(previous);
        return;
    }
    bed.presentTag(0);
    SCARDCONTEXT context = 0;
    SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    SCARD_READERSTATE reader{};
    reader.szReader = testing::PcscdTestBed::kFirstReader;
    reader.dwCurrentState = SCARD_STATE_UNAWARE;
    while (SCardGetStatusChange(context, 30000, &reader, 1) == SCARD_S_SUCCESS &&
           !(reader.dwEventState & SCARD_STATE_PRESENT))
        reader.dwCurrentState = reader.dwEventState & ~SCARD_STATE_CHANGED;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    if (SCardConnect(context, testing::PcscdTestBed::kFirstReader, SCARD_SHARE_EXCLUSIVE,
                     SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol) != SCARD_S_SUCCESS) {
        state.SkipWithError("no tag");
        setLogSink(previous);
        return;
    }
    const BYTE read[] = {0xFF, 0xB0, 0x00, 0x00, 0x10};
    const double cpuBefore = bench::processCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < 188; ++i) {
            BYTE response[64];
            DWORD length = sizeof response;
            SCardTransmit(card, protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1, read, sizeof read, nullptr,
                          response, &length);
        }
    }
    state.counters["process_cpu_us/frame"] =
        (bench::processCpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations());
    SCardDisconnect(card, SCARD_LEAVE_CARD);
    SCardReleaseContext(context);
    setLogSink(previous);
}
BENCHMARK(BM_PcscLiteAloneSameCommands)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
