#pragma once
// An asset store held in memory, for tests that feed loaders broken or
// hand-made files without touching the disk.

#include "core/assets/asset_store.h"

#include <map>
#include <optional>
#include <string>

namespace vek::testing {

class MemoryAssetStore : public AssetStore {
public:
    MemoryAssetStore& put(const std::string& path, std::string text)
    {
        files_[path] = std::move(text);
        return *this;
    }
    std::optional<std::string> readText(const std::string& path) const override
    {
        auto it = files_.find(path);
        if (it == files_.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> files_;
};

}  // namespace vek::testing
