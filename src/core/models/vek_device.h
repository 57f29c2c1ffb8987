#pragma once
// The device catalogue: models by category.

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace vek {

class AssetStore;
struct CustomDefaults;
class VekDeviceDsp;

enum class VekDeviceType { DSPNFC, MSPNFC, Filter, DSPKOVR, DSPUSB };
std::string toString(VekDeviceType t);                         // "VekDeviceType.DSPUSB"
std::string jsonName(VekDeviceType t);                         // "DSPUSB"
VekDeviceType vekDeviceTypeFromJson(const std::string& text);  // throws JsonSchemaError

class VekDevice {
public:
    std::string name;
    int deviceId = 0;
    VekDeviceType type = VekDeviceType::DSPUSB;

    VekDevice() = default;
    VekDevice(std::string name, int deviceId, VekDeviceType type);
    virtual ~VekDevice() = default;

    // The three catalogue keys only.
    static VekDevice fromJson(const Json& j);
    // A plain catalogue entry writes "name", "deviceId", "type"; a description
    // writes all its keys.
    virtual Json toJson() const;
    bool operator==(const VekDevice&) const = default;

    // Loads the description at `path` ("assets/configs/devs/101.json"), from
    // the flavor's description folder ("assets/configs/devs/vek/101.json").
    // Returns null (and logs "ERRORE json") when the file is missing or its
    // catalogue part is invalid, or for a catalogue-only type. Throws
    // JsonSchemaError naming the file when the DSP part is incomplete.
    static std::shared_ptr<VekDeviceDsp> getFromJsonAsset(const AssetStore& assets, const std::string& path,
                                                          const CustomDefaults& flavor);
    // "assets/configs/devs/" + id + ".json"
    static std::string descriptionPath(int deviceId);
    // Inserts the flavor folder before the file name.
    static std::string flavoredPath(const std::string& path, const std::string& folder);
};

struct VekDeviceCategory {
    std::string name;
    std::vector<std::shared_ptr<VekDevice>> devices;

    static VekDeviceCategory fromJson(const Json& j);
    Json toJson() const;
};

struct VekDeviceCategoryList {
    std::vector<VekDeviceCategory> categories;

    static VekDeviceCategoryList fromJson(const Json& j);
    Json toJson() const;

    // Loads a catalogue asset; throws AssetError or JsonSchemaError (naming the file).
    static VekDeviceCategoryList getFromJsonAsset(const AssetStore& assets, const std::string& path);
};

}  // namespace vek
