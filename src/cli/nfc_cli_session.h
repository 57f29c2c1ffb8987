#pragma once
// The NFC side of vekcfg: the NFC device operations of the logic layer (the
// application's READ, WRITE and PIN change, with its PIN rule, identity,
// backup and confirmation) over the PC/SC tag
// service or, with --simulate, over a simulated reader holding a virtual NFC
// amplifier of the addressed model. --sim-image FILE gives that amplifier
// the image in FILE (when the file exists) and stores in FILE what a write
// leaves on it; --sim-fault KIND makes the device, its tag or the reader
// misbehave.
//
// A command waits --wait seconds (30 by default) for a device to be put on
// the reader; once the device is there, the machine's own time limits
// bound every exchange.

#include "cli/cli_command.h"

#include "logic/device/unit_locks.h"
#include "logic/device_manager/nfc_device_operations.h"
#include "logic/nfc/nfc_model_catalogue.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace vek::sim {
class NfcAmplifierDevice;
class SimulatedNfcReaders;
struct NfcFaultSetting;
}  // namespace vek::sim

namespace vek::cli {

class WatchedTagService;

// A model of the flavor's catalogue that is configured over NFC.
struct NfcCliModel {
    NfcModel model;
    VekDeviceType type = VekDeviceType::DSPNFC;

    int id() const { return model.target.modelId; }
    std::string who() const { return model.target.modelName + " (" + std::to_string(id()) + ")"; }
    const VekDeviceDsp& description() const { return *model.target.model; }
};

class NfcCliSession {
public:
    // `modelId` is the model the command addresses (the simulated device),
    // if any. A --sim-fault that removes the tag strikes at tag command
    // `removalCommand` (a write reads the unit first).
    NfcCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId, int removalCommand = 20);
    ~NfcCliSession();

    // The readers connected now, or why NFC cannot be used.
    NfcAvailability availability();

    // The catalogue's model `modelId`: UsageError when it is not configured
    // over NFC or cannot be used.
    NfcCliModel nfcModel(int modelId) const;

    enum class Operation { Read, Write, ChangePin };
    // Runs `operation` on `model` (a write of `image`, the settings to
    // write) until it ends. DeviceFailure when no device came onto the
    // reader in time.
    NfcOpResult run(const NfcCliModel& model, Operation operation, ByteImage image = {});

    // The exception that tells how `operation` ended when it did not
    // succeed: with the exit code of its kind (exit_codes.h).
    [[noreturn]] void fail(const NfcCliModel& model, Operation operation, const NfcOpResult& result) const;

    // With --simulate --sim-image: stores the simulated amplifier's image in
    // the file.
    void saveSimulatedImage() const;

    // The PINs given with --pin and --new-pin.
    const std::optional<int>& pin() const { return pin_; }
    const std::optional<int>& newPin() const { return newPin_; }

private:
    void presentSimulatedDevice(int modelId, const sim::NfcFaultSetting& faults);

    CliContext& ctx_;
    std::shared_ptr<const AssetStore> assets_;
    std::chrono::seconds tagWait_{30};
    bool pinGiven_ = false;
    std::optional<int> pin_;
    std::optional<int> newPin_;
    std::shared_ptr<sim::SimulatedNfcReaders> readers_;
    std::shared_ptr<sim::NfcAmplifierDevice> simDevice_;
    std::optional<std::string> simImagePath_;
    std::unique_ptr<UnitLock> simImageLock_;
    std::shared_ptr<WatchedTagService> service_;
    std::unique_ptr<NfcDeviceOperations> operations_;
};

}  // namespace vek::cli
