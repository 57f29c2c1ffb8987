#include "report/config_report_pdf.h"

#include "report/channel_chart_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

constexpr int kResolution = 600;  // dots per inch of the page's drawing units
constexpr double kMarginMm = 20.0;
constexpr double kSmallestScale = 0.55;
constexpr double kChartShare = 0.24;  // the chart's height, as a share of the page's width

const QColor kInk(0x21, 0x21, 0x21);
const QColor kMuted(0x61, 0x61, 0x61);
const QColor kAccent(0x15, 0x65, 0xC0);
const QColor kHeaderFill(0xE3, 0xEA, 0xF2);
const QColor kStripe(0xF6, 0xF8, 0xFA);
const QColor kFlagFill(0xFD, 0xEC, 0xEA);
const QColor kFlagInk(0xB7, 0x1C, 0x1C);
const QColor kRule(0xCF, 0xD8, 0xDC);

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Lays the report out top to bottom. Run once to measure, then again to
// draw at the scale that makes everything fit the page.
class ReportPage {
public:
    ReportPage(QPainter& painter, const QSizeF& area, const ConfigReport& report)
        : painter_(painter), area_(area), report_(report), pt_(painter.device()->logicalDpiY() / 72.0)
    {
    }

    void draw()
    {
        const double available = area_.height() - footerHeight(1.0);
        const double needed = run(false, 1.0);
        double scale = 1.0;
        if (needed > available)
            scale = std::max(kSmallestScale, available / needed * 0.98);
        run(true, scale);
        drawFooter(scale);
    }

private:
    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f;
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points * scale_);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }
    double gap(double points) const { return points * pt_ * scale_; }
    double width() const { return area_.width(); }

    void text(const QRectF& box, const QFont& f, const QColor& colour, int flags, const QString& s)
    {
        if (!drawing_)
            return;
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(box, flags, s);
    }
    void fill(const QRectF& box, const QColor& colour)
    {
        if (drawing_)
            painter_.fillRect(box, colour);
    }
    void rule(double y, const QColor& colour, double thickness)
    {
        if (!drawing_)
            return;
        painter_.setPen(QPen(colour, thickness * pt_ * scale_));
        painter_.drawLine(QPointF(0, y), QPointF(width(), y));
    }

    double run(bool drawing, double scale)
    {
        drawing_ = drawing;
        scale_ = scale;
        y_ = 0;
        title();
        pairs(report_.identity);
        for (const ReportTable& table : report_.tables)
            section(table);
        notes();
        return y_;
    }

    void title()
    {
        const QFont f = font(17, true);
        const double h = QFontMetricsF(f, painter_.device()).height();
        text(QRectF(0, y_, width(), h), f, kInk, Qt::AlignHCenter | Qt::AlignVCenter, q(report_.titleLine));
        y_ += h + gap(6);
        rule(y_, kAccent, 1.2);
        y_ += gap(10);
    }

    // Label/value pairs, two to a line.
    void pairs(const std::vector<std::pair<std::string, std::string>>& items)
    {
        const QFont label = font(9, true);
        const QFont value = font(9);
        const QFontMetricsF lm(label, painter_.device());
        const QFontMetricsF vm(value, painter_.device());
        const double line = std::max(lm.height(), vm.height()) * 1.35;
        const double column = width() / 2;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double x = (i % 2) * column;
            const QString l = q(items[i].first) + QStringLiteral(": ");
            const double lw = lm.horizontalAdvance(l);
            text(QRectF(x, y_, lw, line), label, kMuted, Qt::AlignLeft | Qt::AlignVCenter, l);
            const double room = column - lw - gap(8);
            text(QRectF(x + lw, y_, room, line), value, kInk, Qt::AlignLeft | Qt::AlignVCenter,
                 vm.elidedText(q(items[i].second), Qt::ElideRight, room));
            if (i % 2 == 1 || i + 1 == items.size())
                y_ += line;
        }
    }

    void section(const ReportTable& table)
    {
        y_ += gap(12);
        const QFont f = font(11.5, true);
        const double h = QFontMetricsF(f, painter_.device()).height();
        text(QRectF(0, y_, width(), h), f, kAccent, Qt::AlignLeft | Qt::AlignVCenter, q(table.title));
        y_ += h + gap(3);
        if (table.rows.empty()) {
            const QFont e = font(9, false, true);
            const double eh = QFontMetricsF(e, painter_.device()).height() * 1.3;
            text(QRectF(0, y_, width(), eh), e, kMuted, Qt::AlignLeft | Qt::AlignVCenter, q(table.emptyText));
            y_ += eh;
            return;
        }
        if (table.columns.size() <= 2) {
            std::vector<std::pair<std::string, std::string>> items;
            for (const auto& row : table.rows)
                items.emplace_back(row.empty() ? std::string() : row[0], row.size() > 1 ? row[1] : std::string());
            pairs(items);
            return;
        }
        grid(table);
        if (table.chart)
            chart(*table.chart, table.chartLegend);
    }

    // The channel chart under the filter table, as wide as the page and a
    // quarter as high, set smaller with the rest of the page.
    void chart(const ChannelChart& chart, const std::vector<std::string>& legend)
    {
        y_ += gap(6);
        const double height = width() * kChartShare * scale_;
        if (drawing_) {
            const QRectF area(0, y_, width(), height);
            ChartPaintOptions options;
            options.font = font(6.5);
            // In the report's language (sent, received, conflict, LTE band).
            if (legend.size() == 4) {
                options.legend.sent = q(legend[0]);
                options.legend.received = q(legend[1]);
                options.legend.conflict = q(legend[2]);
                options.legend.lte = q(legend[3]);
            }
            paintChannelChart(painter_, chart, layoutChart(chart, area, options.font, painter_.device()), options);
        }
        y_ += height;
    }

    std::vector<double> columnWidths(const ReportTable& table, const QFontMetricsF& head,
                                     const QFontMetricsF& body) const
    {
        const double padding = gap(10);
        std::vector<double> widths(table.columns.size(), 0.0);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            widths[c] = head.horizontalAdvance(q(table.columns[c]));
            for (const auto& row : table.rows)
                if (c < row.size())
                    widths[c] = std::max(widths[c], body.horizontalAdvance(q(row[c])));
            widths[c] += padding;
        }
        // Narrow columns keep their natural width; when the line is too
        // short the widest ones give up room (and cut their texts with
        // "..."). Room to spare is shared out in proportion.
        std::vector<std::size_t> order(widths.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&widths](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
        double remaining = width();
        std::vector<double> given(widths.size(), 0.0);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const double share = remaining / static_cast<double>(order.size() - k);
            given[order[k]] = std::min(widths[order[k]], share);
            remaining -= given[order[k]];
        }
        double total = 0;
        for (const double w : given)
            total += w;
        if (total > 0 && remaining > 0)
            for (double& w : given)
                w += remaining * (w / total);
        widths = given;
        return widths;
    }

    void grid(const ReportTable& table)
    {
        const QFont head = font(8.5, true);
        const QFont body = font(8.5);
        const QFontMetricsF hm(head, painter_.device());
        const QFontMetricsF bm(body, painter_.device());
        const std::vector<double> widths = columnWidths(table, hm, bm);
        const double line = std::max(hm.height(), bm.height()) * 1.45;
        const double inset = gap(5);

        auto cells = [&](const std::vector<std::string>& values, const QFont& f, const QFontMetricsF& m,
                         const QColor& ink) {
            double x = 0;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                const QString s = c < values.size() ? q(values[c]) : QString();
                const double room = widths[c] - 2 * inset;
                text(QRectF(x + inset, y_, room, line), f, ink, Qt::AlignLeft | Qt::AlignVCenter,
                     m.elidedText(s, Qt::ElideRight, room));
                x += widths[c];
            }
            y_ += line;
        };

        fill(QRectF(0, y_, width(), line), kHeaderFill);
        cells(table.columns, head, hm, kInk);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const bool flagged = r < table.flagged.size() && table.flagged[r];
            if (flagged)
                fill(QRectF(0, y_, width(), line), kFlagFill);
            else if (r % 2 == 1)
                fill(QRectF(0, y_, width(), line), kStripe);
            cells(table.rows[r], body, bm, flagged ? kFlagInk : kInk);
        }
        rule(y_, kRule, 0.6);
    }

    void notes()
    {
        if (report_.notes.empty())
            return;
        y_ += gap(10);
        const QFont f = font(8, false, true);
        const QFontMetricsF m(f, painter_.device());
        for (const std::string& note : report_.notes) {
            const QRectF box = m.boundingRect(QRectF(0, 0, width(), area_.height()), Qt::TextWordWrap, q(note));
            text(QRectF(0, y_, width(), box.height()), f, kMuted, Qt::AlignLeft | Qt::TextWordWrap, q(note));
            y_ += box.height() + gap(2);
        }
    }

    double footerHeight(double scale) const
    {
        QFont f;
        f.setPointSizeF(7.5 * scale);
        return QFontMetricsF(f, painter_.device()).height() + 8 * pt_ * scale;
    }

    void drawFooter(double scale)
    {
        scale_ = scale;
        drawing_ = true;
        const QFont f = font(7.5);
        const double h = QFontMetricsF(f, painter_.device()).height();
        const double top = area_.height() - h;
        rule(top - gap(4), kRule, 0.6);
        text(QRectF(0, top, width(), h), f, kMuted, Qt::AlignLeft | Qt::AlignVCenter, q(report_.footer));
    }

    QPainter& painter_;
    const QSizeF area_;
    const ConfigReport& report_;
    const double pt_;  // drawing units per point
    double scale_ = 1.0;
    double y_ = 0;
    bool drawing_ = false;
};

}  // namespace

