#pragma once
// Where vekcfg finds its assets (the folder that holds "assets/"): the
// --assets option, else the VEK_ASSET_ROOT environment variable, else the
// installed layout beside the program (<program's folder>/../share/vekusb
// for a program in bin/), so that an installed or merely unpacked package
// works wherever it lies. The build tree gets the same layout (a link to the
// source tree's assets), so a freshly built vekcfg works too.

#include <filesystem>
#include <optional>
#include <string>

namespace vek::cli {

// The running program's own file: /proc/self/exe, else argv[0] made absolute.
std::filesystem::path executablePath(const char* argv0);

// The asset root to use. `beside` is where the installed assets lie relative
// to the program's folder. Throws UsageError, naming where it looked and the
// two ways to say where the assets are, when neither the option, the
// variable nor the installed layout gives one.
std::filesystem::path findAssetRoot(const std::optional<std::string>& option, const char* environment,
                                    const std::filesystem::path& executable, const std::filesystem::path& beside);

}  // namespace vek::cli
