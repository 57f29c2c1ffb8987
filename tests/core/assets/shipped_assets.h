#pragma once
// The assets shipped with the application, loaded once from the source tree
// for the asset guard tests: both flavors' catalogues, every description a
// catalogue names, the layout table and the channel plans.

#include "../test_support.h"
#include "core/flavor/custom_defaults.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::testing {

struct ShippedModel {
    const CustomDefaults* flavor = nullptr;
    std::string category;
    VekDevice entry;                    // as the catalogue lists it
    std::string file;                   // "assets/configs/devs/vek/101.json"
    std::shared_ptr<VekDeviceDsp> dsp;  // null for catalogue-only kinds or a failed load
    std::string loadError;              // why the description did not load, if it did not

    std::string where() const { return file + " (" + flavor->appFlavor + " catalogue, " + category + ")"; }
};

struct ShippedAssets {
    Channel_Plans plans;
    CFG_versions layouts;
    std::vector<ShippedModel> models;
    std::vector<std::string> loadErrors;  // catalogues or tables that did not load

    // The layout with exactly this name (no fallback to the first one).
    const cfg_version* layoutNamed(const std::string& name) const
    {
        for (const auto& v : layouts.versions)
            if (v.name == name)
                return &v;
        return nullptr;
    }
};

inline const std::vector<const CustomDefaults*>& shippedFlavors()
{
    static const std::vector<const CustomDefaults*> flavors = {&VekUsbDefaults(), &DummyDefaults()};
    return flavors;
}

inline ShippedAssets loadShippedAssets()
{
    LogCapture quiet;  // the loaders log every file they read
    ShippedAssets a;
    const AssetStore& assets = sourceAssets();
    try {
        a.plans = Channel_Plans::getFromJsonAsset(assets);
    } catch (const std::exception& e) {
        a.loadErrors.push_back(e.what());
    }
    try {
        a.layouts = CFG_versions::getFromJsonAsset(assets);
    } catch (const std::exception& e) {
        a.loadErrors.push_back(e.what());
    }
    for (const CustomDefaults* flavor : shippedFlavors()) {
        VekDeviceCategoryList catalogue;
        try {
            catalogue = VekDeviceCategoryList::getFromJsonAsset(assets, flavor->assetDevicesList);
        } catch (const std::exception& e) {
            a.loadErrors.push_back(e.what());
            continue;
        }
        for (const auto& category : catalogue.categories) {
            for (const auto& device : category.devices) {
                ShippedModel m;
                m.flavor = flavor;
                m.category = category.name;
                m.entry = VekDevice(device->name, device->deviceId, device->type);
                const std::string path = VekDevice::descriptionPath(device->deviceId);
                m.file = VekDevice::flavoredPath(path, flavor->assetDevicesFolder);
                try {
                    m.dsp = VekDevice::getFromJsonAsset(assets, path, *flavor);
                } catch (const std::exception& e) {
                    m.loadError = e.what();
                }
                a.models.push_back(std::move(m));
            }
        }
    }
    return a;
}

inline const ShippedAssets& shippedAssets()
{
    static const ShippedAssets assets = loadShippedAssets();
    return assets;
}

}  // namespace vek::testing
