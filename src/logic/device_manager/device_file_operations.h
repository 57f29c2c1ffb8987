#pragma once
// The file side of the device manager: saving a description to a
// configuration file, reading one back and writing the PDF report. The state
// machine runs these after the beginning every event shares (Idle, tables
// loaded) and emits the resulting state itself; the operations only do the
// dialogs and the file work.

#include "logic/device_manager/device_manager_event.h"
#include "logic/models/device_records.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace vek {

// The tables loaded at the beginning of the event.
struct DeviceFileContext {
    std::shared_ptr<const Channel_Plans> channelPlans;
    std::shared_ptr<const CFG_versions> cfgVersions;
};

// A configuration file read for the screen: the LoadDevice buffer and the
// file it came from.
struct LoadedConfig {
    ByteImage buffer;
    std::string path;
};

class DeviceFileOperations {
public:
    virtual ~DeviceFileOperations() = default;

    // True when a PDF was written (the machine then emits PdfCreated).
    virtual QCoro::Task<bool> makeDevicePdfConfig(MakeDevicePdfConfig event, DeviceFileContext context) = 0;
    // Saves the description; the file written, or nothing.
    virtual QCoro::Task<std::optional<std::string>> makeDeviceFileConfig(MakeDeviceFileConfig event,
                                                                         DeviceFileContext context) = 0;
    // The buffer for ConfigLoaded when a file was read, else nothing.
    virtual QCoro::Task<std::optional<LoadedConfig>> loadDeviceFileConfig(LoadDeviceFileConfig event,
                                                                          DeviceFileContext context) = 0;
};

}  // namespace vek
