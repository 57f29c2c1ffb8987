#pragma once
// Shared set-up of the image codec tests: the shipped layouts, channel plans
// and model descriptions, loaded once with their log lines kept off the
// console.

#include "../test_support.h"
#include "core/json/json_helper.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::testing {

struct CodecAssets {
    std::shared_ptr<const Channel_Plans> plans;
    CFG_versions layouts;

    static const CodecAssets& get()
    {
        static const CodecAssets assets = [] {
            LogCapture quiet;
            return CodecAssets{std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(sourceAssets())),
                               CFG_versions::getFromJsonAsset(sourceAssets())};
        }();
        return assets;
    }

    // The shipped layout of that name (the test fails loudly when it is missing).
    const cfg_version& layout(const std::string& name) const
    {
        for (const auto& v : layouts.versions)
            if (v.name == name)
                return v;
        throw std::runtime_error("no shipped layout " + name);
    }
    const Plan& plan(int i) const { return plans->plans.at(static_cast<std::size_t>(i)); }
};

// "vek/101" -> the description in assets/configs/devs/vek/101.json.
inline VekDeviceDsp loadModel(const std::string& folderAndId)
{
    LogCapture quiet;
    return VekDeviceDsp::fromJson(
        JsonHelper::getJsonFromAssets(sourceAssets(), "assets/configs/devs/" + folderAndId + ".json"));
}

// Every shipped description of both flavors that can be loaded as an amplifier.
inline std::vector<std::string> shippedModels()
{
    std::vector<std::string> models;
    for (const char* folder : {"vek", "dummy"}) {
        const auto dir = std::filesystem::path(VEK_SOURCE_DIR) / "assets/configs/devs" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".json")
                continue;
            const std::string id = std::string(folder) + "/" + entry.path().stem().string();
            LogCapture quiet;
            const Json j = JsonHelper::getJsonFromAssets(sourceAssets(), "assets/configs/devs/" + id + ".json");
            if (j.value("type", std::string()) != "Filter")
                models.push_back(id);
        }
    }
    std::sort(models.begin(), models.end());
    return models;
}

// Image position of a field of element k of a repeated group.
inline std::size_t at(int position, int k = 0, int nbytes = 0)
{
    return static_cast<std::size_t>(position + k * nbytes);
}

// A copy with its own shift-flag records (a plain copy shares them).
inline VekDeviceDsp deepCopy(const VekDeviceDsp& d)
{
    VekDeviceDsp copy = d;
    for (Slot& s : copy.slots)
        if (s.flags)
            s.flags = std::make_shared<Flags>(*s.flags);
    return copy;
}

// Encodes quietly.
inline ByteImage encodeQuietly(VekDeviceDsp& d, const cfg_version& layout, const Plan& plan)
{
    LogCapture quiet;
    return d.fromDeviceToBuffer(layout, plan);
}

inline void decodeQuietly(VekDeviceDsp& d, const ByteImage& image, const cfg_version& layout, const Plan& plan)
{
    LogCapture quiet;
    d.fromBufferToDevice(&image, layout, plan);
}

}  // namespace vek::testing
