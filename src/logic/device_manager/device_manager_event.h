#pragma once
// Requests to the device manager's state machine.

#include "core/flavor/custom_defaults.h"
#include "core/report/config_report.h"
#include "logic/bloc/bloc_value.h"
#include "logic/models/device_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {

// The device manager screen's arguments as LoadDevice carries them: the
// catalogue record the screen was opened for and the flavor record.
struct DeviceManagerArgs {
    std::shared_ptr<const VekDevice> device;
    const CustomDefaults* customValues = nullptr;

    bool operator==(const DeviceManagerArgs&) const = default;
};

// Loads a model's description, filled from `buffer` when it is not empty.
// The buffer is an NFC configuration frame: a 16-byte header, then the image.
struct LoadDevice {
    int deviceId = 0;
    ByteImage buffer;
    DeviceManagerArgs args;

    std::string text() const { return "LoadDevice - " + std::to_string(deviceId); }
    bool operator==(const LoadDevice&) const = default;
};

// Loads a model's description filled from a configuration image read over
// USB (the image alone, no header).
struct LoadDeviceUSB {
    int deviceId = 0;
    ByteImage buffer;

    std::string text() const { return "LoadDeviceUSB - " + std::to_string(deviceId); }
    bool operator==(const LoadDeviceUSB&) const = default;
};

// Writes the one-page PDF of a catalogue record into `path` (a folder),
// or into `file` when the user named the file itself; nothing when neither
// was chosen. `description` is the settings shown, reported below the title
// line; without it the page holds the title only.
struct MakeDevicePdfConfig {
    std::shared_ptr<const VekDevice> device;
    std::optional<std::string> path{};
    std::shared_ptr<const VekDeviceDsp> description{};
    std::optional<std::string> file{};
    // Where the filter bank was planned from, for the report; empty: not planned.
    std::vector<std::string> planSources{};
    // The report's language and what the installer added.
    ReportWords words = englishReportWords();
    ReportDetails details{};

    std::string text() const { return "MakeDevicePdfConfig - " + (device ? device->name : std::string()); }
    bool operator==(const MakeDevicePdfConfig&) const = default;
};

// Saves the shown description to a configuration file: to `path` when it
// is set (the file already open), else where the save dialog says.
struct MakeDeviceFileConfig {
    std::shared_ptr<VekDeviceDsp> device;
    std::optional<std::string> path{};

    std::string text() const { return "MakeDeviceFileConfig - " + (device ? device->name : std::string()); }
    bool operator==(const MakeDeviceFileConfig&) const = default;
};

// Loads a configuration file onto the shown description's model.
struct LoadDeviceFileConfig {
    std::shared_ptr<VekDeviceDsp> device;
    // The file to load; the open dialog asks when none is given.
    std::optional<std::string> path{};

    std::string text() const { return "LoadDeviceFileConfig - " + (device ? device->name : std::string()); }
    bool operator==(const LoadDeviceFileConfig&) const = default;
};

struct DeviceManagerEvent
    : BlocValue<LoadDevice, LoadDeviceUSB, MakeDevicePdfConfig, MakeDeviceFileConfig, LoadDeviceFileConfig> {
    using BlocValue::BlocValue;
};

}  // namespace vek
