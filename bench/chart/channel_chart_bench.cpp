// The channel chart of a 50-filter bank (target: under 2 ms per paint).
//
//  BM_ChartWidgetPaint   the widget's whole paint event at 1200 x 420 px
//                        (what a repaint of the chart costs the UI thread);
//  BM_ChartPaint         the drawing alone, layout already made;
//  BM_ChartLayout        where everything goes (text measuring included);
//  BM_ChartBuild         the chart from the description (conflicts included);
//  BM_ChartPdfPaint      the chart drawn into a PDF page, as the report does.
//
// Run with the offscreen platform when there is no display:
//   QT_QPA_PLATFORM=offscreen build/bench/chart_bench

#include "core/assets/asset_store.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"
#include "report/channel_chart_painter.h"
#include "ui/chart/channel_chart_widget.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vek;

constexpr int kFilters = 50;

std::shared_ptr<const Channel_Plans> shippedPlans()
{
    static const auto plans =
        std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(DirectoryAssetStore(VEK_SOURCE_DIR)));
    return plans;
}

// A bank of 50 filters over the whole raster: single and wide filters, one
// in five converting to another channel, a DAB filter, and the conflicts a
// crowded bank has (two filters per channel where the UHF run is full).
VekDeviceDsp fiftyFilterBank()
{
    VekDeviceDsp d;
    d.name = "Bench amplifier";
    d.type = VekDeviceType::DSPUSB;
    for (int i = 0; i < 4; ++i) {
        Input in;
        in.id = i;
        in.name = i == 0 ? "VHF/UHF" : "UHF" + std::to_string(i);
        in.type = i == 0 ? InputType::VHFUHF : InputType::UHF;
        in.support = true;
        d.inputs.push_back(in);
    }
    d.slotAvailableBands = {1, 2, 3, 4};
    const Plan& plan = shippedPlans()->getPlan(0);
    const int uhfChannels = plan.uhf.upper - plan.uhf.lower + 1;
    for (int i = 0; i < kFilters; ++i) {
        Slot s;
        s.id = i;
        s.enable = true;
        s.inNum = i % 4;
        s.bandIndex = i % 7 == 0 ? 2 : 0;
        if (i < 5) {
            s.inIndex = s.outIndex = plan.vhf.lower + i;  // VHF, meeting the DAB filter below
        } else if (i == 5) {
            s.inIndex = s.outIndex = plan.dab.index;
            s.bandIndex = 0;
        } else {
            s.inIndex = plan.uhf.lower + (i * 3) % uhfChannels;
            s.outIndex = i % 5 == 0 ? plan.uhf.lower + (i * 7) % uhfChannels : s.inIndex;
        }
        d.slotBank().push_back(s);
    }
    d.setChannelPlans(shippedPlans());
    return d;
}

const ChannelChart& benchChart()
{
    static const ChannelChart chart = buildChannelChart(fiftyFilterBank(), shippedPlans()->getPlan(0));
    return chart;
}

void BM_ChartWidgetPaint(benchmark::State& state)
{
    ui::ChannelChartWidget widget;
    widget.resize(1200, 420);
    widget.setChart(benchChart());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["filters"] = static_cast<double>(benchChart().filters.size());
}
BENCHMARK(BM_ChartWidgetPaint)->Unit(benchmark::kMicrosecond);

void BM_ChartPaint(benchmark::State& state)
{
    QImage image(1200, 420, QImage::Format_ARGB32_Premultiplied);
    ChartPaintOptions options;
    options.snapToPixels = true;
    const ChartGeometry geometry = layoutChart(benchChart(), QRectF(0, 0, 1200, 420), options.font, &image);
    for (auto _ : state) {
        QPainter painter(&image);
        paintChannelChart(painter, benchChart(), geometry, options);
    }
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMicrosecond);

void BM_ChartLayout(benchmark::State& state)
{
    QImage image(1200, 420, QImage::Format_ARGB32_Premultiplied);
    const QFont font;
    for (auto _ : state) {
        ChartGeometry geometry = layoutChart(benchChart(), QRectF(0, 0, 1200, 420), font, &image);
        benchmark::DoNotOptimize(geometry);
    }
}
BENCHMARK(BM_ChartLayout)->Unit(benchmark::kMicrosecond);

void BM_ChartBuild(benchmark::State& state)
{
    const VekDeviceDsp device = fiftyFilterBank();
    const Plan& plan = shippedPlans()->getPlan(0);
    for (auto _ : state) {
        ChannelChart chart = buildChannelChart(device, plan);
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_ChartBuild)->Unit(benchmark::kMicrosecond);

void BM_ChartPdfPaint(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        QPainter painter(&writer);
        ChartPaintOptions options;
        options.font.setPointSizeF(6.5);
        const QRectF area(0, 0, 4000, 960);
        paintChannelChart(painter, benchChart(), layoutChart(benchChart(), area, options.font, &writer), options);
        painter.end();
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_ChartPdfPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
