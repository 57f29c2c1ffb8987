#include "core/models/dsp_sub_models/dsp_info.h"

#include "core/json/record_fields.h"

namespace vek {
namespace {

const records::Fields<Info>& infoFields()
{
    static const records::Fields<Info> fields{
        records::field("name", &Info::name),       records::field("hw", &Info::hw),
        records::field("fw", &Info::fw),           records::field("serial", &Info::serial),
        records::field("barcode", &Info::barcode), records::field("psw_gbl", &Info::psw_gbl),
        records::field("psw_usr", &Info::psw_usr),
    };
    return fields;
}

}  // namespace

Info Info::fromJson(const Json& j)
{
    return records::readFields(j, infoFields());
}

Json Info::toJson() const
{
    return records::writeFields(*this, infoFields());
}

}  // namespace vek
