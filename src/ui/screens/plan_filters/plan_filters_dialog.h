#pragma once
// Device → Plan filters…: for each input a transmitter, a channel file or
// typed channels; PLAN shows the proposed bank in the channel chart beside
// today's, with what did not fit; APPLY hands the plan back (the page makes
// it one undo step). Nothing changes before APPLY.

#include "core/planner/filter_planner.h"
#include "core/planner/plan_source.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vek {
class VekDeviceDsp;
struct Channel_Plans;
struct Plan;
}  // namespace vek

namespace vek::ui {

class ChannelChartWidget;

class PlanFiltersDialog : public QDialog {
    Q_OBJECT
public:
    // `sources` may be null: then only typed channels are offered.
    PlanFiltersDialog(const VekDeviceDsp& device, std::shared_ptr<const Channel_Plans> plans,
                      std::shared_ptr<const PlanSources> sources, QWidget* parent = nullptr);
    ~PlanFiltersDialog() override;

    // Asked for a channel file's path (empty: none chosen); a file dialog
    // unless replaced (tests).
    void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }
    // Asked for a transmitter's name (empty: none chosen); the picker unless replaced.
    void setTransmitterChooser(std::function<QString()> choose) { chooseTransmitter_ = std::move(choose); }

    // The plan APPLY accepted; nothing before.
    const std::optional<FilterPlan>& acceptedPlan() const { return accepted_; }
    // Where the plan came from, one text per input with a source.
    std::vector<std::string> sourceNames() const;

    // The same as pressing the buttons.
    void planNow();
    QLineEdit* channelsField(int input) const;
    QPushButton* transmitterButton(int input) const;
    QPushButton* fileButton(int input) const;
    QPushButton* applyButton() const { return apply_; }
    QLabel* outcomeLabel() const { return outcome_; }
    // Scrolls to the proposed bank and what did not fit.
    void showOutcome();
    ChannelChartWidget* proposedChart() const { return proposed_; }

private:
    struct Row;
    Row* rowOf(int input) const;
    void addRow(int input);
    void chooseTransmitterFor(Row& row);
    void chooseFileFor(Row& row);
    // The source a button chose (a transmitter's name, a file's path) read
    // into the row; what is wrong with it is shown there.
    void take(Row& row, const QString& chosen, const std::function<PlanSource(const std::string&, const Plan&)>& read);
    void stale();
    // The source a row names now; nothing when it is empty. Writes what is
    // wrong with it to the row.
    std::optional<PlanSource> sourceOf(Row& row);
    QString outcomeText(const FilterPlan& plan, const std::vector<std::pair<int, PlanSource>>& sources) const;

    std::unique_ptr<VekDeviceDsp> device_;
    std::shared_ptr<const Channel_Plans> plans_;
    std::shared_ptr<const PlanSources> sources_;
    std::vector<std::unique_ptr<Row>> rows_;
    std::function<QString()> chooseFile_;
    std::function<QString()> chooseTransmitter_;
    QScrollArea* scroll_ = nullptr;
    ChannelChartWidget* today_ = nullptr;
    ChannelChartWidget* proposed_ = nullptr;
    QLabel* outcome_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::optional<FilterPlan> proposal_;
    std::optional<FilterPlan> accepted_;
    std::vector<std::string> proposalSources_;
};

}  // namespace vek::ui
