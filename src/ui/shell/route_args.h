#pragma once
// The arguments every route receives: the title shown in the app bar, the
// flavor record, and the catalogue record for the device manager.

#include "core/flavor/custom_defaults.h"
#include "core/models/vek_device.h"

#include <QString>

#include <memory>

namespace vek::ui {

struct RouteArgs {
    QString title;
    const CustomDefaults* customValues = nullptr;
    std::shared_ptr<VekDevice> device;
};

}  // namespace vek::ui
