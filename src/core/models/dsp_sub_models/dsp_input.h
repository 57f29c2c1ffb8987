#pragma once
// One input connector of an amplifier, with its value records.

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <optional>
#include <string>

namespace vek {

enum class InputType { UNDEFINED, VHF, UHF, VHFUHF, BAND, SAT };
enum class InputAttenuationType { ONOFF, ATTEN, AMPLIF, LEVEL, VALUES4 };

// "InputType.VHF" and friends, the text form used in log lines.
std::string toString(InputType t);
std::string toString(InputAttenuationType t);
// The JSON text of a value is its name.
std::string jsonName(InputType t);
std::string jsonName(InputAttenuationType t);
InputType inputTypeFromJson(const std::string& text);                        // throws JsonSchemaError
InputAttenuationType inputAttenuationTypeFromJson(const std::string& text);  // throws JsonSchemaError

struct Lte {
    bool support = false;
    bool userChange = false;
    int value = 0;  // position in extras.lte.availables

    static Lte fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Lte&) const = default;
};

struct Threshold {
    bool support = false;
    bool userChange = false;
    int min = 0;
    int max = 0;
    int value = 0;

    static Threshold fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Threshold&) const = default;
};

struct InputAttenuation {
    bool support = false;
    bool userChange = false;
    InputAttenuationType type = InputAttenuationType::ONOFF;
    int min = 0;
    int max = 0;
    int step = 0;
    int floor = 0;  // display offset
    int value = 0;

    static InputAttenuation fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const InputAttenuation&) const = default;
};

struct Dc {
    bool support = false;
    bool userChange = false;
    bool value = false;  // remote supply on

    static Dc fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Dc&) const = default;
};

struct SwitchDab {
    bool support = false;
    bool value = false;

    static SwitchDab fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const SwitchDab&) const = default;
};

struct Input {
    int id = 0;
    std::string name;
    InputType type = InputType::UNDEFINED;
    bool support = false;
    Lte lte;
    Threshold thres;
    InputAttenuation att;
    Dc dc;
    std::optional<SwitchDab> switchdab;

    static Input fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Input&) const = default;
    // The editor's working copy: every field copied; a missing DAB switch
    // becomes a switch that is neither supported nor on.
    static Input from(const Input& other);

    // Type code in the configuration image: UNDEFINED 0, VHF 1, UHF 2,
    // VHFUHF 3, BAND 4, SAT 0.
    int getInputTypeIndex() const;
    // Sets the type from an image code 0..5 (5 = SAT); other codes change nothing.
    void setInputTypeIndex(int code);
};

}  // namespace vek
