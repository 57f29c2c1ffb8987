#pragma once
// Shared helpers for the core tests: the source tree's assets and fixtures.

#include "core/assets/asset_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vek::testing {

inline const DirectoryAssetStore& sourceAssets()
{
    static const DirectoryAssetStore store{std::filesystem::path(VEK_SOURCE_DIR)};
    return store;
}

inline const DirectoryAssetStore& fixtureAssets()
{
    static const DirectoryAssetStore store{std::filesystem::path(VEK_FIXTURES_DIR)};
    return store;
}

inline std::string readFixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(VEK_FIXTURES_DIR) / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace vek::testing
