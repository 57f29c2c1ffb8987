#include "logic/nfc/nfc_model_catalogue.h"

#include "core/assets/asset_store.h"
#include "core/models/model_label.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"

namespace vek {

NfcModelCatalogue::NfcModelCatalogue(std::shared_ptr<const AssetStore> assets, CustomDefaults flavor)
    : assets_(std::move(assets)), flavor_(std::move(flavor))
{
    if (!assets_)
        throw std::invalid_argument("the NFC model catalogue needs the assets");
}

NfcModel NfcModelCatalogue::load(int modelId) const
{
    std::shared_ptr<VekDeviceDsp> description;
    try {
        description = VekDevice::getFromJsonAsset(*assets_, VekDevice::descriptionPath(modelId), flavor_);
    } catch (const std::exception& e) {
        throw NfcModelError("model " + std::to_string(modelId) + " has no usable description: " + e.what());
    }
    if (!description)
        throw NfcModelError("model " + std::to_string(modelId) + " has no description in the " + flavor_.appFlavor +
                            " assets");
    try {
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(*assets_);
        const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
        if (layout.name != description->cfgversion)
            throw NfcModelError(modelLabel(description->name, modelId) +
                                " names an unknown image layout: " + description->cfgversion);
        auto plans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(*assets_));
        const std::string name = description->name;
        return NfcModel{DeviceTarget{modelId, name, layout, std::move(description), std::move(plans)}};
    } catch (const NfcModelError&) {
        throw;
    } catch (const std::exception& e) {
        throw NfcModelError("the tables for " + modelLabel(description->name, modelId) +
                            " cannot be read: " + e.what());
    }
}

std::optional<std::string> NfcModelCatalogue::nameOf(int modelId) const
{
    try {
        const auto description = VekDevice::getFromJsonAsset(*assets_, VekDevice::descriptionPath(modelId), flavor_);
        if (description)
            return description->name;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace vek
