#pragma once
// Identity block of an amplifier.

#include "core/json/json_fwd.h"

#include <string>

namespace vek {

struct Info {
    std::string name;
    int hw = 0;  // hardware release
    int fw = 0;  // firmware release
    int serial = 0;
    std::string barcode;
    int psw_gbl = 0;  // global password (never logged)
    int psw_usr = 0;  // user password; 0 = unprotected (never logged)

    static Info fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Info&) const = default;
};

}  // namespace vek
