#include "report/channel_chart_painter.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vek {

namespace {

struct RegionColours {
    QColor shade;
    QColor ink;
};

RegionColours coloursOf(ChartRegionKind kind)
{
    switch (kind) {
        case ChartRegionKind::Vhf:
            return {QColor(0xE3, 0xF2, 0xFD), QColor(0x15, 0x65, 0xC0)};
        case ChartRegionKind::Dab:
            return {QColor(0xED, 0xE7, 0xF6), QColor(0x6A, 0x1B, 0x9A)};
        case ChartRegionKind::Uhf:
            return {QColor(0xF7, 0xF9, 0xFA), QColor(0x42, 0x42, 0x42)};
        case ChartRegionKind::Lte5G:
            return {QColor(0xFF, 0xF3, 0xE0), QColor(0xE6, 0x51, 0x00)};
        case ChartRegionKind::Lte4G:
            return {QColor(0xFF, 0xE0, 0xB2), QColor(0xE6, 0x51, 0x00)};
    }
    return {Qt::white, Qt::black};
}

bool isLte(ChartRegionKind kind)
{
    return kind == ChartRegionKind::Lte5G || kind == ChartRegionKind::Lte4G;
}

const QColor kGrid(0xE0, 0xE0, 0xE0);
const QColor kFrame(0xB0, 0xBE, 0xC5);
const QColor kAxisInk(0x61, 0x61, 0x61);
const QColor kHatch(0xFB, 0x8C, 0x00);
const QColor kFilterFill(0x21, 0x96, 0xF3);
const QColor kFilterEdge(0x0D, 0x47, 0xA1);
const QColor kFilterLight(0xBB, 0xDE, 0xFB);
const QColor kConflictFill(0xF4, 0x43, 0x36);
const QColor kConflictEdge(0xB7, 0x1C, 0x1C);
const QColor kConflictLight(0xFF, 0xCD, 0xD2);
const QColor kHighlight(0x21, 0x21, 0x21);

class ChartPainter {
public:
    ChartPainter(QPainter& painter, const ChannelChart& chart, const ChartGeometry& g, const ChartPaintOptions& options)
        : p_(painter), chart_(chart), g_(g), options_(options), metrics_(options.font, painter.device())
    {
        // One stroke unit: a pixel for a screen font, a fraction of a point in print.
        unit_ = std::max(metrics_.height() / 16.0, 0.5);
        bold_ = options.font;
        bold_.setBold(true);
    }

    void paint()
    {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setRenderHint(QPainter::TextAntialiasing);
        p_.fillRect(rect(g_.area), Qt::white);
        regions();
        grid();
        filters();
        axis();
        legend();
        p_.restore();
    }

private:
    double snap(double v) const { return options_.snapToPixels ? std::round(v) : v; }
    QRectF rect(const ChartRect& r) const
    {
        const double left = snap(r.x);
        const double top = snap(r.y);
        return QRectF(left, top, std::max(snap(r.right()) - left, 0.0), std::max(snap(r.bottom()) - top, 0.0));
    }
    // A hairline stays on the pixel grid: half a pixel off a whole coordinate.
    double line(double x) const { return options_.snapToPixels ? std::round(x) + 0.5 : x; }
    QPen pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) const
    {
        QPen p(colour, width * unit_, style, Qt::FlatCap, Qt::MiterJoin);
        return p;
    }

    void text(const QRectF& box, const QFont& font, const QColor& colour, int flags, const QString& s)
    {
        p_.setFont(font);
        p_.setPen(colour);
        p_.drawText(box, flags, s);
    }
    // Text centred on x in a row.
    void centred(double x, const ChartRect& row, const QFont& font, const QColor& colour, const QString& s)
    {
        const double half = std::max(g_.area.w, 1.0);
        text(QRectF(x - half, row.y, 2 * half, row.h), font, colour, Qt::AlignHCenter | Qt::AlignVCenter, s);
    }

