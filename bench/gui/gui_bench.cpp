// Benchmarks of the desktop application as the installer meets it:
//
//  Startup/*          process start to the first painted catalogue, against an
//                     empty Qt Widgets window started the same way (target: the
//                     application within 1.5 times the empty window);
//  UiStall/*          the UI thread's longest stall while READ and WRITE run
//                     against an amplifier that takes 100 ms per transfer
//                     (target: 16 ms, one frame);
//  PeakMemory/*       the process's peak resident memory with a device open
//                     and read.
//
// The start-up and memory figures come from child processes (this program
// started again with --child=...), so every run starts cold in the same way.

#include "app/app_runtime.h"
#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QTimer>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::ui;

QString gProgram;

// ---- child processes ----

// Quits at the first paint of a widget that `isTarget` accepts.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<bool(QObject*)> isTarget) : isTarget_(std::move(isTarget)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_ && isTarget_(watched)) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    std::function<bool(QObject*)> isTarget_;
    bool done_ = false;
};

QCoro::Task<void> startApplication(AppRuntime& runtime)
{
    QCoro::Task<void> usb = runtime.initializeUsb();
    co_await usb;
    runtime.showWindow();
}

long peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

DeviceManagerScreen* openDevice(MainWindow& window, int id, const char* name)
{
    RouteArgs args;
    args.title = QString::fromLatin1(name);
    args.customValues = &VekUsbDefaults();
    args.device = std::make_shared<VekDevice>(name, id, VekDeviceType::DSPUSB);
    auto* screen =
        dynamic_cast<DeviceManagerScreen*>(window.navigator()->replaceNamed(QStringLiteral("device_manager"), args));
    if (screen) {
        // The page is open once its whole list is built (it adds its tiles a
        // few at a time): a flow measured earlier would count the opening.
        waitUntil([&] { return screen->settingsList() != nullptr && screen->settingsList()->complete(); }, 10000);
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() > 300; }, 1000);
    }
    return screen;
}

// Answers every question the flows ask (YES, or the first button).
void acceptDialogs()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            dialog->accept();
    }
}

int runChild(const QString& mode, int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("bench"));
    if (mode == QLatin1String("empty")) {
        QWidget window;
        window.resize(1180, 760);
        FirstPaint watcher([&](QObject* o) { return o == &window; });
        app.installEventFilter(&watcher);
        window.show();
        return QApplication::exec();
    }

    LocaleSettings::setLocale(AppLocale::en);
    logSuccess(t().hello("main VEK USB"), "main VEK USB");
    QTemporaryDir settingsDir;
    AppRuntime runtime(AppOptions{.simulate = true, .settingsFile = settingsDir.filePath(QStringLiteral("bench.ini"))});
    if (mode == QLatin1String("app")) {
        FirstPaint watcher([](QObject* o) { return qobject_cast<DeviceCard*>(o) != nullptr; });
        app.installEventFilter(&watcher);
        QCoro::Task<void> starting = startApplication(runtime);
        return QApplication::exec();
    }
    if (mode == QLatin1String("device-memory")) {
        QCoro::Task<void> starting = startApplication(runtime);
        waitUntil([&] { return runtime.window() != nullptr; }, 10000);
        DeviceManagerScreen* screen = openDevice(*runtime.window(), 102, "VX-12 USB");
        if (!screen)
            return 1;
        bool read = false;
        screen->read().then([&] { read = true; });
        waitUntil([&] { return read; }, 20000);
        std::printf("peak_kib %ld\n", peakResidentKib());
        return read ? 0 : 1;
    }
    return 2;
}

// Runs a child and returns its wall time in seconds (negative on failure).
double timeChild(const char* mode, QByteArray* output = nullptr)
{
    QProcess child;
    child.setProgram(gProgram);
    child.setArguments({QStringLiteral("--child=") + QString::fromLatin1(mode)});
    if (!output)
        child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start();
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1.0;
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (output)
        *output = child.readAllStandardOutput();
    return seconds;
}

// ---- benchmarks ----

// Times `mode` children; `what` names it in the error.
void timeChildren(benchmark::State& state, const char* mode, const char* what)
{
    for (auto _ : state) {
        const double s = timeChild(mode);
        if (s < 0) {
            state.SkipWithError((std::string("the ") + what + " did not start").c_str());
            return;
        }
        state.SetIterationTime(s);
    }
}

void Startup_EmptyWindow(benchmark::State& state)
{
    timeChildren(state, "empty", "empty window");
}

void Startup_Application(benchmark::State& state)
{
    timeChildren(state, "app", "application");
}

