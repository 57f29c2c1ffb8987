#include "models/dsp_sub_models/dsp_input.h"

#include "json/record_json.h"

namespace vek {
namespace {

constexpr std::array<const char*, 6> kInputTypeNames{"UNDEFINED", "VHF", "UHF", "VHFUHF", "BAND", "SAT"};
constexpr std::array<const char*, 5> kInputAttenuationTypeNames{"ONOFF", "ATTEN", "AMPLIF", "LEVEL", "VALUES4"};

}  // namespace

std::string jsonName(InputType t)
{
    return records::enumName(kInputTypeNames, t);
}

std::string jsonName(InputAttenuationType t)
{
    return records::enumName(kInputAttenuationTypeNames, t);
}

std::string toString(InputType t)
{
    return "InputType." + jsonName(t);
}

std::string toString(InputAttenuationType t)
{
    return "InputAttenuationType." + jsonName(t);
}

InputType inputTypeFromJson(const std::string& text)
{
    return records::enumFromName<InputType>(kInputTypeNames, text, "InputType");
}

InputAttenuationType inputAttenuationTypeFromJson(const std::string& text)
{
    return records::enumFromName<InputAttenuationType>(kInputAttenuationTypeNames, text, "InputAttenuationType");
}

// ---- value records ----

Lte Lte::fromJson(const Json& j)
{
    Lte r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.value = json::reqInt(j, "value");
    return r;
}

Json Lte::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["value"] = value;
    return j;
}

Threshold Threshold::fromJson(const Json& j)
{
    Threshold r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.value = json::reqInt(j, "value");
    return r;
}

Json Threshold::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["min"] = min;
    j["max"] = max;
    j["value"] = value;
    return j;
}

InputAttenuation InputAttenuation::fromJson(const Json& j)
{
    InputAttenuation r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.type = records::reqEnum<InputAttenuationType>(j, "type", inputAttenuationTypeFromJson);
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.step = json::reqInt(j, "step");
    r.floor = json::reqInt(j, "floor");
    r.value = json::reqInt(j, "value");
    return r;
}

Json InputAttenuation::toJson() const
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

Dc Dc::fromJson(const Json& j)
{
    Dc r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.value = json::reqBool(j, "value");
    return r;
}

Json Dc::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["value"] = value;
    return j;
}

SwitchDab SwitchDab::fromJson(const Json& j)
{
    SwitchDab r;
    r.support = json::reqBool(j, "support");
    r.value = json::reqBool(j, "value");
    return r;
}

Json SwitchDab::toJson() const
{
    Json j;
    j["support"] = support;
    j["value"] = value;
    return j;
}

// ---- the input ----

Input Input::fromJson(const Json& j)
{
    Input r;
    r.id = json::reqInt(j, "id");
    r.name = json::reqString(j, "name");
    r.type = records::reqEnum<InputType>(j, "type", inputTypeFromJson);
    r.support = json::reqBool(j, "support");
    r.lte = records::reqRecord<Lte>(j, "lte");
    r.thres = records::reqRecord<Threshold>(j, "thres");
    r.att = records::reqRecord<InputAttenuation>(j, "att");
    r.dc = records::reqRecord<Dc>(j, "dc");
    r.switchdab = records::optRecord<SwitchDab>(j, "switchdab");
    return r;
}

Json Input::toJson() const
{
    Json j;
    j["id"] = id;
    j["name"] = name;
    j["type"] = jsonName(type);
    j["support"] = support;
    j["lte"] = lte.toJson();
    j["thres"] = thres.toJson();
    j["att"] = att.toJson();
    j["dc"] = dc.toJson();
    j["switchdab"] = switchdab ? switchdab->toJson() : Json(nullptr);
    return j;
}

Input Input::from(const Input& other)
{
    Input copy = other;
    if (!copy.switchdab)
        copy.switchdab = SwitchDab{};
    return copy;
}

int Input::getInputTypeIndex() const
{
    switch (type) {
        case InputType::UNDEFINED:
            return 0;
        case InputType::VHF:
            return 1;
        case InputType::UHF:
            return 2;
        case InputType::VHFUHF:
            return 3;
        case InputType::BAND:
            return 4;
        case InputType::SAT:
            return 0;  // stored as 0: a satellite input reads back as UNDEFINED
    }
    return 0;
}

void Input::setInputTypeIndex(int code)
{
    if (code < 0 || code >= static_cast<int>(kInputTypeNames.size()))
        return;
    type = static_cast<InputType>(code);
}

}  // namespace vek
