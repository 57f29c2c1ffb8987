#pragma once
// The USB side of vekcfg: one VekUsb over libusb or, with --simulate, over a
// simulated bus with a virtual amplifier for every model of the flavor's USB
// category. Simulated state lives only as long as the process; --sim-image
// FILE gives the addressed model's amplifier the image in FILE (when the file
// exists) and stores in FILE what a write leaves on that amplifier.

#include "cli_command.h"

#include "layouts/cfg_versions.h"
#include "models/vek_device_dsp.h"
#include "usb/usb_utils.h"

#include <memory>
#include <optional>
#include <string>

namespace vek::sim {
class SimulatedUsbBus;
}

namespace vek::cli {

// A model of the registry with what the exchange and the password check need.
struct UsbModel {
    VekDeviceUsb record;
    std::shared_ptr<VekDeviceDsp> description;
    cfg_version layout;
};

class UsbCliSession {
public:
    // `modelId` is the model the command addresses (for --sim-image and
    // --sim-fault), if any; a fault strikes from exchange `faultFromExchange`
    // of the command on (a write's own exchange follows its password read).
    UsbCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId, int faultFromExchange = 0);
    ~UsbCliSession();

    VekUsb& usb() { return *usb_; }

    // The registry model with this id, attached; UsageError otherwise.
    UsbModel attachedModel(int modelId);

    // Reads the device's configuration image (exactly the layout's length).
    ByteImage readImage(const UsbModel& model);
    // Writes an image; UsageError unless the device confirmed every transfer.
    void writeImage(const UsbModel& model, const ByteImage& image);
    // Refuses unless the device is unprotected or `pin` is its user or global password.
    void checkPin(const UsbModel& model, const ByteImage& deviceImage, const std::optional<std::string>& pin);

    // With --sim-image: stores the simulated amplifier's image in the file
    // when a write changed it.
    void saveSimulatedImage();

private:
    [[noreturn]] void failExchange(const UsbModel& model, const std::string& what, const std::string& errorName,
                                   const std::string& detail);

    CliContext& ctx_;
    std::shared_ptr<sim::SimulatedUsbBus> simBus_;
    std::optional<std::string> simImagePath_;
    std::optional<int> simModelId_;
    std::unique_ptr<VekUsb> usb_;
};

// Whole-file reads and atomic writes (temporary file, then rename).
ByteImage readImageFile(const std::string& path);
void writeImageFileAtomically(const std::string& path, const ByteImage& bytes);

// What to tell a user whose system refuses access to the amplifier.
std::string noPermissionAdvice();

}  // namespace vek::cli
