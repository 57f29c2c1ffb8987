#include "models/dsp_sub_models/dsp_info.h"

#include "json/json_helper.h"

namespace vek {

Info Info::fromJson(const Json& j)
{
    Info r;
    r.name = json::reqString(j, "name");
    r.hw = json::reqInt(j, "hw");
    r.fw = json::reqInt(j, "fw");
    r.serial = json::reqInt(j, "serial");
    r.barcode = json::reqString(j, "barcode");
    r.psw_gbl = json::reqInt(j, "psw_gbl");
    r.psw_usr = json::reqInt(j, "psw_usr");
    return r;
}

Json Info::toJson() const
{
    Json j;
    j["name"] = name;
    j["hw"] = hw;
    j["fw"] = fw;
    j["serial"] = serial;
    j["barcode"] = barcode;
    j["psw_gbl"] = psw_gbl;
    j["psw_usr"] = psw_usr;
    return j;
}

}  // namespace vek
