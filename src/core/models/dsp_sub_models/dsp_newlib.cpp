#include "core/models/dsp_sub_models/dsp_newlib.h"

#include "core/json/record_fields.h"

namespace vek {
namespace {

// The written form puts "support" last and has never carried the DAB input
// position.
const records::Fields<Newlib>& newlibFields()
{
    static const records::Fields<Newlib> fields{
        records::field("hwmin", &Newlib::hwmin),
        records::field("fwmin", &Newlib::fwmin),
        records::field("slotdab", &Newlib::slotdab),
        records::field("support", &Newlib::support),
        records::field("inWithDab", &Newlib::inWithDab).readOnly(),
    };
    return fields;
}

}  // namespace

Newlib Newlib::fromJson(const Json& j)
{
    // A description lists "support" first; it is the first key checked.
    json::reqBool(j, "support");
    return records::readFields(j, newlibFields());
}

Json Newlib::toJson() const
{
    return records::writeFields(*this, newlibFields());
}

}  // namespace vek
