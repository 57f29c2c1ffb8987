#include "fuzz_support.h"

#include <algorithm>

namespace vek::fuzz {

const DirectoryAssetStore& sourceAssets()
{
    static const DirectoryAssetStore store{std::filesystem::path(VEK_SOURCE_DIR)};
    return store;
}

VekDeviceDsp ownCopy(const VekDeviceDsp& d)
{
    VekDeviceDsp copy = d;
    for (Slot& s : copy.slotBank())
        if (s.flags)
            s.flags = std::make_shared<Flags>(*s.flags);
    return copy;
}

std::set<std::size_t> thresholdPositions(const cfg_version& layout)
{
    std::set<std::size_t> at;
    const auto add = [&](const std::optional<int>& position, long long offset) {
        if (position && *position + offset >= 0)
            at.insert(static_cast<std::size_t>(*position + offset));
    };
    for (int k = 0; k < layout.inputs.nelements.value_or(0); ++k)
        add(layout.inputs.thres, static_cast<long long>(k) * layout.inputs.nbytes.value_or(0));
    add(layout.bifm.thres, 0);
    if (layout.aux)
        add(layout.aux->thres, 0);
    if (layout.dab)
        add(layout.dab->thres, 0);
    add(layout.gthres, 0);
    return at;
}

const ShippedModel* ShippedTables::modelWithId(int deviceId) const
{
    const ShippedModel* any = nullptr;
    for (const ShippedModel& m : models) {
        if (m.description.deviceId != deviceId)
            continue;
        if (m.key.rfind("vek/", 0) == 0)
            return &m;
        if (!any)
            any = &m;
    }
    return any;
}

const ShippedTables& ShippedTables::get()
{
    static const ShippedTables tables = [] {
        silenceLog();
        ShippedTables t;
        t.plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(sourceAssets()));
        t.layouts = CFG_versions::getFromJsonAsset(sourceAssets());
        for (const char* folder : {"vek", "dummy"}) {
            const auto dir = std::filesystem::path(VEK_SOURCE_DIR) / "assets/configs/devs" / folder;
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                if (entry.path().extension() != ".json")
                    continue;
                const std::string key = std::string(folder) + "/" + entry.path().stem().string();
                const Json j = JsonHelper::getJsonFromAssets(sourceAssets(), "assets/configs/devs/" + key + ".json");
                if (j.value("type", std::string()) == "Filter")
                    continue;
                t.models.push_back({key, VekDeviceDsp::fromJson(j), nullptr, j});
            }
        }
        std::sort(t.models.begin(), t.models.end(),
                  [](const ShippedModel& a, const ShippedModel& b) { return a.key < b.key; });
        for (ShippedModel& m : t.models) {
            for (const cfg_version& v : t.layouts.versions)
                if (v.name == m.description.cfgversion)
                    m.layout = &v;
            if (!m.layout)
                fuzzFail("shipped model " + m.key + " names an unknown layout " + m.description.cfgversion);
        }
        if (t.models.empty() || t.plans->plans.empty())
            fuzzFail("no shipped models or channel plans under " + std::string(VEK_SOURCE_DIR));
        return t;
    }();
    return tables;
}

}  // namespace vek::fuzz
