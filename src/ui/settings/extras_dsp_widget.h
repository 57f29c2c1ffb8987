#pragma once
// The extras tile: channel plan, remote supply, LTE filter, threshold, fast
// AGC, monitor, filter shape and, on devices that manage DAB through the new
// library, DAB mode. Every build works the process-wide DAB state out again
// from the description (extras_dab_state.h).

#include "ui/settings/dsp_tile.h"
#include "ui/settings/extras_dab_state.h"

#include <QCoro/QCoroTask>

namespace vek::ui {

class ExtrasDspWidget : public DspTile {
    Q_OBJECT
public:
    ExtrasDspWidget(Extras& extras, SettingsContext context, QWidget* parent = nullptr);

    void rebuild();
    // Shows the same record of another description (after READ, WRITE or
    // LOAD): the list keeps its tiles and only their values change.
    void show(Extras& extras, SettingsContext context);
    // Whether this build shows the DAB row.
    bool showsDabRow() const { return dabRow_; }
    const ExtrasDabState& dabState() const { return dab_; }

private:
    QCoro::Task<void> setup();

    Extras* extras_;
    bool dabRow_ = false;
    // DAB mode of the description shown (worked out at every build, and
    // taken from the editor on confirmation).
    ExtrasDabState dab_;
};

}  // namespace vek::ui
