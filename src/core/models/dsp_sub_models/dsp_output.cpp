#include "core/models/dsp_sub_models/dsp_output.h"

#include "core/json/record_fields.h"

namespace vek {
namespace {

constexpr std::array<const char*, 4> kOutputAttenuationTypeNames{"ONOFF", "ATTEN", "AMPLIF", "LEVEL"};

const records::Fields<OutputAttenuation>& attenuationFields()
{
    static const records::Fields<OutputAttenuation> fields{
        records::field("support", &OutputAttenuation::support),
        records::field("userChange", &OutputAttenuation::userChange),
        records::field("type", &OutputAttenuation::type, kOutputAttenuationTypeNames, "OutputAttenuationType"),
        records::field("min", &OutputAttenuation::min),
        records::field("max", &OutputAttenuation::max),
        records::field("step", &OutputAttenuation::step),
        records::field("floor", &OutputAttenuation::floor),
        records::field("value", &OutputAttenuation::value),
    };
    return fields;
}

const records::Fields<OutputStep>& stepFields()
{
    static const records::Fields<OutputStep> fields{
        records::field("support", &OutputStep::support), records::field("userChange", &OutputStep::userChange),
        records::field("min", &OutputStep::min),         records::field("max", &OutputStep::max),
        records::field("step", &OutputStep::step),       records::field("value", &OutputStep::value),
    };
    return fields;
}

const records::Fields<Output>& outputFields()
{
    static const records::Fields<Output> fields{
        records::field("id", &Output::id),         records::field("name", &Output::name),
        records::field("att", &Output::att),       records::field("slope", &Output::slope),
        records::field("attvhf", &Output::attvhf),
    };
    return fields;
}

}  // namespace

std::string jsonName(OutputAttenuationType t)
{
    return records::enumName(kOutputAttenuationTypeNames, t);
}

std::string toString(OutputAttenuationType t)
{
    return "OutputAttenuationType." + jsonName(t);
}

OutputAttenuationType outputAttenuationTypeFromJson(const std::string& text)
{
    return records::enumFromName<OutputAttenuationType>(kOutputAttenuationTypeNames, text, "OutputAttenuationType");
}

OutputAttenuation OutputAttenuation::fromJson(const Json& j)
{
    return records::readFields(j, attenuationFields());
}

Json OutputAttenuation::toJson() const
{
    return records::writeFields(*this, attenuationFields());
}

OutputStep OutputStep::fromJson(const Json& j)
{
    return records::readFields(j, stepFields());
}

Json OutputStep::toJson() const
{
    return records::writeFields(*this, stepFields());
}

Output Output::fromJson(const Json& j)
{
    return records::readFields(j, outputFields());
}

Json Output::toJson() const
{
    return records::writeFields(*this, outputFields());
}

Output Output::from(const Output& other)
{
    return other;  // value records only: the copy shares nothing with its source
}

}  // namespace vek
