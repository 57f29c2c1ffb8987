#pragma once
// The common look of the input, output, extras and info tiles: the record's
// name on a box in the primary colour at the left, label/value rows at the
// right (see TileSummary).

#include "ui/settings/settings_editors.h"
#include "ui/settings/tappable_card.h"
#include "ui/settings/tile_summary.h"

#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace vek::ui {

class DspTile : public TappableCard {
    Q_OBJECT
public:
    explicit DspTile(SettingsContext context, QWidget* parent = nullptr);

    // What the tile shows now.
    const TileSummary& summary() const { return summary_; }

protected:
    // `kind` names what the record is ("Input"), for a screen reader, where
    // its name alone does not say it.
    void showSummary(TileSummary summary, QString kind = {});
    const SettingsContext& context() const { return context_; }
    // The list shows another description of the same shape in place.
    void setContext(SettingsContext context) { context_ = std::move(context); }

private:
    // The widgets of one shown row (a spacer has none).
    struct RowWidgets {
        QLabel* label = nullptr;
        QWidget* value = nullptr;
    };

    // The tile's accessible name and description, from its summary.
    void describe();
    QWidget* valueWidget(const TileRow& row) const;
    // Whether `rows` can be shown in the row widgets of the summary shown now.
    bool rowsFit(const std::vector<TileRow>& rows) const;
    void updateValue(QWidget* value, const TileRow& row) const;

    SettingsContext context_;
    TileSummary summary_;
    bool shown_ = false;
    QString kind_;
    std::vector<RowWidgets> rowWidgets_;
    QLabel* name_;
    QLabel* nameNote_;
    QWidget* rowsHost_;
    QGridLayout* rows_;
};

}  // namespace vek::ui
