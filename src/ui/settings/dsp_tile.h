#pragma once
// The common look of the input, output, extras and info tiles: the record's
// name on a box in the primary colour at the left, label/value rows at the
// right (see TileSummary).

#include "settings/settings_editors.h"
#include "settings/tappable_card.h"
#include "settings/tile_summary.h"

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
    void showSummary(TileSummary summary);
    const SettingsContext& context() const { return context_; }

private:
    QWidget* valueWidget(const TileRow& row) const;

    SettingsContext context_;
    TileSummary summary_;
    QLabel* name_;
    QLabel* nameNote_;
    QWidget* rowsHost_;
    QGridLayout* rows_;
};

}  // namespace vek::ui
