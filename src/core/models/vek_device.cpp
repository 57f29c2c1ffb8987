#include "core/models/vek_device.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/json/record_fields.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"

#include <algorithm>
#include <cctype>

namespace vek {
namespace {

constexpr const char* kDeviceTag = "vek_device";
constexpr const char* kListTag = "vek_device_list";

// Looked up by enumerator value, so the order must match VekDeviceType: index 3 is DSPKOVR in
// both. The JSON files hold these same strings, so changing one stops existing files from loading.
constexpr std::array<const char*, 5> kDeviceTypeNames{"DSPNFC", "MSPNFC", "Filter", "DSPKOVR", "DSPUSB"};

bool isPasswordKey(std::string key)
{
    // Lower-casing first makes "PSW_GBL" match like "psw_gbl". The unsigned char parameter
    // matters, because std::tolower is undefined for negative char values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key.rfind("psw", 0) == 0 || key.find("password") != std::string::npos;
}

// A document as it may appear in the log: password values are masked.
Json withoutPasswords(const Json& doc)
{
    if (doc.is_object()) {
        // The key is tested before recursing, so a password key hides its whole value even when
        // that is an object or an array.
        Json out = Json::object();
        for (auto it = doc.begin(); it != doc.end(); ++it)
            out[it.key()] = isPasswordKey(it.key()) ? Json("***") : withoutPasswords(it.value());
        return out;
    }
    if (doc.is_array()) {
        Json out = Json::array();
        for (const Json& e : doc)
            out.push_back(withoutPasswords(e));
        return out;
    }
    return doc;
}

std::string forLog(const Json& doc)
{
    return withoutPasswords(doc).dump();
}

// The reason of a failed load, cut before the parser's echo of the text it read
// (which may hold any value of the file, passwords included).
std::string reasonForLog(const std::string& what)
{
    const auto echo = what.find("; last read");
    return echo == std::string::npos ? what : what.substr(0, echo);
}

const records::Fields<VekDevice>& deviceFields()
{
    static const records::Fields<VekDevice> fields{
        records::field("name", &VekDevice::name),
        records::field("deviceId", &VekDevice::deviceId),
        records::field("type", &VekDevice::type, kDeviceTypeNames, "VekDeviceType"),
    };
    return fields;
}

// A category's entries are written each as its own record: a description in
// the list writes all its keys.
const records::Fields<VekDeviceCategory>& categoryFields()
{
    static const records::Fields<VekDeviceCategory> fields{
        records::field("name", &VekDeviceCategory::name),
        records::field("devices", &VekDeviceCategory::devices),
    };
    return fields;
}

const records::Fields<VekDeviceCategoryList>& categoryListFields()
{
    static const records::Fields<VekDeviceCategoryList> fields{
        records::field("categories", &VekDeviceCategoryList::categories),
    };
    return fields;
}

}  // namespace

std::string jsonName(VekDeviceType t)
{
    return records::enumName(kDeviceTypeNames, t);
}

std::string toString(VekDeviceType t)
{
    return "VekDeviceType." + jsonName(t);
}

VekDeviceType vekDeviceTypeFromJson(const std::string& text)
{
    return records::enumFromName<VekDeviceType>(kDeviceTypeNames, text, "VekDeviceType");
}

// ---- catalogue entry ----

VekDevice::VekDevice(std::string name, int deviceId, VekDeviceType type)
    : name(std::move(name)), deviceId(deviceId), type(type)
{
}

VekDevice VekDevice::fromJson(const Json& j)
{
    return records::readFields(j, deviceFields());
}

Json VekDevice::toJson() const
{
    return records::writeFields(*this, deviceFields());
}

std::string VekDevice::descriptionPath(int deviceId)
{
    return "assets/configs/devs/" + std::to_string(deviceId) + ".json";
}

std::string VekDevice::flavoredPath(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return path;
    const auto slash = path.rfind('/');
    // Without a slash the cut is 0 and the folder goes in front: "101.json" with folder "vek"
    // becomes "vek/101.json".
    const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, cut) + folder + "/" + path.substr(cut);
}

std::shared_ptr<VekDeviceDsp> VekDevice::getFromJsonAsset(const AssetStore& assets, const std::string& path,
                                                          const CustomDefaults& flavor)
{
    const std::string fullPath = flavoredPath(path, flavor.assetDevicesFolder);

    Json doc;
    VekDevice entry;
    try {
        doc = JsonHelper::getJsonFromAssets(assets, fullPath);
        if (logEnabled(LogLevel::Debug)) {  // the whole description and its end: the --verbose trail
            logDebug("VekDevice.getFromJsonAsset from file <" + fullPath + ">: " + forLog(doc), kDeviceTag);
            logDebug("FINE FILE", kDeviceTag);
        }
        entry = VekDevice::fromJson(doc);
    } catch (const std::exception& e) {
        logError("ERRORE json", kDeviceTag);
        logError("<" + fullPath + ">: " + reasonForLog(e.what()), kDeviceTag);
        return nullptr;
    }

    if (logEnabled(LogLevel::Info))
        logInfo("device type is " + toString(entry.type), kDeviceTag);
    switch (entry.type) {
        case VekDeviceType::DSPNFC:
        case VekDeviceType::MSPNFC:
        case VekDeviceType::DSPKOVR:
        case VekDeviceType::DSPUSB:
            try {
                return std::make_shared<VekDeviceDsp>(VekDeviceDsp::fromJson(doc));
            } catch (const JsonSchemaError& e) {
                throw JsonSchemaError(fullPath + ": " + e.what());
            }
        case VekDeviceType::Filter:
            break;
    }
    logError("device type " + toString(entry.type) + " is unknown", kDeviceTag);
    return nullptr;
}

// ---- catalogue ----

VekDeviceCategory VekDeviceCategory::fromJson(const Json& j)
{
    return records::readFields(j, categoryFields());
}

Json VekDeviceCategory::toJson() const
{
    return records::writeFields(*this, categoryFields());
}

VekDeviceCategoryList VekDeviceCategoryList::fromJson(const Json& j)
{
    return records::readFields(j, categoryListFields());
}

Json VekDeviceCategoryList::toJson() const
{
    return records::writeFields(*this, categoryListFields());
}

VekDeviceCategoryList VekDeviceCategoryList::getFromJsonAsset(const AssetStore& assets, const std::string& path)
{
    // Loading stays outside the try block, so its exception passes on unchanged; only schema
    // errors from the parsing get the path put in front.
    const Json doc = JsonHelper::getJsonFromAssets(assets, path);
    if (logEnabled(LogLevel::Debug))  // the whole catalogue: the --verbose trail
        logDebug("VekDeviceCategory.getFromJsonAsset from file <" + path + ">: " + forLog(doc), kListTag);
    try {
        return fromJson(doc);
    } catch (const JsonSchemaError& e) {
        throw JsonSchemaError(path + ": " + e.what());
    }
}

}  // namespace vek
