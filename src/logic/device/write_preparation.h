#pragma once
// The steps every road to a device (USB, NFC, through the relay programmer)
// takes before it writes a configuration: the image must be one of the
// model's own configurations with values inside the model's limits, and the
// device's current configuration is kept as a backup (without its
// passwords) before anything is written.

#include "logic/device/device_operations.h"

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

// The image to write to the target's unit, which holds `unit` (its image as
// just read): the unit's own image with only the bytes the settings move
// replaced (see patchUnitImage), in `image` of the result, or why not. The
// settings are `wanted` when given, else those of `image` (encoded from the
// settings shown, or a file): an image from outside (no `wanted`, the
// target carries the model) may not change what the model does not offer.
// `base` is the description to decode with (null: the target's model).
// Runs on the worker pool.
QCoro::Task<DeviceOpResult> patchOfUnit(const DeviceTarget& target, ByteImage unit, ByteImage image,
                                        std::shared_ptr<const VekDeviceDsp> base,
                                        std::shared_ptr<const VekDeviceDsp> wanted);

struct DeviceBackupOutcome {
    QString path;         // the file kept
    std::string failure;  // why none was kept, for the log; empty when kept
    FileProblem problem;  // why none was kept, for the user's words

    bool kept() const { return failure.empty(); }
};

// Keeps `device` (the unit's image as just read) as a backup in `backup`'s
// folder, without its passwords, on the worker pool.
QCoro::Task<DeviceBackupOutcome> keepDeviceBackup(std::shared_ptr<const ConfigBackup> backup, DeviceTarget target,
                                                  ByteImage device);

}  // namespace vek
