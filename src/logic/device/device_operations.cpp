#include "logic/device/device_operations.h"

#include "core/log/debug_console.h"
#include "core/models/description_limits.h"
#include "core/models/image_check.h"
#include "core/models/image_patch.h"
#include "core/usb/vek_usb_cmd.h"
#include "logic/bloc/worker_task.h"
#include "logic/device/device_identity.h"
#include "logic/device/device_pin.h"
#include "logic/device/write_preparation.h"
#include "logic/device/write_preview.h"
#include "logic/files/config_backup.h"

#include <QPointer>

namespace vek {

namespace {

DeviceOpResult failure(DeviceOpError error, std::string detail)
{
    DeviceOpResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

// A short packet spoils a read's image; on a write it can only be an
// acknowledgment, which then confirms nothing.
DeviceOpError errorOf(UsbFailure failure, DeviceOpKind operation)
{
    switch (failure) {
        case UsbFailure::NotConnected:
            return DeviceOpError::NotConnected;
        case UsbFailure::NoPermission:
            return DeviceOpError::NoPermission;
        case UsbFailure::Busy:
            return DeviceOpError::Busy;
        case UsbFailure::Timeout:
            return DeviceOpError::Timeout;
        case UsbFailure::ShortPacket:
            return operation == DeviceOpKind::Read ? DeviceOpError::ShortImage : DeviceOpError::BadAcknowledgment;
        case UsbFailure::TransferFailed:
        case UsbFailure::None:
            break;
    }
    return DeviceOpError::TransferFailed;
}

// Why an exchange did not go through, or nothing when it did.
std::optional<DeviceOpResult> exchangeFailure(const UsbExchangeResult& result, DeviceOpKind operation)
{
    if (result.succeeded())
        return std::nullopt;
    DeviceOpResult failed;
    if (!result.ran()) {
        failed = failure(errorOf(result.failure, operation), result.error);
    } else {
        const UsbExchangeOutcome& outcome = result.outcome;
        failed = failure(errorOf(outcome.failure, operation),
                         outcome.error.empty() ? "the device did not confirm" : outcome.error);
    }
    failed.failedExchange = operation;
    return failed;
}

std::string imageText(const ByteImage& image, const cfg_version& layout)
{
    return UsbImageSecrets::ofLayout(layout).formatImageBytes(image, 0);
}

}  // namespace

const char* deviceOpErrorName(DeviceOpError error)
{
    switch (error) {
        case DeviceOpError::None:
            return "None";
        case DeviceOpError::NoDescription:
            return "NoDescription";
        case DeviceOpError::NotConnected:
            return "NotConnected";
        case DeviceOpError::NoPermission:
            return "NoPermission";
        case DeviceOpError::Busy:
            return "Busy";
        case DeviceOpError::Timeout:
            return "Timeout";
        case DeviceOpError::TransferFailed:
            return "TransferFailed";
        case DeviceOpError::BadAcknowledgment:
            return "BadAcknowledgment";
        case DeviceOpError::NothingReceived:
            return "NothingReceived";
        case DeviceOpError::ShortImage:
            return "ShortImage";
        case DeviceOpError::WrongPin:
            return "WrongPin";
        case DeviceOpError::Cancelled:
            return "Cancelled";
        case DeviceOpError::PinsDiffer:
            return "PinsDiffer";
        case DeviceOpError::EncodeFailed:
            return "EncodeFailed";
        case DeviceOpError::WrongImage:
            return "WrongImage";
        case DeviceOpError::OutsideLimits:
            return "OutsideLimits";
        case DeviceOpError::OtherUnit:
            return "OtherUnit";
        case DeviceOpError::BackupFailed:
            return "BackupFailed";
        case DeviceOpError::NotConfirmed:
            return "NotConfirmed";
    }
    return "?";
}

// ---------------------------------------------------------------- plumbing

// Marks the operations busy for the lifetime of one operation.
class DeviceOperations::RunningScope {
public:
    explicit RunningScope(DeviceOperations* operations) : operations_(operations)
    {
        operations->running_ = true;
        emit operations->runningChanged(true);
    }
    ~RunningScope()
    {
        if (!operations_)
            return;
        operations_->running_ = false;
        operations_->setState(DeviceOpState::Idle);
        emit operations_->runningChanged(false);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    QPointer<DeviceOperations> operations_;
};

DeviceOperations::DeviceOperations(UsbLink link, std::shared_ptr<DevicePrompts> prompts, QObject* parent)
    : QObject(parent), link_(std::move(link)), prompts_(std::move(prompts))
{
    if (!prompts_)
        throw std::invalid_argument("device operations need someone to ask");
}

void DeviceOperations::setState(DeviceOpState state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

UsbProgressReport DeviceOperations::progressReport()
{
    return [self = QPointer<DeviceOperations>(this)](const QString& step, int packet, int packetCount) {
        if (self)
            emit self->progressChanged(step, packet, packetCount);
    };
}

std::optional<DeviceOpResult> DeviceOperations::refuseToStart(const DeviceTarget& target, const char* what)
{
    if (running_) {
        logWarning(std::string("[") + what + "] refused: another exchange with the device is running", kLogTag);
        return failure(DeviceOpError::Busy, "another exchange with a device is running");
    }
    if (!link_.available() || !link_.isAttached(target.modelId)) {
        logWarning(std::string("[") + what + "] model " + std::to_string(target.modelId) + " is not on the bus",
                   kLogTag);
        return failure(DeviceOpError::NotConnected, "no " + target.modelName + " on the USB bus");
    }
    return std::nullopt;
}

QCoro::Task<DeviceOperations::UnitHold> DeviceOperations::holdUnit(DeviceTarget target, std::string what)
{
    UnitHold hold;
    if (!link_.lockUnit)
        co_return hold;
    QPointer<DeviceOperations> self(this);
    QCoro::Task<UnitLockTaking> taking = link_.lockUnit(target.modelId);
    UnitLockTaking taken = co_await taking;
    if (!self) {
        hold.refused = failure(DeviceOpError::Cancelled, "the operation was closed");
        co_return hold;
    }
    if (taken.heldByAnother()) {
        logWarning("[" + what + "] refused: " + target.modelName + " is in use by " + taken.holder, kLogTag);
        hold.refused = failure(DeviceOpError::Busy, target.modelName + " is in use by " + taken.holder);
        co_return hold;
    }
    if (!taken.error.empty())
        logWarning("[" + what + "] no lock against other programs: " + taken.error, kLogTag);
    hold.lock = std::move(taken.lock);
    co_return hold;
}

std::optional<DeviceOpResult> DeviceOperations::refuseImage(const DeviceTarget& target, const ByteImage& image)
{
    return refuseImageFor(target, image);
}

// ---------------------------------------------------------------- steps

QCoro::Task<DeviceOpResult> DeviceOperations::exchangeRead(const DeviceTarget& target)
{
    QPointer<DeviceOperations> self(this);
    setState(DeviceOpState::Reading);
    emit exchangeStarted(true);
    // The read command carries one data byte, 0. (Built outside the co_await
    // expression: g++ 12 cannot keep an initializer list's array in a coroutine frame.)
    UsbBytes command(1, 0);
    QCoro::Task<UsbExchangeResult> exchanging =
        link_.exchange(target.modelId, usbCmdReadCfg(), std::move(command), UsbImageSecrets::ofLayout(target.layout),
                       progressReport());
    UsbExchangeResult result = co_await exchanging;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    emit exchangeFinished();
    if (auto failed = exchangeFailure(result, DeviceOpKind::Read)) {
        logError(std::string("[USB READ] ") + deviceOpErrorName(failed->error) + ": " + failed->detail, kLogTag);
        co_return *failed;
    }
    UsbBytes& data = result.outcome.data;
    const std::size_t size = target.layout.imageSize();
    if (data.empty()) {
        logError("[USB READ] the device sent nothing", kLogTag);
        co_return failure(DeviceOpError::NothingReceived, "the device sent nothing");
    }
    if (data.size() < size) {
        logError("[USB READ] " + std::to_string(data.size()) + " bytes received, an image has " + std::to_string(size),
                 kLogTag);
        co_return failure(DeviceOpError::ShortImage,
                          std::to_string(data.size()) + " of " + std::to_string(size) + " bytes received");
    }
    // The exchange brings whole packets; the image is the layout's length.
    DeviceOpResult read;
    read.image.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    if (logEnabled(LogLevel::Debug))  // image dumps: the --verbose trail
        logDebug("received: " + imageText(read.image, target.layout), kLogTag);
    co_return read;
}

QCoro::Task<DeviceOpResult> DeviceOperations::exchangeWrite(const DeviceTarget& target, ByteImage image)
{
    QPointer<DeviceOperations> self(this);
    setState(DeviceOpState::Writing);
    emit exchangeStarted(false);
    QCoro::Task<UsbExchangeResult> exchanging = link_.exchange(
        target.modelId, usbCmdWriteCfg(), image, UsbImageSecrets::ofLayout(target.layout), progressReport());
    const UsbExchangeResult result = co_await exchanging;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    emit exchangeFinished();
    if (auto failed = exchangeFailure(result, DeviceOpKind::Write)) {
        logError(std::string("[USB WRITE] ") + deviceOpErrorName(failed->error) + ": " + failed->detail, kLogTag);
        // Every packet went out: what is missing is the device's confirmation,
        // not the image (the unit may hold it).
        if (result.ran() && result.outcome.imageSent && failed->error != DeviceOpError::NotConnected)
            failed->error = DeviceOpError::NotConfirmed;
        failed->detail += "; the device may not hold the image";
        co_return *failed;
    }
    DeviceOpResult written;
    written.image = std::move(image);
    co_return written;
}

QCoro::Task<DeviceOpResult> DeviceOperations::openWithPin(const DeviceTarget& target, ByteImage image)
{
    const std::optional<DevicePasswords> passwords = devicePasswordsOf(target.layout, image);
    if (!passwords)
        co_return failure(DeviceOpError::WrongImage, "the passwords cannot be read from the device's image");
    DeviceOpResult opened;
    opened.image = std::move(image);
    if (!passwords->isProtected())
        co_return opened;
    QPointer<DeviceOperations> self(this);
    setState(DeviceOpState::AwaitingUser);
    QCoro::Task<std::optional<int>> asking = prompts_->askPin(PinRequest::Current);
    const std::optional<int> typed = co_await asking;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!typed) {
        logWarning("[PIN] the PIN entry was left: nothing done", kLogTag);
        co_return failure(DeviceOpError::Cancelled, "no PIN given");
    }
    if (!passwords->opens(*typed)) {
        logWarning("[PIN] wrong PIN: nothing done", kLogTag);
        co_return failure(DeviceOpError::WrongPin, "the PIN opens neither password of the device");
    }
    co_return opened;
}

QCoro::Task<DeviceOpResult> DeviceOperations::readOpened(const DeviceTarget& target)
{
    QPointer<DeviceOperations> self(this);
    QCoro::Task<DeviceOpResult> reading = exchangeRead(target);
    DeviceOpResult read = co_await reading;
    if (!self || !read.ok())
        co_return read;
    QCoro::Task<DeviceOpResult> opening = openWithPin(target, std::move(read.image));
    co_return co_await opening;
}

QCoro::Task<DeviceOpResult> DeviceOperations::keepBackup(const DeviceTarget& target, const ByteImage& device)
{
    DeviceOpResult kept;
    if (!backup_)
        co_return kept;
    QPointer<DeviceOperations> self(this);
    setState(DeviceOpState::BackingUp);
    QCoro::Task<DeviceBackupOutcome> keeping = keepDeviceBackup(backup_, target, device);
    const DeviceBackupOutcome outcome = co_await keeping;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (outcome.kept()) {
        logInfo("Backup of the device's settings kept in " + outcome.path.toStdString(), kLogTag);
        kept.backupPath = outcome.path;
        co_return kept;
    }
    logError("No backup of the device's settings: " + outcome.failure, kLogTag);
    setState(DeviceOpState::AwaitingUser);
    QCoro::Task<bool> asking = prompts_->askWriteWithoutBackup(outcome.problem);
    const bool writeAnyway = co_await asking;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!writeAnyway) {
        logWarning("Nothing written: no backup", kLogTag);
        co_return failure(DeviceOpError::BackupFailed, "no backup: " + outcome.failure);
    }
    logWarning("Writing without a backup, as the user chose", kLogTag);
    co_return kept;
}

// ---------------------------------------------------------------- operations

QCoro::Task<DeviceOpResult> DeviceOperations::read(DeviceTarget target)
{
    if (auto refused = refuseToStart(target, "READ"))
        co_return *refused;
    RunningScope running(this);
    QCoro::Task<UnitHold> holding = holdUnit(target, "READ");
    const UnitHold hold = co_await holding;
    if (hold.refused)
        co_return *hold.refused;
    QCoro::Task<DeviceOpResult> reading = readOpened(target);
    DeviceOpResult read = co_await reading;
    logInfo(read.ok() ? "[READ] Update graphics" : "[READ] Don't Update graphics", kLogTag);
    co_return read;
}

QCoro::Task<DeviceOpResult> DeviceOperations::writeDescription(DeviceTarget target, VekDeviceDsp& description,
                                                               const Plan& plan)
{
    // The image to write is taken from the settings before the device is
    // touched: what is written is what the user sees.
    logInfo("[READ] DEVICE FROM GRAPHICS", kLogTag);
    ByteImage image;
    try {
        image = description.fromDeviceToBuffer(target.layout, plan);
    } catch (const std::exception& e) {
        logError(std::string("[WRITE] the settings cannot be encoded: ") + e.what(), kLogTag);
        co_return failure(DeviceOpError::EncodeFailed, e.what());
    }
    if (logEnabled(LogLevel::Debug))  // image dumps: the --verbose trail
        logDebug("I would like to write the following buffer:\n " + imageText(image, target.layout), kLogTag);
    // The description is the model as the preview reads both images with,
    // and the settings the unit's image takes.
    auto base = std::make_shared<const VekDeviceDsp>(detachedCopy(description));
    QCoro::Task<DeviceOpResult> writing = writeImage(std::move(target), std::move(image), {}, base, base);
    co_return co_await writing;
}

QCoro::Task<DeviceOpResult> DeviceOperations::write(DeviceTarget target, ByteImage image, WriteOptions options)
{
    std::shared_ptr<const VekDeviceDsp> base = target.model;
    QCoro::Task<DeviceOpResult> writing =
        writeImage(std::move(target), std::move(image), options, std::move(base), nullptr);
    co_return co_await writing;
}

QCoro::Task<bool> DeviceOperations::confirmWrite(const DeviceTarget& target, const ByteImage& device,
                                                 const ByteImage& image,
                                                 const std::shared_ptr<const VekDeviceDsp>& base)
{
    QPointer<DeviceOperations> self(this);
    // Both images are decoded for the list of changes: worker work, so the
    // window stays responsive while the list is made.
    QCoro::Task<WritePreview> previewing =
        runOnWorker([device, image, base, layout = target.layout, plans = target.plans, name = target.modelName]() {
            WritePreview preview;
            if (base)
                preview = previewWrite(device, image, *base, layout, plans);
            else {
                preview.unavailable = "no description of " + name + " to read the settings with";
                preview.gap = WritePreview::Gap::NoDescription;
            }
            return preview;
        });
    WritePreview preview = co_await previewing;
    if (!self)
        co_return false;
    logInfo("[WRITE] preview: " + std::to_string(preview.changes.size()) + " settings change" +
                (preview.nothingChanges() ? " (nothing changes)" : ""),
            kLogTag);
    setState(DeviceOpState::AwaitingUser);
    QCoro::Task<bool> asking = prompts_->confirmWrite(std::move(preview));
    const bool confirmed = co_await asking;
    co_return self&& confirmed;
}

QCoro::Task<DeviceOpResult> DeviceOperations::writeImage(DeviceTarget target, ByteImage image, WriteOptions options,
                                                         std::shared_ptr<const VekDeviceDsp> base,
                                                         std::shared_ptr<const VekDeviceDsp> wanted)
{
    if (auto refused = refuseToStart(target, "WRITE"))
        co_return *refused;
    if (auto refused = refuseImage(target, image)) {
        logWarning(std::string("[WRITE] image refused: ") + refused->detail, kLogTag);
        co_return *refused;
    }
    QPointer<DeviceOperations> self(this);
    RunningScope running(this);
    // Held from the read to the write: no other program writes in between.
    QCoro::Task<UnitHold> holding = holdUnit(target, "WRITE");
    const UnitHold hold = co_await holding;
    if (hold.refused)
        co_return *hold.refused;

    logInfo("[READ] CONNECTED USB DEVICE", kLogTag);
    QCoro::Task<DeviceOpResult> reading = readOpened(target);
    const DeviceOpResult device = co_await reading;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!device.ok()) {
        logWarning("[WRITE] don't send data", kLogTag);
        co_return device;
    }
    if (logEnabled(LogLevel::Debug))  // image dumps: the --verbose trail
        logDebug("connected device read buffer:\n" + imageText(device.image, target.layout), kLogTag);

