#pragma once
// The amplifier's output and its value records.

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <string>

namespace vek {

enum class OutputAttenuationType { ONOFF, ATTEN, AMPLIF, LEVEL };
std::string toString(OutputAttenuationType t);
std::string jsonName(OutputAttenuationType t);
OutputAttenuationType outputAttenuationTypeFromJson(const std::string& text);  // throws JsonSchemaError

struct OutputAttenuation {
    bool support = false;
    bool userChange = false;
    OutputAttenuationType type = OutputAttenuationType::ONOFF;
    int min = 0;
    int max = 0;
    int step = 0;
    int floor = 0;
    int value = 0;

    static OutputAttenuation fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const OutputAttenuation&) const = default;
};

// A stepped setting of an output in dB below its level: the slope and the
// VHF attenuation are both of this kind.
struct OutputStep {
    bool support = false;
    bool userChange = false;
    int min = 0;
    int max = 0;
    int step = 0;
    int value = 0;

    static OutputStep fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const OutputStep&) const = default;
};

struct Output {
    int id = 0;
    std::string name;
    OutputAttenuation att;
    OutputStep slope;
    OutputStep attvhf;

    static Output fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Output&) const = default;
    static Output from(const Output& other);
};

}  // namespace vek
