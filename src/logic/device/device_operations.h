#pragma once
// The device operations with a USB amplifier, one road for the application
// and vekcfg:
//   read       - read the device's image and open it with its PIN;
//   write      - read the device (PIN), show what the write changes and let
//                the user decide, keep the device's image as a backup, write
//                the new image with the device's identity kept (or,
//                verbatim, the image as given with only the passwords kept);
//   change PIN - read the device (PIN), ask the new PIN twice, keep a
//                backup, write the device's own image with the new PIN.
// One operation runs at a time. Each ends with a typed result: nothing is
// written behind a wrong or missing PIN, without a backup unless the user
// says so, or when the device did not confirm. Exchanges run off the
// calling thread; their progress is reported by signals.

#include "logic/device/device_operation_error.h"
#include "logic/device/device_prompts.h"
#include "logic/models/device_records.h"
#include "logic/usb/usb_link.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace vek {

class ConfigBackup;

// The model an operation addresses: its id on the bus, its name (for
// backups and messages) and the layout of its images. With the model's own
// description and the channel plans, a write also refuses an image whose
// values lie outside the model's limits (an image from a file; settings
// encoded from a description are checked by the encoder). The channel plans
// also let a write tell what it changes, setting by setting.
struct DeviceTarget {
    int modelId = 0;
    std::string modelName;
    cfg_version layout;
    std::shared_ptr<const VekDeviceDsp> model;
    std::shared_ptr<const Channel_Plans> plans;
};

struct DeviceOpResult {
    DeviceOpError error = DeviceOpError::None;
    // What failed, in plain words, for the log and the command line (never a PIN).
    std::string detail;
    // Read: the device's image; write and PIN change: the image written.
    ByteImage image;
    // Where the device's image was kept before it was overwritten; empty
    // when no backup was kept.
    QString backupPath;
    // The exchange that failed (the read every operation starts with, or
    // the write), when an exchange did: a write or PIN change whose reading
    // failed says so, not "while writing".
    std::optional<DeviceOpKind> failedExchange;

    bool ok() const { return error == DeviceOpError::None; }
    // What to name in the user's words for a failure of `operation`.
    DeviceOpKind failedStep(DeviceOpKind operation) const { return failedExchange.value_or(operation); }
};

// How a write treats the device's identity.
struct WriteOptions {
    // Write the image as given (a factory restore of the unit's own
    // backup): only the device's passwords are kept.
    bool verbatim = false;
    // A verbatim image whose serial number differs from the device's is
    // refused unless this is set.
    bool allowOtherUnit = false;
};

// What an operation is doing.
enum class DeviceOpState { Idle, Reading, AwaitingUser, BackingUp, Writing };

class DeviceOperations : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "device_operations";

    DeviceOperations(UsbLink link, std::shared_ptr<DevicePrompts> prompts, QObject* parent = nullptr);

    // Where writes keep the device's image before overwriting it (null: no
    // backup is kept).
    void setBackup(std::shared_ptr<const ConfigBackup> backup) { backup_ = std::move(backup); }

    QCoro::Task<DeviceOpResult> read(DeviceTarget target);
    QCoro::Task<DeviceOpResult> write(DeviceTarget target, ByteImage image, WriteOptions options = {});
    // Encodes `description` with `plan` first; EncodeFailed when it cannot be.
    QCoro::Task<DeviceOpResult> writeDescription(DeviceTarget target, VekDeviceDsp& description, const Plan& plan);
    QCoro::Task<DeviceOpResult> changePin(DeviceTarget target);

    bool running() const { return running_; }
    DeviceOpState state() const { return state_; }

signals:
    void runningChanged(bool running);
    void stateChanged(vek::DeviceOpState state);
    // An exchange with the device started (`reading` tells which way) or made
    // progress: `step` as the exchange names it, the packet (from 0) and the
    // packet count for packet steps, -1 and 0 otherwise.
    void exchangeStarted(bool reading);
    void progressChanged(const QString& step, int packet, int packetCount);
    void exchangeFinished();

private:
    class RunningScope;
    // The unit's lock against other programs, held by an operation; or why
    // the operation may not go on.
    struct UnitHold {
        std::shared_ptr<UnitLock> lock;
        std::optional<DeviceOpResult> refused;
    };

    QCoro::Task<UnitHold> holdUnit(DeviceTarget target, std::string what);

    QCoro::Task<DeviceOpResult> readOpened(const DeviceTarget& target);
    QCoro::Task<DeviceOpResult> exchangeRead(const DeviceTarget& target);
    QCoro::Task<DeviceOpResult> exchangeWrite(const DeviceTarget& target, ByteImage image);
    // `base` describes the model for the write preview and the patch (null:
    // the target's model); `wanted`, when known, the settings `image` was
    // encoded from (otherwise they are decoded from it).
    QCoro::Task<DeviceOpResult> writeImage(DeviceTarget target, ByteImage image, WriteOptions options,
                                           std::shared_ptr<const VekDeviceDsp> base,
                                           std::shared_ptr<const VekDeviceDsp> wanted);

    // Shows what writing `image` over `device` changes; true when the user
    // wants it written.
    QCoro::Task<bool> confirmWrite(const DeviceTarget& target, const ByteImage& device, const ByteImage& image,
                                   const std::shared_ptr<const VekDeviceDsp>& base);
    QCoro::Task<DeviceOpResult> openWithPin(const DeviceTarget& target, ByteImage image);
    QCoro::Task<DeviceOpResult> keepBackup(const DeviceTarget& target, const ByteImage& device);
    std::optional<DeviceOpResult> refuseToStart(const DeviceTarget& target, const char* what);
    // Why `image` may not go to the target's device, or nothing.
    static std::optional<DeviceOpResult> refuseImage(const DeviceTarget& target, const ByteImage& image);
    void setState(DeviceOpState state);
    UsbProgressReport progressReport();

    UsbLink link_;
    std::shared_ptr<DevicePrompts> prompts_;
    std::shared_ptr<const ConfigBackup> backup_;
    bool running_ = false;
    DeviceOpState state_ = DeviceOpState::Idle;
};

}  // namespace vek
