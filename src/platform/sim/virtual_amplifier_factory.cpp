#include "platform/sim/virtual_amplifier_factory.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/factory_image.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <algorithm>

namespace vek::sim {
namespace {

constexpr const char* kTag = "usb_sim";
constexpr int kMinimumRelease = 10;

}  // namespace

std::shared_ptr<AmplifierDevice> makeVirtualAmplifier(int productId, UsbBytes image)
{
    try {
        return std::make_shared<AmplifierDevice>(productId, std::move(image));
    } catch (const std::invalid_argument& e) {
        throw VirtualAmplifierError("model " + std::to_string(productId) + ": " + e.what());
    }
}

UsbBytes virtualAmplifierImage(const AssetStore& assets, const CustomDefaults& flavor, int modelId,
                               const VirtualAmplifierIdentity& identity)
{
    const std::string path = VekDevice::descriptionPath(modelId);
    std::shared_ptr<VekDeviceDsp> dsp;
    try {
        dsp = VekDevice::getFromJsonAsset(assets, path, flavor);
    } catch (const std::exception& e) {
        throw VirtualAmplifierError("model " + std::to_string(modelId) + ": " + e.what());
    }
    if (!dsp)
        throw VirtualAmplifierError("model " + std::to_string(modelId) + " has no description");

    Info& info = dsp->info;
    info.serial = identity.serial.value_or(1000 + modelId);
    info.hw = identity.hardwareRelease.value_or(std::max(info.hw, kMinimumRelease));
    int fw = std::max(info.fw, kMinimumRelease);
    if (dsp->newLib.support)
        fw = std::max(fw, dsp->newLib.fwmin + 1);
    info.fw = identity.firmwareRelease.value_or(fw);
    info.psw_usr = identity.userPassword;
    if (identity.globalPassword)
        info.psw_gbl = *identity.globalPassword;

    try {
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
        const cfg_version& layout = layouts.getVersionFromName(dsp->cfgversion);
        const auto plans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(assets));
        // A unit as it leaves the factory: its settings, and bytes of its own
        // wherever the codec does not look.
        const ByteImage image = factoryImage(*dsp, layout, plans, static_cast<std::uint32_t>(modelId));
        return UsbBytes(image.begin(), image.end());
    } catch (const std::exception& e) {
        throw VirtualAmplifierError("model " + std::to_string(modelId) + " cannot be encoded: " + e.what());
    }
}

std::shared_ptr<AmplifierDevice> makeVirtualAmplifier(const AssetStore& assets, const CustomDefaults& flavor,
                                                      int modelId, const VirtualAmplifierIdentity& identity)
{
    UsbBytes image = virtualAmplifierImage(assets, flavor, modelId, identity);
    if (image.size() != AmplifierDevice::kImageSize)
        throw VirtualAmplifierError("model " + std::to_string(modelId) + " encodes to " + std::to_string(image.size()) +
                                    " bytes, not " + std::to_string(AmplifierDevice::kImageSize));
    return std::make_shared<AmplifierDevice>(modelId, std::move(image));
}

VirtualAmplifierIdentity simulatedIdentity(int modelId)
{
    VirtualAmplifierIdentity identity;
    if (modelId == kProtectedSimulatedModel)
        identity.userPassword = kProtectedSimulatedPin;
    return identity;
}

std::vector<std::shared_ptr<AmplifierDevice>> makeVirtualAmplifiersForCatalogue(const AssetStore& assets,
                                                                                const CustomDefaults& flavor)
{
    const auto catalogue = VekDeviceCategoryList::getFromJsonAsset(assets, flavor.assetDevicesList);
    // The registry keeps the models of the last USB category; simulate those.
    const VekDeviceCategory* usbCategory = nullptr;
    for (const auto& category : catalogue.categories)
        if (category.name.find("USB") != std::string::npos && category.name.find("NO NFC") == std::string::npos)
            usbCategory = &category;
    std::vector<std::shared_ptr<AmplifierDevice>> out;
    if (!usbCategory)
        return out;
    for (const auto& model : usbCategory->devices) {
        if (!model)
            continue;
        try {
            out.push_back(makeVirtualAmplifier(assets, flavor, model->deviceId, simulatedIdentity(model->deviceId)));
        } catch (const VirtualAmplifierError& e) {
            logError(std::string("[SIM] ") + e.what(), kTag);
        }
    }
    return out;
}

}  // namespace vek::sim