    void hatch(const QRectF& box, const QColor& colour, double spacing)
    {
        // Each stripe clipped to the box by hand and drawn as one line: the
        // painter's thin-line path is far cheaper than stroking one long
        // path under a clip.
        p_.save();
        p_.setPen(pen(colour, 0.6));
        std::vector<QLineF> stripes;
        const double h = box.height();
        for (double x = box.left() - h; x < box.right(); x += spacing) {
            // The stripe rises one unit for each unit it moves right.
            double x0 = x, y0 = box.bottom(), x1 = x + h, y1 = box.top();
            if (x0 < box.left()) {
                y0 -= box.left() - x0;
                x0 = box.left();
            }
            if (x1 > box.right()) {
                y1 += x1 - box.right();
                x1 = box.right();
            }
            if (x1 > x0)
                stripes.emplace_back(x0, y0, x1, y1);
        }
        p_.drawLines(stripes.data(), static_cast<int>(stripes.size()));
        p_.restore();
    }

    void regions()
    {
        // Runs first, the LTE bands over the UHF run.
        for (const bool lte : {false, true}) {
            for (const ChartRegionShape& shape : g_.regions) {
                const ChartRegion& region = chart_.regions[shape.region];
                if (isLte(region.kind) != lte)
                    continue;
                const RegionColours colours = coloursOf(region.kind);
                const QRectF box = rect(shape.shade);
                p_.fillRect(box, colours.shade);
                if (lte)
                    hatch(box, kHatch, (region.kind == ChartRegionKind::Lte4G ? 5.0 : 8.0) * unit_);
            }
        }
        for (const ChartRegionShape& shape : g_.regions) {
            if (!shape.label)
                continue;
            const ChartRegion& region = chart_.regions[shape.region];
            centred(shape.label->x, g_.header, bold_, coloursOf(region.kind).ink,
                    QString::fromStdString(shape.label->text));
        }
    }

    void grid()
    {
        if (g_.columnWidth <= 0)
            return;
        QPainterPath columns;
        const double top = snap(g_.plot.y);
        const double bottom = snap(g_.plot.bottom());
        for (std::size_t i = 1; i < chart_.channels.size(); ++i) {
            const double x = line(g_.columnX(static_cast<int>(i)));
            columns.moveTo(x, top);
            columns.lineTo(x, bottom);
        }
        p_.setPen(pen(kGrid, options_.snapToPixels ? 1.0 / unit_ : 0.5));
        p_.drawPath(columns);
        // The borders between VHF, DAB and UHF.
        QPainterPath borders;
        for (const ChartRegionShape& shape : g_.regions) {
            if (isLte(chart_.regions[shape.region].kind))
                continue;
            const double x = line(shape.shade.x);
            borders.moveTo(x, snap(g_.header.y));
            borders.lineTo(x, bottom);
        }
        p_.setPen(pen(kFrame, options_.snapToPixels ? 1.0 / unit_ : 0.8));
        p_.drawPath(borders);
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(rect(g_.plot));
    }

    void band(const QRectF& box, const QColor& fill, const QColor& edge, Qt::PenStyle style)
    {
        const double radius = std::min(2.0 * unit_, box.height() / 4);
        p_.setPen(pen(edge, 1.0, style));
        p_.setBrush(fill);
        p_.drawRoundedRect(box, radius, radius);
    }

    void arrow(const ChartFilterShape& shape, const QColor& colour)
    {
        const QRectF from = rect(shape.received);
        const QRectF to = rect(shape.sent);
        const double y = to.center().y();
        double start;
        double end;
        if (from.right() <= to.left()) {
            start = from.right();
            end = to.left();
        } else if (to.right() <= from.left()) {
            start = from.left();
            end = to.right();
        } else {
            return;  // the bands touch: nothing to connect
        }
        const double head = std::min({4.0 * unit_, std::abs(end - start) / 2, to.height() / 2});
        const double direction = end > start ? 1.0 : -1.0;
        p_.setPen(pen(colour, 1.0));
        p_.drawLine(QPointF(start, y), QPointF(end - direction * head, y));
        QPainterPath tip;
        tip.moveTo(end, y);
        tip.lineTo(end - direction * head, y - head * 0.7);
        tip.lineTo(end - direction * head, y + head * 0.7);
        tip.closeSubpath();
        p_.setPen(Qt::NoPen);
        p_.setBrush(colour);
        p_.drawPath(tip);
    }

