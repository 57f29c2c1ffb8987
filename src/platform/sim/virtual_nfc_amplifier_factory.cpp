#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"

namespace vek::sim {
namespace {

constexpr const char* kTag = "nfc_sim";

bool configuredOverNfc(VekDeviceType type)
{
    return type == VekDeviceType::DSPNFC || type == VekDeviceType::MSPNFC || type == VekDeviceType::DSPKOVR;
}

std::vector<std::size_t> placesOf(const std::vector<int>& positions)
{
    std::vector<std::size_t> out;
    for (int at : positions)
        if (at >= 0)
            out.push_back(static_cast<std::size_t>(at));
    return out;
}

}  // namespace

NfcIdentityPlaces identityPlacesOf(const cfg_version& layout)
{
    NfcIdentityPlaces places;
    places.serial = placesOf(layout.serialNbr);
    places.globalPassword = placesOf(layout.pswGlobal);
    if (layout.barcode && layout.barcode->start >= 0 && layout.barcode->nbytes > 0) {
        places.barcodeStart = static_cast<std::size_t>(layout.barcode->start);
        places.barcodeBytes = static_cast<std::size_t>(layout.barcode->nbytes);
    }
    return places;
}

std::optional<NfcIdentityPlaces> identityPlacesOfModel(const AssetStore& assets, const CustomDefaults& flavor,
                                                       int modelId)
{
    try {
        const std::shared_ptr<VekDeviceDsp> description =
            VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(modelId), flavor);
        if (!description)
            return std::nullopt;
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
        return identityPlacesOf(layouts.getVersionFromName(description->cfgversion));
    } catch (const std::exception& e) {
        logError(std::string("[SIM] no identity places for model ") + std::to_string(modelId) + ": " + e.what(), kTag);
        return std::nullopt;
    }
}

std::shared_ptr<NfcAmplifierDevice> makeVirtualNfcAmplifier(const AssetStore& assets, const CustomDefaults& flavor,
                                                            int modelId, const VirtualAmplifierIdentity& identity,
                                                            NfcClock clock)
{
    NfcBytes image = virtualAmplifierImage(assets, flavor, modelId, identity);
    std::shared_ptr<VekDeviceDsp> description =
        VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(modelId), flavor);
    try {
        auto device = std::make_shared<NfcAmplifierDevice>(modelId, std::move(image), flavor.customerId,
                                                           NfcAmplifierDevice::kDefaultMemorySize, std::move(clock));
        if (description && description->type == VekDeviceType::DSPKOVR)
            device->actAsRelayProgrammer(modelId);
        if (auto places = identityPlacesOfModel(assets, flavor, modelId))
            device->setIdentityPlaces(std::move(*places));
        return device;
    } catch (const std::invalid_argument& e) {
        throw VirtualAmplifierError("model " + std::to_string(modelId) + ": " + e.what());
    }
}

std::vector<std::shared_ptr<NfcAmplifierDevice>> makeVirtualNfcAmplifiersForCatalogue(const AssetStore& assets,
                                                                                      const CustomDefaults& flavor)
{
    std::vector<std::shared_ptr<NfcAmplifierDevice>> out;
    const auto catalogue = VekDeviceCategoryList::getFromJsonAsset(assets, flavor.assetDevicesList);
    for (const auto& category : catalogue.categories)
        for (const auto& model : category.devices) {
            if (!model || !configuredOverNfc(model->type))
                continue;
            try {
                out.push_back(makeVirtualNfcAmplifier(assets, flavor, model->deviceId));
            } catch (const std::exception& e) {
                logError(std::string("[SIM] ") + e.what(), kTag);
            }
        }
    return out;
}

std::shared_ptr<EmulatedNfcTag> makeTagFor(std::shared_ptr<NfcAmplifierDevice> device, TagProfile profile)
{
    return std::make_shared<EmulatedNfcTag>(std::move(device), std::move(profile));
}

}  // namespace vek::sim
