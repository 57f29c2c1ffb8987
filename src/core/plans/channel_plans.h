#pragma once
// Channel plans: one national raster of VHF channels, one DAB entry and UHF
// channels, and the channel table built from it.

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <string>
#include <vector>

namespace vek {

class AssetStore;

struct BandPlan {          // vhfPlan and uhfPlan share their keys
    int floor = 0;         // channel number of the first channel (used in names)
    double freqStart = 0;  // centre frequency of the first channel, MHz
    int freqStep = 0;      // channel spacing, MHz
    int lower = 0;         // channel-table index of the first channel
    std::string prefix;
    int upper = 0;  // channel-table index of the last channel

    static BandPlan fromJson(const Json& j);
    Json toJson() const;
};
using vhfPlan = BandPlan;
using uhfPlan = BandPlan;

struct dabPlan {
    int index = 0;
    std::vector<double> values;  // at least two: lower and upper band edge, MHz

    static dabPlan fromJson(const Json& j);
    Json toJson() const;
    // values[1] - values[0]; 0 when fewer than two values are present.
    double width() const;
};

struct ltePlan {
    int index4G = 0;
    int index5G = 0;

    static ltePlan fromJson(const Json& j);
    Json toJson() const;
};

struct LookUpTableElement {
    int index = 0;
    std::string name;
    double frequency = 0;  // MHz
};

struct Plan {
    int id = 0;
    std::string name;
    dabPlan dab;
    uhfPlan uhf;
    vhfPlan vhf;
    ltePlan lte;

    // Refuses (JsonSchemaError) a plan whose channel table is not numbered
    // contiguously from 0 (VHF run, DAB entry, UHF run) or whose last index
    // passes 254, the last one an image byte holds.
    static Plan fromJson(const Json& j);
    Json toJson() const;

    // lte.index4G for "4G", lte.index5G for "5G", otherwise uhf.upper.
    int getLteIndex(const std::string& option) const;
    // VHF run, the DAB entry, the UHF run; rebuilt on every call.
    std::vector<LookUpTableElement> buildLookUpTable() const;
};

struct Channel_Plans {
    std::vector<Plan> plans;

    static Channel_Plans fromJson(const Json& j);
    Json toJson() const;

    static constexpr const char* kAssetPath = "assets/configs/channel_plans.json";
    // Loads the shipped table; throws AssetError or JsonSchemaError.
    static Channel_Plans getFromJsonAsset(const AssetStore& assets);

    // The plan at position i, or the first plan when i is outside the list.
    // Throws std::out_of_range when the table is empty.
    const Plan& getPlan(int i) const;
};

}  // namespace vek
