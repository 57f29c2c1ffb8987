#include "models/dsp_sub_models/dsp_newlib.h"

#include "json/json_helper.h"

namespace vek {

Newlib Newlib::fromJson(const Json& j)
{
    Newlib r;
    r.support = json::reqBool(j, "support");
    r.hwmin = json::reqInt(j, "hwmin");
    r.fwmin = json::reqInt(j, "fwmin");
    r.slotdab = json::reqIntList(j, "slotdab");
    r.inWithDab = json::reqInt(j, "inWithDab");
    return r;
}

Json Newlib::toJson() const
{
    // The written form has never carried the DAB input position.
    Json j;
    j["hwmin"] = hwmin;
    j["fwmin"] = fwmin;
    j["slotdab"] = slotdab;
    j["support"] = support;
    return j;
}

}  // namespace vek