    void filters()
    {
        if (g_.filters.empty() && !options_.legend.empty.isEmpty()) {
            QFont f = options_.font;
            f.setItalic(true);
            text(rect(g_.plot), f, kAxisInk, Qt::AlignCenter, options_.legend.empty);
        }
        for (const ChartFilterShape& shape : g_.filters) {
            const QColor fill = shape.conflict ? kConflictFill : kFilterFill;
            const QColor edge = shape.conflict ? kConflictEdge : kFilterEdge;
            const Qt::PenStyle style = shape.clipped ? Qt::DotLine : Qt::SolidLine;
            if (shape.converts) {
                band(rect(shape.received), shape.conflict ? kConflictLight : kFilterLight, edge, Qt::DashLine);
                arrow(shape, edge);
            }
            const QRectF sent = rect(shape.sent);
            band(sent, fill, edge, style);
            if (shape.labelFits) {
                QFont f = bold_;
                const double fits = sent.height() * 0.8 / std::max(metrics_.height(), 1.0);
                if (fits < 1.0)
                    f.setPointSizeF(std::max(f.pointSizeF() * fits, 1.0));
                text(sent, f, Qt::white, Qt::AlignCenter, QString::fromStdString(shape.label));
            } else if (shape.labelUpright) {
                QFont f = bold_;
                const double fits = std::min(
                    sent.width() * 0.85 / std::max(metrics_.height(), 1.0),
                    sent.height() * 0.9 /
                        std::max(
                            QFontMetricsF(bold_, p_.device()).horizontalAdvance(QString::fromStdString(shape.label)),
                            1.0));
                if (fits < 1.0)
                    f.setPointSizeF(std::max(f.pointSizeF() * fits, 1.0));
                p_.save();
                p_.translate(sent.center());
                p_.rotate(-90);
                text(QRectF(-sent.height() / 2, -sent.width() / 2, sent.height(), sent.width()), f, Qt::white,
                     Qt::AlignCenter, QString::fromStdString(shape.label));
                p_.restore();
            } else if (shape.labelBeside) {
                // Beside the filter, in its lane, in the filter's ink.
                const QRectF box = rect(shape.labelBox);
                const QString label = QString::fromStdString(shape.label);
                QFont f = bold_;
                // One size for every number beside a band of the chart: from
                // the lane's band height, not its pixel-rounded box.
                const double fits = std::min(
                    shape.labelBox.h * 0.9 / std::max(metrics_.height(), 1.0),
                    shape.labelBox.w / std::max(QFontMetricsF(bold_, p_.device()).horizontalAdvance(label), 1.0));
                if (fits < 1.0)
                    f.setPointSizeF(std::max(f.pointSizeF() * fits, 1.0));
                text(box, f, edge, Qt::AlignCenter, label);
            }
        }
        if (options_.highlighted) {
            if (const ChartFilterShape* shape = g_.shapeOf(*options_.highlighted)) {
                const double grow = 1.5 * unit_;
                p_.setPen(pen(kHighlight, 2.0));
                p_.setBrush(Qt::NoBrush);
                p_.drawRoundedRect(rect(shape->sent).adjusted(-grow, -grow, grow, grow), 3 * unit_, 3 * unit_);
                if (shape->converts)
                    p_.drawRoundedRect(rect(shape->received).adjusted(-grow, -grow, grow, grow), 3 * unit_, 3 * unit_);
            }
        }
    }

