#include "ui/chart/channel_chart_widget.h"

#include "core/i18n/locale_settings.h"
#include "ui/chart/channel_chart_texts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace vek::ui {

ChannelChartWidget::ChannelChartWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("channelChart"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    retranslate();
}

void ChannelChartWidget::retranslate()
{
    setAccessibleName(QString::fromStdString(t().channelchart()));
    setAccessibleDescription(QString::fromStdString(t().channelchart_hint()));
}

void ChannelChartWidget::setChart(ChannelChart chart)
{
    // The chosen filter stays chosen when it is still in use.
    const std::optional<int> selected = selectedSlot();
    chart_ = std::move(chart);
    hovered_.reset();
    pressed_.reset();
    selected_.reset();
    relayout();
    if (selected)
        selectSlot(selected);
    update();
}

std::optional<int> ChannelChartWidget::slotOf(std::optional<std::size_t> filter) const
{
    if (!filter || *filter >= chart_.filters.size())
        return std::nullopt;
    return chart_.filters[*filter].slotId;
}

std::optional<int> ChannelChartWidget::selectedSlot() const
{
    return slotOf(selected_);
}

void ChannelChartWidget::selectSlot(std::optional<int> slotId)
{
    std::optional<std::size_t> filter;
    for (std::size_t i = 0; slotId && i < chart_.filters.size(); ++i) {
        if (chart_.filters[i].slotId == *slotId)
            filter = i;
    }
    setSelected(filter);
}

std::optional<int> ChannelChartWidget::slotAt(const QPointF& point) const
{
    return slotOf(geometry_.filterAt(point.x(), point.y()));
}

QString ChannelChartWidget::toolTipAt(const QPointF& point) const
{
    const std::optional<std::size_t> filter = geometry_.filterAt(point.x(), point.y());
    if (!filter)
        return {};
    return chartFilterDescription(chart_, chart_.filters[*filter]);
}

QSize ChannelChartWidget::sizeHint() const
{
    return QSize(900, 320);
}

QSize ChannelChartWidget::minimumSizeHint() const
{
    return QSize(320, 180);
}

void ChannelChartWidget::relayout()
{
    geometry_ = layoutChart(chart_, QRectF(rect()).adjusted(4, 4, -4, -4), font(), this);
}

ChartPaintOptions ChannelChartWidget::paintOptions() const
{
    ChartPaintOptions options;
    options.font = font();
    options.legend = chartLegendTexts();
    options.snapToPixels = true;
    options.highlighted = hovered_ ? hovered_ : (hasFocus() ? selected_ : std::nullopt);
    return options;
}

void ChannelChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintChannelChart(painter, chart_, geometry_, paintOptions());
    if (hasFocus()) {
        // The whole chart has the keyboard: a visible frame says so.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void ChannelChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ChannelChartWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange) {
        relayout();
        update();
    }
}

bool ChannelChartWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ChannelChartWidget::setHovered(std::optional<std::size_t> filter)
{
    if (filter == hovered_)
        return;
    hovered_ = filter;
    setCursor(filter ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    emit currentFilterChanged(slotOf(hovered_ ? hovered_ : selected_));
}

void ChannelChartWidget::setSelected(std::optional<std::size_t> filter)
{
    if (filter == selected_)
        return;
    selected_ = filter;
    update();
    emit currentFilterChanged(slotOf(hovered_ ? hovered_ : selected_));
}

void ChannelChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(geometry_.filterAt(event->position().x(), event->position().y()));
    QWidget::mouseMoveEvent(event);
}

void ChannelChartWidget::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void ChannelChartWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = geometry_.filterAt(event->position().x(), event->position().y());
    if (pressed_)
        setSelected(pressed_);
    event->accept();
}

void ChannelChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A click: pressed and released on the same filter.
    const std::optional<std::size_t> released = geometry_.filterAt(event->position().x(), event->position().y());
    const std::optional<std::size_t> pressed = pressed_;
    pressed_.reset();
    event->accept();
    if (pressed && released == pressed)
        emit filterActivated(chart_.filters[*pressed].slotId);
}

std::vector<std::size_t> ChannelChartWidget::keyboardOrder() const
{
    std::vector<std::size_t> order;
    for (const ChartFilterShape& shape : geometry_.filters)
        order.push_back(shape.filter);
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const ChartFilterShape* sa = geometry_.shapeOf(a);
        const ChartFilterShape* sb = geometry_.shapeOf(b);
        const double xa = sa->converts ? std::min(sa->sent.x, sa->received.x) : sa->sent.x;
        const double xb = sb->converts ? std::min(sb->sent.x, sb->received.x) : sb->sent.x;
        return xa != xb ? xa < xb : sa->lane < sb->lane;
    });
    return order;
}

void ChannelChartWidget::keyPressEvent(QKeyEvent* event)
{
    const std::vector<std::size_t> order = keyboardOrder();
    if (order.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto at = selected_ ? std::find(order.begin(), order.end(), *selected_) : order.end();
    const std::size_t position = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin());
    const bool none = at == order.end();
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            setSelected(order[none ? 0 : std::min(position + 1, order.size() - 1)]);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            setSelected(order[none ? order.size() - 1 : (position == 0 ? 0 : position - 1)]);
            break;
        case Qt::Key_Home:
            setSelected(order.front());
            break;
        case Qt::Key_End:
            setSelected(order.back());
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (none) {
                setSelected(order.front());
                break;
            }
            emit filterActivated(chart_.filters[*selected_].slotId);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void ChannelChartWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    emit currentFilterChanged(slotOf(hovered_ ? hovered_ : selected_));
}

void ChannelChartWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace vek::ui
