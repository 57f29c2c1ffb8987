#pragma once
// Builds virtual amplifiers: from a model's shipped description (its default
// settings encoded into an image, as a new device leaves the factory) or from
// a raw configuration image.

#include "platform/sim/amplifier_device.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {
class AssetStore;
struct CustomDefaults;
}  // namespace vek

namespace vek::sim {

// The model cannot be built: no description, an unknown layout, or an
// encoded image that is not 577 bytes.
class VirtualAmplifierError : public std::runtime_error {
public:
    explicit VirtualAmplifierError(const std::string& what) : std::runtime_error(what) {}
};

// The identity a new virtual amplifier gets. Unset releases come from the
// description, raised to at least 10 and, for new-library models, above the
// library's minimum firmware.
struct VirtualAmplifierIdentity {
    std::optional<int> serial;  // default 1000 + model id
    std::optional<int> hardwareRelease;
    std::optional<int> firmwareRelease;
    int userPassword = 0;               // 0: unprotected
    std::optional<int> globalPassword;  // default: the description's
};

// The configuration image of a new amplifier of model `modelId`: the model's
// shipped defaults with this identity, encoded with the model's layout and
// channel plan. Throws VirtualAmplifierError.
UsbBytes virtualAmplifierImage(const AssetStore& assets, const CustomDefaults& flavor, int modelId,
                               const VirtualAmplifierIdentity& identity = {});

// An amplifier of model `productId` holding `image` (exactly 577 bytes).
std::shared_ptr<AmplifierDevice> makeVirtualAmplifier(int productId, UsbBytes image);

// An amplifier of model `modelId` holding the model's shipped defaults,
// encoded with the model's layout and channel plan.
std::shared_ptr<AmplifierDevice> makeVirtualAmplifier(const AssetStore& assets, const CustomDefaults& flavor,
                                                      int modelId, const VirtualAmplifierIdentity& identity = {});

// The simulated amplifier set, the same for the application's --simulate,
// vekcfg's --simulate and the tests: one amplifier per model of the
// catalogue's USB categories (the models the USB registry would hold), each
// holding its model's defaults with serial 1000 + model id. Model 101 is
// protected by user PIN 123; every global password is the description's
// (0: none). Models that cannot be built are logged and skipped.
inline constexpr int kProtectedSimulatedModel = 101;
inline constexpr int kProtectedSimulatedPin = 123;

// The identity the simulated set gives model `modelId`.
VirtualAmplifierIdentity simulatedIdentity(int modelId);

std::vector<std::shared_ptr<AmplifierDevice>> makeVirtualAmplifiersForCatalogue(const AssetStore& assets,
                                                                                const CustomDefaults& flavor);

}  // namespace vek::sim
