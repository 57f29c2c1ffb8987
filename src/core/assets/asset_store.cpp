#include "core/assets/asset_store.h"

#include <fstream>
#include <sstream>

namespace vek {

DirectoryAssetStore::DirectoryAssetStore(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::string> DirectoryAssetStore::readText(const std::string& path) const
{
    // Asset paths are relative names chosen by the program; refuse anything that
    // would climb out of the asset folder.
    const std::filesystem::path rel(path);
    if (rel.is_absolute())
        return std::nullopt;
    for (const auto& part : rel)
        if (part == "..")
            return std::nullopt;
    std::ifstream in(root_ / rel, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

}  // namespace vek
