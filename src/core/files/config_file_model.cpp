#include "core/files/config_file_model.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/models/image_identity.h"
#include "core/models/vek_device_dsp.h"

namespace vek {

std::vector<std::shared_ptr<VekDevice>> modelsOfConfigFile(const ByteImage& image, const AssetStore& assets,
                                                           const CustomDefaults& flavor)
{
    std::vector<std::shared_ptr<VekDevice>> found;
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(assets);
    const VekDeviceCategoryList catalogue = VekDeviceCategoryList::getFromJsonAsset(assets, flavor.assetDevicesList);
    for (const VekDeviceCategory& category : catalogue.categories) {
        for (const auto& record : category.devices) {
            if (!record)
                continue;
            try {
                const auto description =
                    VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(record->deviceId), flavor);
                if (!description)
                    continue;
                const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
                if (layout.name != description->cfgversion)
                    continue;
                if (!imageMismatch(image, layout, record->deviceId))
                    found.push_back(record);
            } catch (const std::exception& e) {
                logWarning("model " + std::to_string(record->deviceId) + " not considered for the file: " + e.what(),
                           "config_file");
            }
        }
    }
    return found;
}

}  // namespace vek