    if (options.verbatim) {
        const int given = target.layout.getSerial(image);
        const int own = target.layout.getSerial(device.image);
        if (given != own && !options.allowOtherUnit) {
            logWarning("[WRITE] verbatim image of another unit refused", kLogTag);
            co_return failure(DeviceOpError::OtherUnit, "the image has serial number " + std::to_string(given) +
                                                            ", the device " + std::to_string(own));
        }
        // A restore brings back settings and identity; the passwords stay the
        // device's (backups do not hold them, PSW changes them).
        keepDevicePasswords(image, device.image, target.layout);
    } else {
        // The unit's own image with only the bytes the settings move: every
        // other byte, identity and passwords included, stays the unit's.
        QCoro::Task<DeviceOpResult> patching = patchOfUnit(target, device.image, std::move(image), base, wanted);
        DeviceOpResult patched = co_await patching;
        if (!self)
            co_return failure(DeviceOpError::Cancelled, "the operation was closed");
        if (!patched.ok()) {
            logWarning(std::string("[WRITE] ") + deviceOpErrorName(patched.error) + ": " + patched.detail, kLogTag);
            co_return patched;
        }
        image = std::move(patched.image);
    }

    // Nothing is kept or written before the user has seen what changes.
    QCoro::Task<bool> confirming = confirmWrite(target, device.image, image, base);
    const bool confirmed = co_await confirming;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!confirmed) {
        logWarning("[WRITE] not confirmed: nothing written", kLogTag);
        co_return failure(DeviceOpError::Cancelled, "the write was not confirmed");
    }

