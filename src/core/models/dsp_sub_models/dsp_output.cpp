#include "models/dsp_sub_models/dsp_output.h"

#include "json/record_json.h"

namespace vek {
namespace {

constexpr std::array<const char*, 4> kOutputAttenuationTypeNames{"ONOFF", "ATTEN", "AMPLIF", "LEVEL"};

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
    OutputAttenuation r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.type = records::reqEnum<OutputAttenuationType>(j, "type", outputAttenuationTypeFromJson);
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.step = json::reqInt(j, "step");
    r.floor = json::reqInt(j, "floor");
    r.value = json::reqInt(j, "value");
    return r;
}

Json OutputAttenuation::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["type"] = jsonName(type);
    j["min"] = min;
    j["max"] = max;
    j["step"] = step;
    j["floor"] = floor;
    j["value"] = value;
    return j;
}

OutputStep OutputStep::fromJson(const Json& j)
{
    OutputStep r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.step = json::reqInt(j, "step");
    r.value = json::reqInt(j, "value");
    return r;
}

Json OutputStep::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["min"] = min;
    j["max"] = max;
    j["step"] = step;
    j["value"] = value;
    return j;
}

Output Output::fromJson(const Json& j)
{
    Output r;
    r.id = json::reqInt(j, "id");
    r.name = json::reqString(j, "name");
    r.att = records::reqRecord<OutputAttenuation>(j, "att");
    r.slope = records::reqRecord<OutputStep>(j, "slope");
    r.attvhf = records::reqRecord<OutputStep>(j, "attvhf");
    return r;
}

Json Output::toJson() const
{
    Json j;
    j["id"] = id;
    j["name"] = name;
    j["att"] = att.toJson();
    j["slope"] = slope.toJson();
    j["attvhf"] = attvhf.toJson();
    return j;
}

Output Output::from(const Output& other)
{
    return other;  // value records only: the copy shares nothing with its source
}

}  // namespace vek
