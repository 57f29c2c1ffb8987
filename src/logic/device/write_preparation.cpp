#include "device/write_preparation.h"

#include "bloc/worker_task.h"
#include "device/device_identity.h"
#include "files/config_backup.h"
#include "models/description_limits.h"
#include "models/image_identity.h"

#include <QDateTime>

namespace vek {

namespace {

DeviceOpResult refusal(DeviceOpError error, std::string detail)
{
    DeviceOpResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

std::optional<DeviceOpResult> refuseImageFor(const DeviceTarget& target, const ByteImage& image)
{
    const std::size_t size = target.layout.imageSize();
    if (image.size() != size)
        return refusal(DeviceOpError::WrongImage, "the image has " + std::to_string(image.size()) + " bytes, " +
                                                      target.modelName + " takes " + std::to_string(size));
    if (auto why = imageMismatch(image, target.layout, target.modelId))
        return refusal(DeviceOpError::WrongImage, "not a configuration image of " + target.modelName + ": " + *why);
    if (!target.model || !target.plans || target.plans->plans.empty())
        return std::nullopt;
    // The values as the device would take them, against the model's own limits.
    VekDeviceDsp decoded = *target.model;
    const Plan& plan = planOfImage(*target.plans, target.layout, image, decoded);
    try {
        decoded.fromBufferToDevice(&image, target.layout, plan);
    } catch (const std::exception& e) {
        return refusal(DeviceOpError::WrongImage, std::string("the image cannot be decoded: ") + e.what());
    }
    const auto outside = limitViolations(decoded, *target.model, target.layout, plan, target.plans->plans.size());
    if (!outside.empty())
        return refusal(DeviceOpError::OutsideLimits, listProblems(outside));
    return std::nullopt;
}

QCoro::Task<DeviceBackupOutcome> keepDeviceBackup(std::shared_ptr<const ConfigBackup> backup, DeviceTarget target,
                                                  ByteImage device)
{
    // Backups keep the settings and the identity, never the passwords: a
    // write keeps the device's own passwords anyway.
    const BackupSubject subject{target.modelName, target.modelId, target.layout.getSerial(device)};
    const QDateTime now = QDateTime::currentDateTime();
    QCoro::Task<DeviceBackupOutcome> keeping =
        runOnWorker([backup, subject, image = withoutPasswords(device, target.layout), now]() {
            DeviceBackupOutcome outcome;
            try {
                outcome.path = backup->keep(subject, image, now);
            } catch (const std::exception& e) {
                outcome.failure = *e.what() ? e.what() : "the backup file could not be written";
            }
            return outcome;
        });
    co_return co_await keeping;
}

}  // namespace vek
