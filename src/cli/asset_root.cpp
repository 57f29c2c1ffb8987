#include "cli/asset_root.h"

#include "cli/cli_command.h"

#include <system_error>

namespace vek::cli {

std::filesystem::path executablePath(const char* argv0)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty())
        return self;
    if (argv0 == nullptr || *argv0 == '\0')
        return {};
    return std::filesystem::absolute(argv0, error);
}

std::filesystem::path findAssetRoot(const std::optional<std::string>& option, const char* environment,
                                    const std::filesystem::path& executable, const std::filesystem::path& beside)
{
    if (option)
        return *option;
    if (environment != nullptr && *environment != '\0')
        return environment;
    std::error_code error;
    const std::filesystem::path installed = (executable.parent_path() / beside).lexically_normal();
    if (!executable.empty() && std::filesystem::is_directory(installed / "assets", error))
        return installed;
    throw UsageError("the assets were not found in " + (installed / "assets").string() +
                     "; name their folder (the one holding assets/) with --assets DIR or VEK_ASSET_ROOT");
}

}  // namespace vek::cli
