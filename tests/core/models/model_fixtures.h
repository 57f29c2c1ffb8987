#pragma once
// Small helpers shared by the device record tests.

#include "../memory_asset_store.h"
#include "../test_support.h"
#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"

#include <string>
#include <vector>

namespace vek::testing {

// The fixture description of model 1010 as stored in the usb flavor folder.
inline Json fixtureDescription()
{
    return Json::parse(readFixture("models/assets/configs/devs/vek/1010.json"));
}

inline std::vector<std::string> keysOf(const Json& obj)
{
    std::vector<std::string> keys;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The fixture asset tree of the record tests, laid out like the shipped assets
// ("assets/configs/devs/vek/1010.json").
inline const DirectoryAssetStore& modelAssets()
{
    static const DirectoryAssetStore store{std::filesystem::path(VEK_FIXTURES_DIR) / "models"};
    return store;
}

}  // namespace vek::testing
