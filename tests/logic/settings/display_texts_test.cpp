// The value texts shared by the tiles and the editors.

#include "logic/settings/display_texts.h"
#include "core/i18n/translations.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// Checks the texts, labels and bar fractions that settings values are shown with, against literal
// expected results. The attenuation tests fill a plain record field by field and hand it to the
// function under test, with a Translations object where the wording depends on the language. The
// tests share no state, so a table can gain a row without touching the others.
struct InputAttCase {
    InputAttenuationType type;
    // Rows fill these by position, so swapping two of the ints still compiles and quietly changes
    // the case.
    int min, max, floor, value;
    const char* text;
};

// The number is worked out from floor, max and value. An attenuator adds the floor, so 3 + 10
// reads -13dB; amplifier and level count down from the top, so 5 + 20 - 5 gives +20dB and 70 + 30
// - 10 gives 90dBuV. For the named steps the floor shifts the position: floor 1 with value 2 lands
// on 3, past the last step.
TEST(SettingsDisplayTexts, InputAttenuationReadsAsTheDeviceDocumentsIt)
{
    const InputAttCase cases[] = {
        {InputAttenuationType::ATTEN, 0, 20, 0, 10, "-10dB"}, {InputAttenuationType::ATTEN, 0, 20, 3, 10, "-13dB"},
        {InputAttenuationType::AMPLIF, 0, 20, 5, 5, "+20dB"}, {InputAttenuationType::LEVEL, 0, 30, 70, 10, "90dBuV"},
        {InputAttenuationType::VALUES4, 0, 2, 0, 1, "MID"},   {InputAttenuationType::VALUES4, 0, 2, 0, 0, "HIGH"},
        {InputAttenuationType::VALUES4, 0, 2, 1, 2, "?"},  // past the three steps
        {InputAttenuationType::ONOFF, 0, 1, 0, 1, "OFF"},     {InputAttenuationType::ONOFF, 0, 1, 0, 0, "ON"},
        {InputAttenuationType::ONOFF, 0, 2, 0, 1, "?"},
    };
    for (const auto& c : cases) {
        InputAttenuation att;
        att.type = c.type;
        att.min = c.min;
        att.max = c.max;
        att.floor = c.floor;
        att.value = c.value;
        EXPECT_EQ(attenuationVisualValue(att, Translations::of(AppLocale::en)), c.text)
            << toString(c.type) << " value " << c.value;
    }
}

// An input's attenuation row, its label and its three steps, in the
// language handed in; the numbers and "OFF" read alike in every language.
TEST(SettingsDisplayTexts, InputAttenuationSpeaksTheGivenLanguage)
{
    struct Case {
        InputAttenuationType type;
        int value;
        AppLocale locale;
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {InputAttenuationType::ATTEN, 5, AppLocale::en, "ATTEN: ", "-5dB"},
        {InputAttenuationType::ATTEN, 5, AppLocale::fr, "ATT: ", "-5dB"},
        {InputAttenuationType::LEVEL, 5, AppLocale::en, "LEVEL: ", "5dBuV"},
        {InputAttenuationType::LEVEL, 5, AppLocale::it, "LIV: ", "5dBuV"},
        {InputAttenuationType::LEVEL, 5, AppLocale::fr, "NIVEAU: ", "5dBuV"},
        {InputAttenuationType::AMPLIF, 5, AppLocale::en, "AMPLI: ", "+5dB"},
        {InputAttenuationType::AMPLIF, 5, AppLocale::it, "AMPLIF: ", "+5dB"},
        {InputAttenuationType::AMPLIF, 5, AppLocale::fr, "GAIN: ", "+5dB"},
        {InputAttenuationType::VALUES4, 0, AppLocale::en, "AMPLI: ", "HIGH"},
        {InputAttenuationType::VALUES4, 0, AppLocale::it, "AMPLIF: ", "ALTO"},
        {InputAttenuationType::VALUES4, 0, AppLocale::fr, "GAIN: ", "HAUT"},
        {InputAttenuationType::VALUES4, 1, AppLocale::en, "AMPLI: ", "MID"},
        {InputAttenuationType::VALUES4, 1, AppLocale::it, "AMPLIF: ", "MEDIO"},
        {InputAttenuationType::VALUES4, 1, AppLocale::fr, "GAIN: ", "MOYEN"},
        {InputAttenuationType::VALUES4, 2, AppLocale::it, "AMPLIF: ", "OFF"},
        {InputAttenuationType::VALUES4, 3, AppLocale::fr, "GAIN: ", "?"},
        {InputAttenuationType::ONOFF, 1, AppLocale::it, "AMPLIF: ", "ON"},
    };
    for (const Case& c : cases) {
        InputAttenuation att;
        att.type = c.type;
        // With a max of 10, a value of 5 gives 5 whether counted up or down, so the rows differ in
        // wording alone. The min matters for ONOFF: value 1 is the lower end here and reads ON,
        // but the upper end of 0..1 and reads OFF.
        att.min = 1;
        att.max = 10;
        att.value = c.value;
        const Translations& texts = Translations::of(c.locale);
        SCOPED_TRACE(toString(c.type) + " " + std::string(languageTag(c.locale)) + " " + std::to_string(c.value));
        EXPECT_EQ(attenuationLabel(att, texts), c.label);
        EXPECT_EQ(attenuationVisualValue(att, texts), c.text);
    }
}

