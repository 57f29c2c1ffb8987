#pragma once
// The device manager's three exchanges with a USB amplifier:
//   read            - read the device's image, check its PIN, show it;
//   write           - encode the shown description, check the device's PIN,
//                     write the image, show what was written;
//   change password - read the device's image, check its PIN, write it back
//                     with only the user password changed.
// One flow runs at a time. Every outcome is told to the user with a toast;
// nothing is written behind a wrong or missing PIN, and a failed exchange
// never counts as done. The exchange itself runs off the user-interface
// thread; its progress is reported through progressChanged().

#include "models/device_records.h"
#include "screens/device_manager/usb_link.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vek {
class ConfigBackup;
}

namespace vek::ui {

class DeviceManagerPrompts;

// What a flow works on: the catalogue record the screen was opened for, the
// description on screen and the tables it was loaded with.
struct UsbFlowTarget {
    std::shared_ptr<const VekDevice> record;
    std::shared_ptr<VekDeviceDsp> description;
    std::shared_ptr<const CFG_versions> layouts;
    std::shared_ptr<const Channel_Plans> plans;
};

enum class UsbFlowResult {
    Done,
    Busy,            // another flow is running
    NoDescription,   // nothing shown yet
    NotConnected,    // the model is not on the bus
    ExchangeFailed,  // the exchange could not run or a transfer failed
    NoImage,         // the device sent nothing
    ShortImage,      // the device sent less than an image
    WrongPassword,   // wrong PIN, or the PIN entry was left
    Cancelled,       // the new PIN was not given
    EncodeFailed,    // the description cannot be turned into an image
};

class UsbFlows : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "device_manager";

    // Hands an image read from (or written to) a model's device to the state
    // machine, which shows it (LoadDeviceUSB).
    using ImageSink = std::function<void(int deviceId, ByteImage image)>;

    UsbFlows(UsbLink link, std::shared_ptr<DeviceManagerPrompts> prompts, ImageSink loadImage,
             QObject* parent = nullptr);

    QCoro::Task<UsbFlowResult> read(UsbFlowTarget target);
    QCoro::Task<UsbFlowResult> write(UsbFlowTarget target);
    QCoro::Task<UsbFlowResult> changePassword(UsbFlowTarget target);

    bool running() const { return running_; }

    // Where WRITE and PSW keep the device's image before overwriting it
    // (null: no backup is kept).
    void setBackup(std::shared_ptr<const ConfigBackup> backup) { backup_ = std::move(backup); }

signals:
    void runningChanged(bool running);
    // An exchange with the device started (`title`: what is being done) or
    // made progress: `step` as the exchange names it, the packet (from 0)
    // and the packet count for packet steps, -1 and 0 otherwise.
    void exchangeStarted(const QString& title);
    void progressChanged(const QString& step, int packet, int packetCount);
    void exchangeFinished();

private:
    struct Received;
    class RunningScope;

    // The device's image, or the reason there is none (already told the user).
    QCoro::Task<Received> readDeviceImage(const UsbFlowTarget& target, const cfg_version& layout);
    // Writes `image`; false (told the user) when the device may not hold it.
    QCoro::Task<bool> writeDeviceImage(const UsbFlowTarget& target, const cfg_version& layout, ByteImage image);
    // Keeps the device's image as a backup before it is overwritten; false
    // (nothing may be written) when none was kept and the user chose not to go on.
    QCoro::Task<bool> backUp(const UsbFlowTarget& target, const cfg_version& layout, const ByteImage& image);
    // True when the device is unprotected or the user typed its user or global PIN.
    QCoro::Task<bool> passwordAccepted(const VekDeviceDsp& description, const cfg_version& layout,
                                       const ByteImage& image);
    std::optional<UsbFlowResult> refuseToStart(const UsbFlowTarget& target, const char* flow);
    UsbProgressReport progressReport();
    void fail(const QString& message);
    void succeed();

    UsbLink link_;
    std::shared_ptr<DeviceManagerPrompts> prompts_;
    ImageSink loadImage_;
    std::shared_ptr<const ConfigBackup> backup_;
    bool running_ = false;
};

// The channel plan a description is shown and encoded with: the one its
// extras choose, or the first.
const Plan& planOf(const VekDeviceDsp& description, const Channel_Plans& plans);

// A freshly encoded image keeps the identity of the device it goes to: the
// device's hardware and firmware releases, passwords, serial number and
// barcode are taken from `device` (its current image). Positions outside
// either image are left alone.
void keepDeviceIdentity(ByteImage& image, const ByteImage& device, const cfg_version& layout);

}  // namespace vek::ui
