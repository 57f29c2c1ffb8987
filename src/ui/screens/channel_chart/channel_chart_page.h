#pragma once
// The channel chart of a loaded description as a page of its own, opened
// from the device manager: the chart, the plan it is drawn on, and the
// description of the filter pointed at or chosen with the keyboard (the
// same words as its tooltip). Asking for a filter's editor is handed to
// the device manager (filterEditRequested), which opens it as a tap on the
// filter's tile does; the page is then shown again from the description.

#include "ui/shell/page.h"

#include <memory>
#include <optional>

class QLabel;

namespace vek {
class VekDeviceDsp;
struct Channel_Plans;
}  // namespace vek

namespace vek::ui {

class ChannelChartWidget;

class ChannelChartPage : public Page {
    Q_OBJECT
public:
    ChannelChartPage(std::shared_ptr<const VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                     QWidget* parent = nullptr);

    // Another description is shown (READ, LOAD, RESET): the chart follows it.
    void setDescription(std::shared_ptr<const VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans);
    // Draws the chart again from the description (after an edit).
    void refresh();

    ChannelChartWidget* chartWidget() const { return chart_; }
    QString planText() const;
    QString detailsText() const;
    void retranslate() override;

signals:
    void filterEditRequested(int slotId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDetails(std::optional<int> slotId);
    // The details under the chart keep the height of the longest filter's
    // description at the page's width: pointing at another filter never
    // moves the chart.
    void reserveDetailsHeight();

    std::shared_ptr<const VekDeviceDsp> device_;
    std::shared_ptr<const Channel_Plans> plans_;
    QLabel* plan_;
    QLabel* hint_;
    ChannelChartWidget* chart_;
    QLabel* details_;
};

}  // namespace vek::ui