    QCoro::Task<DeviceOpResult> backingUp = keepBackup(target, device.image);
    const DeviceOpResult backup = co_await backingUp;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!backup.ok())
        co_return backup;

    logInfo("[WRITE] send data", kLogTag);
    QCoro::Task<DeviceOpResult> writing = exchangeWrite(target, std::move(image));
    DeviceOpResult written = co_await writing;
    written.backupPath = backup.backupPath;
    if (written.ok())
        logInfo("[UPDATE GRAPHICS]", kLogTag);
    co_return written;
}

QCoro::Task<DeviceOpResult> DeviceOperations::changePin(DeviceTarget target)
{
    if (auto refused = refuseToStart(target, "PSW"))
        co_return *refused;
    QPointer<DeviceOperations> self(this);
    RunningScope running(this);
    QCoro::Task<UnitHold> holding = holdUnit(target, "PSW");
    const UnitHold hold = co_await holding;
    if (hold.refused)
        co_return *hold.refused;

    QCoro::Task<DeviceOpResult> reading = readOpened(target);
    DeviceOpResult device = co_await reading;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!device.ok())
        co_return device;

    logInfo("[PSW] ChangePsw", kLogTag);
    setState(DeviceOpState::AwaitingUser);
    QCoro::Task<std::optional<int>> askingNew = prompts_->askPin(PinRequest::New);
    const std::optional<int> typed = co_await askingNew;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!typed || *typed < 0 || *typed > kMaxPin) {
        logWarning("[PSW] no new password given: nothing written", kLogTag);
        co_return failure(DeviceOpError::Cancelled, "no new PIN given");
    }
    QCoro::Task<std::optional<int>> askingAgain = prompts_->askPin(PinRequest::NewAgain);
    const std::optional<int> again = co_await askingAgain;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!again) {
        logWarning("[PSW] the new password was not confirmed: nothing written", kLogTag);
        co_return failure(DeviceOpError::Cancelled, "the new PIN was not confirmed");
    }
    if (*again != *typed) {
        logWarning("[PSW] the two new passwords differ: nothing written", kLogTag);
        co_return failure(DeviceOpError::PinsDiffer, "the new PIN was typed differently the second time");
    }

    ByteImage image = device.image;
    if (!setUserPassword(image, target.layout, *typed)) {
        logError("[PSW] the layout has no user password position inside the image", kLogTag);
        co_return failure(DeviceOpError::EncodeFailed, "no user password position in layout " + target.layout.name);
    }
    QCoro::Task<DeviceOpResult> backingUp = keepBackup(target, device.image);
    const DeviceOpResult backup = co_await backingUp;
    if (!self)
        co_return failure(DeviceOpError::Cancelled, "the operation was closed");
    if (!backup.ok())
        co_return backup;

    QCoro::Task<DeviceOpResult> writing = exchangeWrite(target, std::move(image));
    DeviceOpResult written = co_await writing;
    written.backupPath = backup.backupPath;
    if (written.ok())
        logInfo("[PSW] password changed", kLogTag);
    co_return written;
}

}  // namespace vek
