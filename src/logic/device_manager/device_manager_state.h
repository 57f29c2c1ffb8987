#pragma once
// What the device manager's state machine shows.

#include "logic/bloc/bloc_value.h"
#include "logic/models/device_records.h"

#include <memory>
#include <optional>
#include <string>

namespace vek {

struct DeviceManagerStateIdle {
    std::string text() const { return "DeviceManagerStateIdle"; }
    bool operator==(const DeviceManagerStateIdle&) const = default;
};

struct DeviceManagerStateLoading {
    std::string text() const { return "DeviceManagerStateLoading"; }
    bool operator==(const DeviceManagerStateLoading&) const = default;
};

// A description ready to be shown and edited. The state owns the
// description; the settings editor edits that same object in place, so two
// Loaded states are equal only when they hold the very same objects.
struct DeviceManagerStateLoaded {
    std::shared_ptr<VekDeviceDsp> device;
    std::shared_ptr<const Channel_Plans> channelPlans;
    std::shared_ptr<const CFG_versions> cfgVersions;

    std::string text() const { return "DeviceManagerStateLoaded { DeviceManagerStateLoaded }"; }
    bool operator==(const DeviceManagerStateLoaded&) const = default;
};

// The model's description is missing or unreadable, or a USB image was empty.
struct DeviceManagerStateError {
    int code = -1;

    std::string text() const { return "DeviceManagerStateError { DeviceManagerStateError }"; }
    bool operator==(const DeviceManagerStateError&) const = default;
};

// Which way a device's firmware misses the model's library generation.
enum class FirmwareMismatch {
    OlderThanNewLibrary,  // the model uses the new library; the firmware is older than its first release
    NewLibraryFirmware,   // the model uses the old library; the firmware is one of the new library's
};

// The device's firmware release does not match the model's library
// generation. Compared by the two releases only.
struct DeviceManagerStateWrongDevice {
    int fwMin = 0;
    int fw = 0;
    FirmwareMismatch mismatch = FirmwareMismatch::OlderThanNewLibrary;

    std::string text() const { return "DeviceManagerStateWrongDevice { DeviceManagerStateWrongDevice }"; }
    bool operator==(const DeviceManagerStateWrongDevice& o) const { return fwMin == o.fwMin && fw == o.fw; }
};

struct DeviceManagerStatePdfCreated {
    std::string text() const { return "DeviceManagerStatePdfCreated"; }
    bool operator==(const DeviceManagerStatePdfCreated&) const = default;
};

// A configuration file was read; the screen answers with a LoadDevice that
// carries `buffer` (16 stand-in header bytes, then the file's image).
// `path` names the file.
struct DeviceManagerStateConfigLoaded {
    ByteImage buffer;
    std::string path;

    std::string text() const { return "DeviceManagerStateConfigLoaded"; }
    bool operator==(const DeviceManagerStateConfigLoaded&) const = default;
};

// A save ended: the file written, or nothing when the dialog was cancelled
// or the file could not be written (the user was told why).
struct DeviceManagerStateConfigSaved {
    std::optional<std::string> path;

    std::string text() const { return "DeviceManagerStateConfigSaved"; }
    bool operator==(const DeviceManagerStateConfigSaved&) const = default;
};

// Why a load ended without a description to show.
enum class LoadFailure {
    tablesUnreadable,       // the channel plans or the image layouts
    descriptionUnreadable,  // the description of model `deviceId`
    notDecoded,             // the configuration image
    other,                  // anything else: `message` alone tells it
};

// A load ended in a failure (a description or a table that cannot be read, an
// image that cannot be decoded). `message` says what went wrong in English,
// as the log has it; `failure`, `deviceId` and `detail` (the failing step's
// own reason) let the screen say it in the installer's language. The
// description shown before is untouched: every load decodes into a fresh one.
struct DeviceManagerStateLoadFailed {
    std::string message;
    LoadFailure failure = LoadFailure::other;
    int deviceId = 0;
    std::string detail;

    std::string text() const { return "DeviceManagerStateLoadFailed { DeviceManagerStateLoadFailed }"; }
    bool operator==(const DeviceManagerStateLoadFailed&) const = default;
};

struct DeviceManagerState
    : BlocValue<DeviceManagerStateIdle, DeviceManagerStateLoading, DeviceManagerStateLoaded, DeviceManagerStateError,
                DeviceManagerStateWrongDevice, DeviceManagerStatePdfCreated, DeviceManagerStateConfigLoaded,
                DeviceManagerStateLoadFailed, DeviceManagerStateConfigSaved> {
    using BlocValue::BlocValue;
};

}  // namespace vek
