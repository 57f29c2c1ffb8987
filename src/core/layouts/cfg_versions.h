#pragma once
// Configuration image layouts: where each field of a device's binary image
// lives, per image generation ("versione2", "versione3", "versione5").

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vek {

class AssetStore;

using ByteImage = std::vector<std::uint8_t>;

struct cfg_barcode {
    int start = 0;
    int nbytes = 0;

    static cfg_barcode fromJson(const Json& j);
    Json toJson() const;
};

struct cfg_inputs {
    std::optional<int> nbytes;     // repeated group only
    std::optional<int> nelements;  // repeated group only
    std::optional<int> enabled;
    int type = 0;
    int lte = 0;
    std::optional<int> thres;
    int atten = 0;
    int remsupp = 0;

    // The repeated group needs nbytes and nelements; single blocks do not.
    static cfg_inputs fromJson(const Json& j, bool repeatedGroup);
    Json toJson() const;
};

struct cfg_output {
    int nbytes = 0;
    int nelements = 0;
    int interstage = 0;
    int slope = 0;
    int attenvhf = 0;

    static cfg_output fromJson(const Json& j);
    Json toJson() const;
};

struct cfg_css {
    int nbytes = 0;
    int nelements = 0;
    int enabled = 0;
    int inputNbr = 0;
    std::vector<int> inputFreq;
    std::vector<int> outputFreq;
    std::vector<int> bandwidth;
    std::optional<std::vector<int>> agcPower;
    std::optional<int> agcEnabled;
    std::optional<int> lowlevel;
    std::optional<std::vector<int>> flags;

    static cfg_css fromJson(const Json& j);
    Json toJson() const;
};

struct cfg_sat {
    int pol = 0;
    int atten = 0;
    int slope = 0;

    static cfg_sat fromJson(const Json& j);
    Json toJson() const;
};

struct cfg_version {
    std::string name;
    int index = 0;
    int start = 0;
    std::optional<int> model;
    int relHW = 0;
    int relFW = 0;
    int cfgver = 0;
    std::optional<std::vector<int>> bankXref;
    std::optional<std::vector<int>> pwmused;
    std::optional<std::vector<int>> measoffset;
    std::optional<int> preatten;
    std::vector<int> pswUser;
    std::vector<int> pswGlobal;
    std::vector<int> serialNbr;
    std::optional<cfg_barcode> barcode;
    cfg_inputs inputs;
    cfg_inputs bifm;
    cfg_output output;
    std::optional<int> chplan;
    int monitor = 0;
    std::optional<int> dc1224;
    std::optional<int> gthres;
    int agcspeed = 0;
    int tuningmode = 0;
    int filtershape = 0;
    std::optional<int> usedDAB;
    cfg_css css;
    int end = 0;
    std::optional<cfg_inputs> aux;
    std::optional<cfg_inputs> dab;
    std::optional<cfg_sat> sat;

    // Refuses (JsonSchemaError) an end position no transport can carry
    // (outside 0..65532) and a start marker outside the image.
    static cfg_version fromJson(const Json& j);
    Json toJson() const;

    // Image length for this layout: end + 1.
    std::size_t imageSize() const { return static_cast<std::size_t>(end) + 1; }

    int getSerial(const ByteImage& buffer) const;
    int getGblPsw(const ByteImage& buffer) const;   // never logs the value
    int getUserPsw(const ByteImage& buffer) const;  // never logs the value
    int getRelHW(const ByteImage& buffer) const;
    int getRelFW(const ByteImage& buffer) const;
};

struct CFG_versions {
    std::vector<cfg_version> versions;

    static CFG_versions fromJson(const Json& j);
    Json toJson() const;

    static constexpr const char* kAssetPath = "assets/configs/cfg_versions.json";
    static CFG_versions getFromJsonAsset(const AssetStore& assets);

    // The first layout named `name`, or the first layout of the table when none
    // is. Throws std::out_of_range when the table is empty.
    const cfg_version& getVersionFromName(const std::string& name) const;
};

}  // namespace vek
