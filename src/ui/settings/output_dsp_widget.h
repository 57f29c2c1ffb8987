#pragma once
// The tile of one output: attenuation or level, slope, VHF attenuation and
// the channel plan in use. A tap opens the output editor; its confirmed
// values are copied into the output and the tile shows them.

#include "ui/settings/dsp_tile.h"

#include <QCoro/QCoroTask>

namespace vek::ui {

class OutputDspWidget : public DspTile {
    Q_OBJECT
public:
    OutputDspWidget(Output& output, SettingsContext context, QWidget* parent = nullptr);

    void rebuild();
    // Shows the same record of another description (after READ, WRITE or
    // LOAD): the list keeps its tiles and only their values change.
    void show(Output& output, SettingsContext context);

private:
    QCoro::Task<void> setup();

    Output* output_;
};

}  // namespace vek::ui
