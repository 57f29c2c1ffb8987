#pragma once
// How the settings tiles and editors show values: attenuation, gain and
// level texts, thresholds, slope, hardware and firmware releases,
// frequencies. Plain functions so that every tile and editor shows a value
// the same way.

#include "core/i18n/translations.h"
#include "core/models/dsp_sub_models/dsp_input.h"
#include "core/models/dsp_sub_models/dsp_output.h"

#include <string>

namespace vek {

// ---- inputs ----
// ONOFF: "OFF" at max, "ON" at min, "?" between; ATTEN: "-" + (floor + value)
// + "dB"; AMPLIF: "+" + (floor + max - value) + "dB"; LEVEL: (floor + max -
// value) + "dBuV"; VALUES4: "HIGH", "MID" (in the language of `texts`) or
// "OFF" at position floor + value ("?" outside the three).
std::string attenuationVisualValue(const InputAttenuation& att, const Translations& texts);
// value + "dBuV"
std::string thresholdVisualValue(const Threshold& thres);
// The row label of an input's attenuation: "ATTEN: ", "LEVEL: ", else
// "AMPLI: ", in the language of `texts`.
std::string attenuationLabel(const InputAttenuation& att, const Translations& texts);
// How full the tile's bar is: value / max for ATTEN, 1 - value / max for the
// gain and level types; always within 0..1 (0 when max is not positive).
double attenuationRatio(const InputAttenuation& att);

// ---- outputs ----
// Like the input texts, except ATTEN: "-" + value + "dB" (an output's
// attenuation is shown without its floor).
std::string attenuationVisualValue(const OutputAttenuation& att);
// "ATTEN: ", "LEVEL: " or "AMP: " in the language of `texts`.
std::string attenuationHeader(const OutputAttenuation& att, const Translations& texts);
double attenuationRatio(const OutputAttenuation& att);
// "-" + value + "dB"
std::string attenuationVhfVisualValue(const OutputStep& attvhf);
std::string slopeVisualValue(const OutputStep& slope);

// ---- shared ----
// value / max held within 0..1; 0 when max is not positive.
double barRatio(int value, int max);
// A two-digit release as "major.minor": 12 -> "1.2", 123 -> "1.2"; 0 -> "?"
// (not read yet); a single digit is a minor release: 5 -> "0.5".
std::string releaseText(int release);
// The shortest exact decimal form, always with a decimal point: 184 ->
// "184.0", 177.5 -> "177.5".
std::string decimalText(double value);

}  // namespace vek
