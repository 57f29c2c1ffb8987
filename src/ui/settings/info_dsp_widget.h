#pragma once
// The information tile: the device's name, and its hardware and firmware
// releases, serial number and barcode once a device has been read. A tap
// opens nothing. The passwords of the record are never shown.

#include "ui/settings/dsp_tile.h"

namespace vek::ui {

class InfoDspWidget : public DspTile {
    Q_OBJECT
public:
    InfoDspWidget(const Info& info, SettingsContext context, QWidget* parent = nullptr);

    void rebuild();
    // Shows the same record of another description (after READ, WRITE or
    // LOAD): the list keeps its tiles and only their values change.
    void show(const Info& info, SettingsContext context);

private:
    const Info* info_;
};

}  // namespace vek::ui
