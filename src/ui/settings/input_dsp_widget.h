#pragma once
// The tile of one input: remote supply, attenuation or gain, DAB switch and
// threshold. A tap opens the input editor; its confirmed result is copied
// into the input and the whole list is rebuilt.

#include "ui/settings/dsp_tile.h"

#include <QCoro/QCoroTask>

namespace vek::ui {

class InputDspWidget : public DspTile {
    Q_OBJECT
public:
    InputDspWidget(Input& input, SettingsContext context, QWidget* parent = nullptr);

    void rebuild();
    // Shows the same record of another description (after READ, WRITE or
    // LOAD): the list keeps its tiles and only their values change.
    void show(Input& input, SettingsContext context);

private:
    QCoro::Task<void> setup();

    Input* input_;
};

}  // namespace vek::ui