// Median of alternating runs, reported as application / empty window.
void Startup_Ratio(benchmark::State& state)
{
    std::vector<double> app;
    std::vector<double> empty;
    for (auto _ : state) {
        empty.push_back(timeChild("empty"));
        app.push_back(timeChild("app"));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double e = median(empty);
    state.counters["app_ms"] = median(app) * 1000.0;
    state.counters["empty_ms"] = e * 1000.0;
    state.counters["ratio"] = e > 0 ? median(app) / e : 0.0;
}

// CPU time the calling thread has used so far.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest gap between two ticks of a 2 ms heartbeat on the UI thread
// while `run` starts some work and runs the event loop until it ends;
// `onTick` runs at every tick.
double longestStallMs(const std::function<void(QEventLoop&)>& run, const std::function<void()>& onTick = {})
{
    QElapsedTimer sinceTick;
    sinceTick.start();
    double longest = 0.0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(2);
    const bool probe = !qEnvironmentVariableIsEmpty("VEK_BENCH_PROBE");
    double cpuAtTick = threadCpuMs();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6 - 2.0;
        longest = std::max(longest, gap);
        sinceTick.restart();
        // Whether a long gap was the UI thread working or waiting for the CPU.
        const double cpu = threadCpuMs();
        if (probe && gap > 8.0)
            std::fprintf(stderr, "gap: %6.2f ms, of which the UI thread ran %6.2f ms\n", gap, cpu - cpuAtTick);
        cpuAtTick = cpu;
        if (onTick)
            onTick();
    });
    // A plain event loop, as in the application (a polling wait would compete
    // with the worker for the CPU).
    QEventLoop loop;
    heartbeat.start();
    run(loop);
    heartbeat.stop();
    return longest;
}

// One READ or WRITE against a slow amplifier.
void UiStall(benchmark::State& state, bool write)
{
    QTemporaryDir settingsDir;
    AppRuntime runtime(AppOptions{.simulate = true, .settingsFile = settingsDir.filePath(QStringLiteral("bench.ini"))});
    bool started = false;
    QCoro::Task<void> starting = startApplication(runtime);
    starting.then([&] { started = true; });
    waitUntil([&] { return started; }, 20000);
    sim::AmplifierFaults slow;
    slow.latency = std::chrono::milliseconds(100);
    runtime.simulatedBus()->amplifier(102)->setFaults(slow);
    DeviceManagerScreen* screen = openDevice(*runtime.window(), 102, "VX-12 USB");
    if (!screen) {
        state.SkipWithError("the device manager did not open");
        return;
    }

    double worstMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer flow;
        flow.start();
        const double longest = longestStallMs(
            [&](QEventLoop& loop) {
                QTimer::singleShot(60000, &loop, &QEventLoop::quit);
                (write ? screen->write() : screen->read()).then([&] { loop.quit(); });
                loop.exec();
            },
            acceptDialogs);
        state.SetIterationTime(flow.nsecsElapsed() / 1e9);
        worstMs = std::max(worstMs, longest);
    }
    state.counters["longest_stall_ms"] = worstMs;
}

// The same heartbeat with nothing running: the floor of the measurement
// (timer and scheduling jitter of this machine).
void UiStall_Idle(benchmark::State& state)
{
    double worstMs = 0.0;
    for (auto _ : state) {
        worstMs = std::max(worstMs, longestStallMs([](QEventLoop& loop) {
                               QTimer::singleShot(2000, &loop, &QEventLoop::quit);
                               loop.exec();
                           }));
    }
    state.counters["longest_stall_ms"] = worstMs;
}

void UiStall_Read(benchmark::State& state)
{
    UiStall(state, false);
}

void UiStall_Write(benchmark::State& state)
{
    UiStall(state, true);
}

void PeakMemory_DeviceOpen(benchmark::State& state)
{
    long kib = -1;
    for (auto _ : state) {
        QByteArray output;
        if (timeChild("device-memory", &output) < 0) {
            state.SkipWithError("the device could not be opened and read");
            return;
        }
        // The child's log lines may follow the figure.
        const int at = output.lastIndexOf("peak_kib ");
        const int end = at < 0 ? -1 : output.indexOf('\n', at);
        kib = at < 0 ? -1 : output.mid(at + 9, end < 0 ? -1 : end - at - 9).trimmed().toLong();
    }
    state.counters["peak_MiB"] = kib / 1024.0;
}

// With VEK_BENCH_PROBE set, names every event the UI thread spent more than
// 3 ms on (receiver class, event type, time), and every widget paint inside
// it over 0.8 ms (class, object name, area), to find what a stall is made of.
class ProbedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (probe_ && depth_ > 0 && event->type() == QEvent::Paint)
            return notifyPaint(receiver, static_cast<QPaintEvent*>(event));
        if (!probe_ || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        --depth_;
        if (ms > 3.0)
            std::fprintf(stderr, "probe: %6.2f ms  %s  event %d\n", ms, receiver->metaObject()->className(),
                         static_cast<int>(event->type()));
        return result;
    }

private:
    bool notifyPaint(QObject* receiver, QPaintEvent* event)
    {
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > 0.8)
            std::fprintf(stderr, "  paint %5.2f ms  %s %s  %dx%d\n", ms, receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()), event->rect().width(), event->rect().height());
        return result;
    }

    bool probe_ = !qEnvironmentVariableIsEmpty("VEK_BENCH_PROBE");
    int depth_ = 0;
};

}  // namespace

BENCHMARK(Startup_EmptyWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_Application)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(UiStall_Idle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UiStall_Read)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(UiStall_Write)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemory_DeviceOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0)
            return runChild(QString::fromLatin1(argv[i] + 8), argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProbedApplication app(argc, argv);
    gProgram = QApplication::applicationFilePath();
    LocaleSettings::setLocale(AppLocale::en);
    setLogSink([](const LogRecord&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
