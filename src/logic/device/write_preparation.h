#pragma once
// The steps every road to a device (USB, NFC, through the relay programmer)
// takes before it writes a configuration: the image must be one of the
// model's own configurations with values inside the model's limits, and the
// device's current configuration is kept as a backup (without its
// passwords) before anything is written.

#include "device/device_operations.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace vek {

class ConfigBackup;

// Why `image` may not go to the target's device (WrongImage or
// OutsideLimits, with the details), or nothing. The limits are checked only
// when the target carries the model's own description and channel plans.
std::optional<DeviceOpResult> refuseImageFor(const DeviceTarget& target, const ByteImage& image);

struct DeviceBackupOutcome {
    QString path;         // the file kept
    std::string failure;  // why none was kept; empty when kept

    bool kept() const { return failure.empty(); }
};

// Keeps `device` (the unit's image as just read) as a backup in `backup`'s
// folder, without its passwords, on the worker pool.
QCoro::Task<DeviceBackupOutcome> keepDeviceBackup(std::shared_ptr<const ConfigBackup> backup, DeviceTarget target,
                                                  ByteImage device);

}  // namespace vek