namespace {

QPageLayout a4WithMargins()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

void requireGuiApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportRenderError("a report page can only be drawn inside a running Qt GUI application");
}

}  // namespace

QImage renderConfigReportImage(const ConfigReport& report, int dotsPerInch)
{
    requireGuiApplication();
    if (dotsPerInch < 24 || dotsPerInch > 1200)
        throw ReportRenderError("a report picture needs 24 to 1200 dots per inch, not " + std::to_string(dotsPerInch));
    const QPageLayout layout = a4WithMargins();
    QImage image(layout.fullRectPixels(dotsPerInch).size(), QImage::Format_RGB32);
    if (image.isNull())
        throw ReportRenderError("no memory for the report picture");
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = layout.paintRectPixels(dotsPerInch);
    painter.translate(area.topLeft());
    ReportPage(painter, QSizeF(area.size()), report).draw();
    painter.end();
    return image;
}

QByteArray renderConfigReportPdf(const ConfigReport& report)
{
    requireGuiApplication();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        if (!writer.setPageLayout(a4WithMargins()))
            throw ReportRenderError("the PDF writer refused the A4 page with 2 cm margins");
        writer.setTitle(q(report.titleLine));
        writer.setCreator(QStringLiteral("VEK USB"));

        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportRenderError("the PDF page could not be started");
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area = writer.pageLayout().paintRectPixels(kResolution);
        ReportPage(painter, QSizeF(area.size()), report).draw();
        painter.end();
    }
    if (bytes.isEmpty())
        throw ReportRenderError("the PDF writer produced nothing");
    return bytes;
}

}  // namespace vek
