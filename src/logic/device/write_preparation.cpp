#include "logic/device/write_preparation.h"

#include "core/models/description_limits.h"
#include "core/models/image_check.h"
#include "core/models/image_identity.h"
#include "core/models/image_patch.h"
#include "core/models/model_label.h"
#include "logic/bloc/worker_task.h"
#include "logic/device/device_identity.h"
#include "logic/files/config_backup.h"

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
    if (auto why = findImageMismatch(image, target.layout, target.modelId))
        return refusal(DeviceOpError::WrongImage, "not a configuration image of " + target.modelName + ": " +
                                                      why->text(modelLabel(target.modelName, target.modelId)));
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
    // Every byte read must be one the model's settings write.
    const auto unmapped = unmappedValues(image, *target.model, target.layout, target.plans);
    if (!unmapped.empty())
        return refusal(DeviceOpError::OutsideLimits, listProblems(unmapped));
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
                outcome.problem = fileProblemOf(e);
            }
            return outcome;
        });
    co_return co_await keeping;
}

QCoro::Task<DeviceOpResult> patchOfUnit(const DeviceTarget& target, ByteImage unit, ByteImage image,
                                        std::shared_ptr<const VekDeviceDsp> base,
                                        std::shared_ptr<const VekDeviceDsp> wanted)
{
    const std::shared_ptr<const VekDeviceDsp> model = base ? base : target.model;
    if (!model || !target.plans || target.plans->plans.empty())
        co_return refusal(DeviceOpError::EncodeFailed,
                          "no description of " + target.modelName + " to write its settings with");
    // Decoding and encoding both settings: worker work.
    QCoro::Task<DeviceOpResult> patching =
        runOnWorker([unit = std::move(unit), image = std::move(image), model, wanted,
                     checkOffered = !wanted && target.model, layout = target.layout, plans = target.plans]() {
            DeviceOpResult patched;
            try {
                if (checkOffered) {
                    // An image from outside may not change what the model does not offer.
                    const auto unoffered = unofferedChangesOf(unit, image, *model, layout, plans);
                    if (!unoffered.empty())
                        return refusal(DeviceOpError::OutsideLimits, listProblems(unoffered));
                }
                patched.image = wanted ? patchUnitImage(unit, *wanted, *model, layout, plans).image
                                       : patchUnitImageWith(unit, image, *model, layout, plans).image;
            } catch (const ImagePatchError& e) {
                return refusal(DeviceOpError::EncodeFailed, e.what());
            }
            return patched;
        });
    co_return co_await patching;
}

}  // namespace vek
