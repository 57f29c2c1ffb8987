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

namespace {

// One operation of a JSON Patch: "replace", "add" or "remove" at a JSON
// pointer (the other operations of RFC 6902 edit nothing a file could not
// get by these). False when it cannot be applied to `doc`.
bool applyEdit(Json& doc, const Json& edit)
{
    if (!edit.is_object() || !edit.contains("op") || !edit["op"].is_string() || !edit.contains("path") ||
        !edit["path"].is_string())
        return false;
    const std::string op = edit["op"].get<std::string>();
    const Json::json_pointer at(edit["path"].get<std::string>());
    if (at.empty())
        return false;
    const Json::json_pointer parentAt = at.parent_pointer();
    if (!doc.contains(parentAt))
        return false;
    Json& parent = doc[parentAt];
    const std::string& last = at.back();
    if (op == "remove" || op == "replace") {
        if (!doc.contains(at))
            return false;
        if (op == "replace") {
            if (!edit.contains("value"))
                return false;
            doc[at] = edit["value"];
        } else if (parent.is_object()) {
            parent.erase(last);
        } else {
            parent.erase(static_cast<std::size_t>(std::stoul(last)));
        }
        return true;
    }
    if (op != "add" || !edit.contains("value"))
        return false;
    if (parent.is_object()) {
        parent[last] = edit["value"];
        return true;
    }
    if (!parent.is_array())
        return false;
    if (last == "-") {
        parent.push_back(edit["value"]);
        return true;
    }
    if (last.empty() || last.size() > 6 || last.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::size_t index = std::stoul(last);
    if (index > parent.size())
        return false;
    parent.insert(parent.begin() + static_cast<std::ptrdiff_t>(index), edit["value"]);
    return true;
}

}  // namespace

bool applyEdits(Json& doc, const Json& edits)
{
    try {
        if (edits.is_array()) {
            for (const Json& edit : edits)
                if (!applyEdit(doc, edit))
                    return false;
            return true;
        }
        if (edits.is_object()) {
            doc.merge_patch(edits);
            return true;
        }
    } catch (const Json::exception&) {
        // A path that is no JSON pointer, or not into this document.
    }
    return false;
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
        t.layoutsAsset = JsonHelper::getJsonFromAssets(sourceAssets(), CFG_versions::kAssetPath);
        for (const char* folder : {"vek", "dummy"}) {
            const auto dir = std::filesystem::path(VEK_SOURCE_DIR) / "assets/configs/devs" / folder;
            // Loaded in the order of their names, not of the directory: the
            // heap then looks the same on every machine, and so do the
            // pointer comparisons libFuzzer traces (a fixed-seed run is the
            // same run everywhere).
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& path : files) {
                if (path.extension() != ".json")
                    continue;
                const std::string key = std::string(folder) + "/" + path.stem().string();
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
