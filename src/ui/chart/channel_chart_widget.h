#pragma once
// The channel chart on screen: the filter bank drawn along the channel
// raster (see channel_chart_painter.h), redrawn as vector shapes at every
// size. Pointing at a filter tells what it does and why it conflicts;
// clicking it, or choosing it with the arrow keys and pressing Enter or
// Space, asks for its editor (filterActivated).

#include "report/channel_chart_painter.h"

#include <QWidget>

#include <optional>

namespace vek::ui {

class ChannelChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChannelChartWidget(QWidget* parent = nullptr);

    void setChart(ChannelChart chart);
    // The chart's accessible name and description in the language in force.
    void retranslate();
    const ChannelChart& chart() const { return chart_; }
    // Where everything is drawn at the widget's current size.
    const ChartGeometry& geometry() const { return geometry_; }

    // The filter chosen with the keyboard (a slot id), if any.
    std::optional<int> selectedSlot() const;
    // Chooses a filter by slot id; a slot not in use chooses nothing.
    void selectSlot(std::optional<int> slotId);
    // The filter under a point of the widget (a slot id), if any.
    std::optional<int> slotAt(const QPointF& point) const;
    // The description of the filter under a point (its tooltip), or empty.
    QString toolTipAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user asked for the editor of a filter.
    void filterActivated(int slotId);
    // The chosen or pointed-at filter changed (a slot id, or none).
    void currentFilterChanged(std::optional<int> slotId);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void relayout();
    // Filters left to right (then top to bottom): the order of the arrow keys.
    std::vector<std::size_t> keyboardOrder() const;
    void setHovered(std::optional<std::size_t> filter);
    void setSelected(std::optional<std::size_t> filter);
    std::optional<int> slotOf(std::optional<std::size_t> filter) const;
    ChartPaintOptions paintOptions() const;

    ChannelChart chart_;
    ChartGeometry geometry_;
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> selected_;
    std::optional<std::size_t> pressed_;
};

}  // namespace vek::ui
