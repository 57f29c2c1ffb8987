#include "sim/virtual_nfc_amplifier_factory.h"

#include "assets/asset_store.h"
#include "flavor/custom_defaults.h"
#include "log/debug_console.h"
#include "models/vek_device.h"
#include "models/vek_device_dsp.h"

namespace vek::sim {
namespace {

constexpr const char* kTag = "nfc_sim";

bool configuredOverNfc(VekDeviceType type)
{
    return type == VekDeviceType::DSPNFC || type == VekDeviceType::MSPNFC || type == VekDeviceType::DSPKOVR;
}

}  // namespace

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
