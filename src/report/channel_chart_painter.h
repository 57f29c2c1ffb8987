#pragma once
// Draws the channel chart with QPainter, as vector shapes and text only, so
// that it stays sharp at any size on screen and in the PDF. The screen's
// widget and the PDF page use this same code; where things go is decided by
// layoutChannelChart (core), this only paints it.

#include "core/chart/channel_chart_layout.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPaintDevice;
class QPainter;

namespace vek {

// The words of the legend, in the language of whoever shows the chart.
struct ChartLegendTexts {
    QString sent = QStringLiteral("Filter (channels sent on)");
    QString received = QStringLiteral("Channels received, when converted");
    QString conflict = QStringLiteral("Conflict");
    QString lte = QStringLiteral("LTE band (taken by the LTE filter)");
    // Shown in the plot when no filter is in use.
    QString empty = QStringLiteral("No filter in use.");
};

struct ChartPaintOptions {
    QFont font;
    ChartLegendTexts legend;
    // A filter drawn as chosen (keyboard focus or pointer), by its index in
    // ChannelChart::filters.
    std::optional<std::size_t> highlighted;
    // Round edges to whole device pixels (on screen): hairlines stay one
    // pixel sharp. Leave off for print.
    bool snapToPixels = false;
};

// The sizes of the chart's texts in `font` on `device`.
ChartMetrics measureChart(const ChannelChart& chart, const QFont& font, QPaintDevice* device);

// Where everything goes in `area` of `device`.
ChartGeometry layoutChart(const ChannelChart& chart, const QRectF& area, const QFont& font, QPaintDevice* device);

// Paints the chart laid out as `geometry` (from layoutChart on the same
// painter's device).
void paintChannelChart(QPainter& painter, const ChannelChart& chart, const ChartGeometry& geometry,
                       const ChartPaintOptions& options);

}  // namespace vek
