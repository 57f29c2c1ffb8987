#pragma once
// Read-only access to the files shipped with the application (catalogues,
// descriptions, layouts, plans). The application reads them from its compiled
// resources; tests and the command-line tool read the source tree.

#include <filesystem>
#include <optional>
#include <string>

namespace vek {

class AssetStore {
public:
    virtual ~AssetStore() = default;
    // The whole asset at `path` (for example "assets/configs/channel_plans.json"),
    // or nothing when it does not exist or cannot be read.
    virtual std::optional<std::string> readText(const std::string& path) const = 0;
};

// Assets below a folder of the file system: `root` / path.
class DirectoryAssetStore : public AssetStore {
public:
    explicit DirectoryAssetStore(std::filesystem::path root);
    std::optional<std::string> readText(const std::string& path) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace vek
