#pragma once
// The tile of one filter of the bank: its input, channels, frequencies,
// width and conflict state. A tap opens the filter editor; a confirmed
// result goes into the bank slot, the conflict flags are recomputed and the
// list (or the input editor) is rebuilt.

#include "core/i18n/app_locale.h"
#include "logic/settings/slot_tile_summary.h"
#include "ui/settings/settings_editors.h"
#include "ui/settings/tappable_card.h"

#include <QCoro/QCoroTask>

class QLabel;

namespace vek::ui {

class SlotDspWidget : public TappableCard {
    Q_OBJECT
public:
    SlotDspWidget(Slot& slot, SettingsContext context, QWidget* parent = nullptr);

    void rebuild();
    // The tile's accessible name and description, from what it shows.
    void describe();
    // Shows the same filter of another description (after READ, WRITE or
    // LOAD): the list keeps its tiles and only their values change.
    void show(Slot& slot, SettingsContext context);
    int slotId() const { return slot_->id; }
    const SlotTileSummary& summary() const { return summary_; }

private:
    QCoro::Task<void> setup();

    Slot* slot_;
    SettingsContext context_;
    SlotTileSummary summary_;
    // The language the tile's words were made in: a switch redraws it.
    AppLocale shownLocale_ = AppLocale::en;
    bool shown_ = false;
    QLabel* leading_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* badge_;
};

}  // namespace vek::ui
