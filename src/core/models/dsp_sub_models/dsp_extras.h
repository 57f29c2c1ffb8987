#pragma once
// Device-wide settings of an amplifier.

#include "core/json/json_fwd.h"

#include <optional>
#include <string>
#include <vector>

namespace vek {

struct RemoteDC {
    bool support = false;
    bool userChange = false;
    std::vector<int> availables;  // volts
    int value = 0;                // position in availables

    static RemoteDC fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const RemoteDC&) const = default;
};

struct FastAGC {
    bool support = false;
    bool userChange = false;
    bool value = false;

    static FastAGC fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const FastAGC&) const = default;
};

struct Monitor {
    bool support = false;
    bool userChange = false;
    bool value = false;

    static Monitor fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Monitor&) const = default;
};

struct AutoTuning {
    bool support = false;
    bool userChange = false;
    int value = 0;

    static AutoTuning fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const AutoTuning&) const = default;
};

struct ExtrasLte {
    bool support = false;
    bool userChange = false;
    bool singleSet = false;
    std::vector<std::string> availables;
    int takefrom = 0;

    static ExtrasLte fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const ExtrasLte&) const = default;
};

struct Plans {
    bool support = false;
    bool userChange = false;
    std::vector<std::string> availables;
    int value = 0;  // position in the channel plan table

    static Plans fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Plans&) const = default;
};

struct Fir {
    bool support = false;
    bool userChange = false;
    std::vector<std::string> availables;
    int value = 0;

    static Fir fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Fir&) const = default;
};

struct ExtrasThreshold {
    bool support = false;
    bool userChange = false;
    bool singleSet = false;
    int min = 0;
    int max = 0;
    int value = 0;
    std::optional<int> step;  // read, never written

    static ExtrasThreshold fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const ExtrasThreshold&) const = default;
};

struct Extras {
    std::string name;
    RemoteDC remoteDC;
    FastAGC fastagc;
    Monitor monitor;
    AutoTuning autotuning;
    ExtrasLte lte;
    Plans plans;
    Fir fir;
    ExtrasThreshold threshold;

    static Extras fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Extras&) const = default;
    static Extras from(const Extras& other);
};

}  // namespace vek
