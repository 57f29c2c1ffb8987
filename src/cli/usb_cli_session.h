#pragma once
// The USB side of vekcfg: one VekUsb over libusb or, with --simulate, over a
// simulated bus with the simulated amplifier set (the same as the
// application's --simulate: model 101 protected by PIN 123). Simulated state
// lives only as long as the process; --sim-image FILE gives the addressed
// model's amplifier the image in FILE (when the file exists) and stores in
// FILE what a write leaves on that amplifier.
//
// Reads and writes run the device operations of the logic layer, the same
// as the application's READ and WRITE: the PIN rule, the identity kept on a
// write and the backup before it.

#include "cli/cli_command.h"

#include "core/usb/usb_utils.h"
#include "logic/device/device_operations.h"
#include "logic/device/unit_locks.h"
#include "logic/models/device_records.h"

#include <memory>
#include <optional>
#include <string>

namespace vek::sim {
class SimulatedUsbBus;
}

namespace vek::cli {

// A model of the registry with what the operations need: its layout, its
// own description and the channel plans (a write checks an image's values
// against the model's limits).
struct UsbModel {
    VekDeviceUsb record;
    cfg_version layout;
    std::shared_ptr<const VekDeviceDsp> description;
    std::shared_ptr<const Channel_Plans> plans;

    DeviceTarget target() const { return DeviceTarget{record.pid, record.name, layout, description, plans}; }
    std::string who() const { return record.name + " (" + std::to_string(record.pid) + ")"; }
};

class UsbCliSession {
public:
    // `modelId` is the model the command addresses (for --sim-image and
    // --sim-fault), if any; a fault strikes from exchange `faultFromExchange`
    // of the command on (a write's own exchange follows its PIN read).
    UsbCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId, int faultFromExchange = 0);
    ~UsbCliSession();

    VekUsb& usb() { return *usb_; }

    // The registry model with this id, attached: UsageError when it is no
    // USB model, DeviceFailure when it is not on the bus.
    UsbModel attachedModel(int modelId);

    // The device operations over this session's bus, answering the PIN
    // question with --pin and keeping backups in the application's folder.
    DeviceOperations& operations() { return *operations_; }
    // The outcome of an operation, or the exception that tells it, with the
    // exit code of its error kind (exit_codes.h).
    void check(const UsbModel& model, const DeviceOpResult& result, DeviceOpKind operation) const;

    // With --sim-image: stores the simulated amplifier's image in the file
    // when a write changed it.
    void saveSimulatedImage();

private:
    CliContext& ctx_;
    bool pinGiven_ = false;
    std::shared_ptr<sim::SimulatedUsbBus> simBus_;
    std::optional<std::string> simImagePath_;
    std::unique_ptr<UnitLock> simImageLock_;
    std::optional<int> simModelId_;
    std::shared_ptr<VekUsb> usb_;
    std::unique_ptr<DeviceOperations> operations_;
};

// What to tell a user whose system refuses access to the amplifier.
std::string noPermissionAdvice();

// A PIN option (--pin, --new-pin): a whole number from 0 to 999, or "-" to
// read it from a line of standard input (so that it shows in no process
// list). The message of a malformed PIN never repeats it.
std::optional<int> pinOption(const CliArgs& args, const std::string& name = "--pin");

}  // namespace vek::cli
