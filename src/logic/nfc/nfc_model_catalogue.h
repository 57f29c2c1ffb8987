#pragma once
// The models an NFC operation talks to, from the flavor's assets: a model's
// own description with its image layout and the channel plans (what a write
// checks an image against), and the names of other models (to tell the user
// which device is on the reader). Reads files: call from a worker thread.

#include "core/flavor/custom_defaults.h"
#include "core/nfc/nfc_frame_layout.h"
#include "logic/device/device_operations.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vek {

class AssetStore;

// A model cannot be used: no readable description, an unknown layout.
class NfcModelError : public std::runtime_error {
public:
    explicit NfcModelError(const std::string& what) : std::runtime_error(what) {}
};

// One model, ready for an operation.
struct NfcModel {
    DeviceTarget target;  // id, name, layout, description, channel plans

    // What follows the header of the model's configuration frame: the image
    // and its CRC.
    int payloadLenght() const { return static_cast<int>(target.layout.imageSize()) + 2; }
    // The whole configuration frame.
    std::size_t frameSize() const { return nfc_frame::kHeaderSize + static_cast<std::size_t>(payloadLenght()); }
};

class NfcModelCatalogue {
public:
    NfcModelCatalogue(std::shared_ptr<const AssetStore> assets, CustomDefaults flavor);

    // Throws NfcModelError.
    NfcModel load(int modelId) const;

    // The name of model `modelId` (its description's), or nothing when the
    // model has no readable description.
    std::optional<std::string> nameOf(int modelId) const;

    const CustomDefaults& flavor() const { return flavor_; }

private:
    std::shared_ptr<const AssetStore> assets_;
    CustomDefaults flavor_;
};

}  // namespace vek
