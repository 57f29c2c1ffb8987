#pragma once
// New device library data: firmware limits and the DAB slot remapping.

#include "core/json/json_fwd.h"

#include <vector>

namespace vek {

struct Newlib {
    bool support = false;
    int hwmin = 0;  // carried, not consulted
    int fwmin = 0;
    std::vector<int> slotdab;  // slot positions taken over for DAB; 255 = unused
    int inWithDab = 0;         // position of the input carrying DAB

    static Newlib fromJson(const Json& j);
    // Written without "inWithDab".
    Json toJson() const;
    bool operator==(const Newlib&) const = default;
};

}  // namespace vek
