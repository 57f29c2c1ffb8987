#include "core/models/dsp_sub_models/dsp_input.h"

#include "core/json/record_fields.h"

namespace vek {
namespace {

constexpr std::array<const char*, 6> kInputTypeNames{"UNDEFINED", "VHF", "UHF", "VHFUHF", "BAND", "SAT"};
constexpr std::array<const char*, 5> kInputAttenuationTypeNames{"ONOFF", "ATTEN", "AMPLIF", "LEVEL", "VALUES4"};

const records::Fields<Threshold>& thresholdFields()
{
    static const records::Fields<Threshold> fields{
        records::field("support", &Threshold::support), records::field("userChange", &Threshold::userChange),
        records::field("min", &Threshold::min),         records::field("max", &Threshold::max),
        records::field("value", &Threshold::value),
    };
    return fields;
}

const records::Fields<InputAttenuation>& attenuationFields()
{
    static const records::Fields<InputAttenuation> fields{
        records::field("support", &InputAttenuation::support),
        records::field("userChange", &InputAttenuation::userChange),
        records::field("type", &InputAttenuation::type, kInputAttenuationTypeNames, "InputAttenuationType"),
        records::field("min", &InputAttenuation::min),
        records::field("max", &InputAttenuation::max),
        records::field("step", &InputAttenuation::step),
        records::field("floor", &InputAttenuation::floor),
        records::field("value", &InputAttenuation::value),
    };
    return fields;
}

const records::Fields<SwitchDab>& switchDabFields()
{
    static const records::Fields<SwitchDab> fields{
        records::field("support", &SwitchDab::support),
        records::field("value", &SwitchDab::value),
    };
    return fields;
}

const records::Fields<Input>& inputFields()
{
    static const records::Fields<Input> fields{
        records::field("id", &Input::id),
        records::field("name", &Input::name),
        records::field("type", &Input::type, kInputTypeNames, "InputType"),
        records::field("support", &Input::support),
        records::field("lte", &Input::lte),
        records::field("thres", &Input::thres),
        records::field("att", &Input::att),
        records::field("dc", &Input::dc),
        records::field("switchdab", &Input::switchdab),
    };
    return fields;
}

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
    return records::readFields(j, records::switchFields<Lte>());
}

Json Lte::toJson() const
{
    return records::writeFields(*this, records::switchFields<Lte>());
}

Threshold Threshold::fromJson(const Json& j)
{
    return records::readFields(j, thresholdFields());
}

Json Threshold::toJson() const
{
    return records::writeFields(*this, thresholdFields());
}

InputAttenuation InputAttenuation::fromJson(const Json& j)
{
    return records::readFields(j, attenuationFields());
}

Json InputAttenuation::toJson() const
{
    return records::writeFields(*this, attenuationFields());
}

Dc Dc::fromJson(const Json& j)
{
    return records::readFields(j, records::switchFields<Dc>());
}

Json Dc::toJson() const
{
    return records::writeFields(*this, records::switchFields<Dc>());
}

SwitchDab SwitchDab::fromJson(const Json& j)
{
    return records::readFields(j, switchDabFields());
}

Json SwitchDab::toJson() const
{
    return records::writeFields(*this, switchDabFields());
}

// ---- the input ----

Input Input::fromJson(const Json& j)
{
    return records::readFields(j, inputFields());
}

Json Input::toJson() const
{
    return records::writeFields(*this, inputFields());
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
