#include "logic/settings/display_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vek {

namespace {

std::string onOffText(int value, int min, int max)
{
    if (value == max)
        return "OFF";
    if (value == min)
        return "ON";
    return "?";
}

}  // namespace

double barRatio(int value, int max)
{
    if (max <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(value) / max, 0.0, 1.0);
}

std::string attenuationVisualValue(const InputAttenuation& att, const Translations& texts)
{
    switch (att.type) {
        case InputAttenuationType::ONOFF:
            return onOffText(att.value, att.min, att.max);
        case InputAttenuationType::ATTEN:
            return "-" + std::to_string(att.floor + att.value) + "dB";
        case InputAttenuationType::AMPLIF:
            return "+" + std::to_string(att.floor + att.max - att.value) + "dB";
        case InputAttenuationType::LEVEL:
            return std::to_string(att.floor + att.max - att.value) + "dBuV";
        case InputAttenuationType::VALUES4: {
            switch (att.floor + att.value) {
                case 0:
                    return texts.step_high();
                case 1:
                    return texts.step_mid();
                case 2:
                    return "OFF";
                default:
                    return "?";
            }
        }
    }
    return "?";
}

std::string thresholdVisualValue(const Threshold& thres)
{
    return std::to_string(thres.value) + "dBuV";
}

std::string attenuationLabel(const InputAttenuation& att, const Translations& texts)
{
    switch (att.type) {
        case InputAttenuationType::ATTEN:
            return texts.atten() + ": ";
        case InputAttenuationType::LEVEL:
            return texts.level() + ": ";
        default:
            return texts.ampli_input() + ": ";
    }
}

double attenuationRatio(const InputAttenuation& att)
{
    if (att.type == InputAttenuationType::ATTEN)
        return barRatio(att.value, att.max);
    return att.max > 0 ? 1.0 - barRatio(att.value, att.max) : 0.0;
}

std::string attenuationVisualValue(const OutputAttenuation& att)
{
    switch (att.type) {
        case OutputAttenuationType::ONOFF:
            return onOffText(att.value, att.min, att.max);
        case OutputAttenuationType::ATTEN:
            return "-" + std::to_string(att.value) + "dB";
        case OutputAttenuationType::AMPLIF:
            return "+" + std::to_string(att.floor + att.max - att.value) + "dB";
        case OutputAttenuationType::LEVEL:
            return std::to_string(att.floor + att.max - att.value) + "dBuV";
    }
    return "?";
}

std::string attenuationHeader(const OutputAttenuation& att, const Translations& texts)
{
    switch (att.type) {
        case OutputAttenuationType::ATTEN:
            return texts.atten() + ": ";
        case OutputAttenuationType::LEVEL:
            return texts.level() + ": ";
        default:
            return texts.ampli() + ": ";
    }
}

double attenuationRatio(const OutputAttenuation& att)
{
    if (att.type == OutputAttenuationType::ATTEN)
        return barRatio(att.value, att.max);
    return att.max > 0 ? 1.0 - barRatio(att.value, att.max) : 0.0;
}

std::string attenuationVhfVisualValue(const OutputStep& attvhf)
{
    return "-" + std::to_string(attvhf.value) + "dB";
}

std::string slopeVisualValue(const OutputStep& slope)
{
    return "-" + std::to_string(slope.value) + "dB";
}

std::string releaseText(int release)
{
    if (release == 0)
        return "?";
    const std::string digits = std::to_string(std::abs(release));
    const std::string sign = release < 0 ? "-" : "";
    if (digits.size() == 1)
        return sign + "0." + digits;
    return sign + digits.substr(0, 1) + "." + digits.substr(1, 1);
}

std::string decimalText(double value)
{
    if (!std::isfinite(value))
        return "?";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

}  // namespace vek
