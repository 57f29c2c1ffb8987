#pragma once
// Builds virtual NFC amplifiers and the relay programmer from the models'
// shipped descriptions (their default settings encoded into an image, as a
// new device leaves the factory), and the tags that carry them.

#include "platform/sim/emulated_nfc_tag.h"
#include "platform/sim/nfc_amplifier_device.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <memory>
#include <optional>
#include <vector>

namespace vek {
struct cfg_version;
}

namespace vek::sim {

// Where a unit of this layout keeps serial number, global password and
// barcode.
NfcIdentityPlaces identityPlacesOf(const cfg_version& layout);

// The places for model `modelId` from its description's layout; nothing
// when the description or its layout cannot be read.
std::optional<NfcIdentityPlaces> identityPlacesOfModel(const AssetStore& assets, const CustomDefaults& flavor,
                                                       int modelId);

// An NFC amplifier of model `modelId`, for the flavor's customer number. A
// relay-programmer model (type DSPKOVR) acts as one, naming itself in its
// answer to the identify request. Throws VirtualAmplifierError.
std::shared_ptr<NfcAmplifierDevice> makeVirtualNfcAmplifier(const AssetStore& assets, const CustomDefaults& flavor,
                                                            int modelId, const VirtualAmplifierIdentity& identity = {},
                                                            NfcClock clock = {});

// One device per model of the flavor's catalogue that is configured over
// NFC (types DSPNFC, MSPNFC and DSPKOVR). Models that cannot be built are
// logged and skipped.
std::vector<std::shared_ptr<NfcAmplifierDevice>> makeVirtualNfcAmplifiersForCatalogue(const AssetStore& assets,
                                                                                      const CustomDefaults& flavor);

// The tag of a device: ISO 15693 for the dual-interface chips of the
// amplifiers, unless another profile is asked for.
std::shared_ptr<EmulatedNfcTag> makeTagFor(std::shared_ptr<NfcAmplifierDevice> device,
                                           TagProfile profile = TagProfile::type5());

}  // namespace vek::sim