// One record is changed step by step, so fields not set again carry over. The attenuator reads
// -10dB despite its floor of 3, where an input reads -13dB; LEVEL still has value 10, hence 85 +
// 30 - 10 = 105.
TEST(SettingsDisplayTexts, OutputAttenuationIgnoresTheFloorOnlyForAttenuators)
{
    OutputAttenuation att;
    att.type = OutputAttenuationType::ATTEN;
    att.max = 20;
    att.floor = 3;
    att.value = 10;
    EXPECT_EQ(attenuationVisualValue(att), "-10dB");
    att.type = OutputAttenuationType::LEVEL;
    att.floor = 85;
    att.max = 30;
    EXPECT_EQ(attenuationVisualValue(att), "105dBuV");
    att.type = OutputAttenuationType::ONOFF;
    att.max = 1;
    att.value = 1;
    EXPECT_EQ(attenuationVisualValue(att), "OFF");
}

// The output's attenuation row is named in the language handed in.
TEST(SettingsDisplayTexts, OutputAttenuationHeaderSpeaksTheGivenLanguage)
{
    struct Case {
        OutputAttenuationType type;
        AppLocale locale;
        const char* header;
    };
    // Outputs have wordings of their own: AMPLIF in French is "AMPLI: " here but "GAIN: " on an
    // input. The trailing space is part of the compared text.
    const Case cases[] = {
        {OutputAttenuationType::ATTEN, AppLocale::en, "ATTEN: "},
        {OutputAttenuationType::ATTEN, AppLocale::fr, "ATT: "},
        {OutputAttenuationType::LEVEL, AppLocale::en, "LEVEL: "},
        {OutputAttenuationType::LEVEL, AppLocale::it, "LIV: "},
        {OutputAttenuationType::ONOFF, AppLocale::en, "AMP: "},
        {OutputAttenuationType::AMPLIF, AppLocale::fr, "AMPLI: "},
    };
    for (const Case& c : cases) {
        OutputAttenuation att;
        att.type = c.type;
        EXPECT_EQ(attenuationHeader(att, Translations::of(c.locale)), c.header) << toString(c.type);
    }
}

// An attenuator's bar grows with the value, 5 / 20 = 0.25, and an amplifier's shrinks, 1 - 0.25 =
// 0.75. A value outside the range or a max of 0 gives an empty bar, and barRatio clamps to 0..1,
// so 30 of 10 is full.
TEST(SettingsDisplayTexts, BarsStayWithinTheirFrame)
{
    InputAttenuation att;
    att.type = InputAttenuationType::ATTEN;
    att.max = 20;
    att.value = 5;
    EXPECT_DOUBLE_EQ(attenuationRatio(att), 0.25);
    att.type = InputAttenuationType::AMPLIF;
    EXPECT_DOUBLE_EQ(attenuationRatio(att), 0.75);
    att.value = 40;  // outside 0..max
    EXPECT_DOUBLE_EQ(attenuationRatio(att), 0.0);
    att.max = 0;  // no range at all
    EXPECT_DOUBLE_EQ(attenuationRatio(att), 0.0);
    EXPECT_DOUBLE_EQ(barRatio(-3, 10), 0.0);
    EXPECT_DOUBLE_EQ(barRatio(30, 10), 1.0);
}

// The last of three digits is dropped, so 12 and 123 both read 1.2; a single digit is a minor
// under major 0, and 0 itself reads as unknown.
TEST(SettingsDisplayTexts, ReleasesShowMajorDotMinor)
{
    const std::pair<int, const char*> cases[] = {{12, "1.2"}, {123, "1.2"}, {0, "?"}, {5, "0.5"}, {20, "2.0"}};
    for (const auto& [release, text] : cases)
        EXPECT_EQ(releaseText(release), text) << release;
}

// A whole number gains ".0", while the fractions tried here keep their digits without rounding or
// padding.
TEST(SettingsDisplayTexts, FrequenciesAlwaysCarryADecimalPoint)
{
    EXPECT_EQ(decimalText(184), "184.0");
    EXPECT_EQ(decimalText(177.5), "177.5");
    EXPECT_EQ(decimalText(474.25), "474.25");
}

}  // namespace
}  // namespace vek