    void axis()
    {
        QPainterPath ticks;
        const double top = snap(g_.axis.y);
        for (const ChartLabel& label : g_.channelLabels) {
            const double x = line(label.x);
            ticks.moveTo(x, top);
            ticks.lineTo(x, top + 3 * unit_);
        }
        p_.setPen(pen(kFrame, options_.snapToPixels ? 1.0 / unit_ : 0.8));
        p_.drawPath(ticks);
        const ChartRect row{g_.axis.x, g_.axis.y + 2 * unit_, g_.axis.w, g_.axis.h - 2 * unit_};
        for (const ChartLabel& label : g_.channelLabels) {
            const bool dab = label.text == "DAB";
            centred(label.x, row, dab ? bold_ : options_.font, dab ? coloursOf(ChartRegionKind::Dab).ink : kAxisInk,
                    QString::fromStdString(label.text));
        }
    }

    void legend()
    {
        const QRectF row = rect(g_.legend);
        if (row.height() <= 0 || row.width() <= 0)
            return;
        const double box = metrics_.height() * 0.7;
        const double gap = metrics_.height() * 0.6;
        double x = row.left() + metrics_.height() * 0.25;
        const double y = row.center().y();
        auto item = [&](const QString& words, auto&& swatch) {
            if (x >= row.right())
                return;
            const QRectF square(x, y - box / 2, box, box);
            swatch(square);
            x += box + metrics_.height() * 0.3;
            const double room = row.right() - x;
            const QString shown = metrics_.elidedText(words, Qt::ElideRight, room);
            text(QRectF(x, row.top(), room, row.height()), options_.font, kAxisInk, Qt::AlignLeft | Qt::AlignVCenter,
                 shown);
            x += metrics_.horizontalAdvance(shown) + gap;
        };
        item(options_.legend.sent, [&](const QRectF& s) { band(s, kFilterFill, kFilterEdge, Qt::SolidLine); });
        item(options_.legend.received, [&](const QRectF& s) { band(s, kFilterLight, kFilterEdge, Qt::DashLine); });
        item(options_.legend.conflict, [&](const QRectF& s) { band(s, kConflictFill, kConflictEdge, Qt::SolidLine); });
        item(options_.legend.lte, [&](const QRectF& s) {
            p_.fillRect(s, coloursOf(ChartRegionKind::Lte4G).shade);
            hatch(s, kHatch, 3 * unit_);
        });
    }

    QPainter& p_;
    const ChannelChart& chart_;
    const ChartGeometry& g_;
    const ChartPaintOptions& options_;
    QFontMetricsF metrics_;
    QFont bold_;
    double unit_ = 1.0;
};

}  // namespace

ChartMetrics measureChart(const ChannelChart& chart, const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF plain(font, device);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF bold(boldFont, device);
    ChartMetrics m;
    m.textHeight = plain.height();
    double widest = 0;
    for (const ChartChannel& channel : chart.channels)
        widest = std::max(widest, bold.horizontalAdvance(QString::fromStdString(channel.name)));
    for (const ChartRegion& region : chart.regions)
        widest = std::max(widest, bold.horizontalAdvance(QString::fromStdString(region.label)));
    m.channelLabelWidth = widest;
    int highest = 0;
    for (const ChartFilter& filter : chart.filters)
        highest = std::max(highest, filter.number);
    m.filterLabelWidth = bold.horizontalAdvance(QStringLiteral("#") + QString::number(highest));
    return m;
}

ChartGeometry layoutChart(const ChannelChart& chart, const QRectF& area, const QFont& font, QPaintDevice* device)
{
    return layoutChannelChart(chart, ChartRect{area.x(), area.y(), area.width(), area.height()},
                              measureChart(chart, font, device));
}

void paintChannelChart(QPainter& painter, const ChannelChart& chart, const ChartGeometry& geometry,
                       const ChartPaintOptions& options)
{
    ChartPainter(painter, chart, geometry, options).paint();
}

}  // namespace vek
