/*
 * Turns one SettingChange into the four texts of a preview row. settingChangeWords() combines
 * separate lookups for the section, the setting and the two values, and passes the values of a
 * channel plan through planWords() as well. The functions keep no state: the language comes from
 * the Translations handed in, while short marks such as "DC", "LTE" and "ON" are fixed.
 */
#include "ui/screens/device_manager/write_preview_words.h"

#include "ui/settings/plan_words.h"
#include "ui/settings/slot_tile_words.h"

namespace vek::ui {

namespace {

// An attenuation row is named as its tile names it, in the installer's
// language: an input's gain is "AMPLI", an output's "AMP".
std::string attenuationWords(PreviewSection section, PreviewSetting setting, const Translations& texts)
{
    const bool input = section == PreviewSection::Input;
    switch (setting) {
        case PreviewSetting::Attenuation:
            return texts.atten();
        case PreviewSetting::Level:
            return texts.level();
        // previewSettingWords() sends only three settings here, so this branch is the
        // amplification. Every section other than Input gets the output's word.
        default:
            return input ? texts.ampli_input() : texts.ampli();
    }
}

}  // namespace

std::string previewSectionWords(PreviewSection section, const std::string& which, const Translations& texts)
{
    switch (section) {
        case PreviewSection::Input:
            return texts.input() + " " + which;
        case PreviewSection::Filter:
            return texts.slot() + " " + which;
        case PreviewSection::Output:
            return texts.output() + " " + which;
        // The extras have no number or name of their own: `which` is ignored, and the return after
        // the switch gives the bare word.
        case PreviewSection::Extras:
            break;
    }
    return texts.extras();
}

// The section matters only for the three attenuation settings, whose words depend on it; the
// others read the same in each section.
std::string previewSettingWords(PreviewSection section, PreviewSetting setting, const Translations& texts)
{
    switch (setting) {
        case PreviewSetting::Dc:
            return "DC";
        case PreviewSetting::Attenuation:
        case PreviewSetting::Level:
        case PreviewSetting::Amplification:
            return attenuationWords(section, setting, texts);
        case PreviewSetting::Dab:
            return "DAB";
        case PreviewSetting::Threshold:
            return texts.thres();
        case PreviewSetting::Lte:
            return "LTE";
        case PreviewSetting::Enable:
            return texts.enable();
        // This is the same word as the input section's; the section column tells the two apart,
        // since this row stands under its filter.
        case PreviewSetting::FilterInput:
            return texts.input();
        case PreviewSetting::Channels:
            return "CH";
        case PreviewSetting::Width:
            return "BW";
        case PreviewSetting::FrequencyShift:
            return texts.freqadj();
        case PreviewSetting::LevelShift:
            return texts.levadj();
        case PreviewSetting::Slope:
            return texts.slope();
        case PreviewSetting::VhfAttenuation:
            return texts.vhfatt();
        case PreviewSetting::Plan:
            return texts.plan();
        case PreviewSetting::RemoteSupply:
            return texts.remotesupp();
        case PreviewSetting::FastAgc:
            return texts.fastagc();
        case PreviewSetting::Monitor:
            return texts.monitor();
        case PreviewSetting::FilterShape:
            return texts.filtershape();
    }
    // Reached only by a value without a case above. Leaving out a default lets a compiler that
    // checks enum switches point at a setting added later without words.
    return "?";
}

// The kind decides which field of the value is read: on, width, step or text. The other fields are
// not looked at.
std::string previewValueWords(const PreviewValue& value, const Translations& texts)
{
    switch (value.kind) {
        case PreviewValue::Kind::Switch:
            return value.on ? "ON" : "OFF";
        case PreviewValue::Kind::Width:
            return slotWidthWords(value.width, texts);
        case PreviewValue::Kind::Step:
            // Step 0 is the high step and 1 the middle one; any other number, such as 2 or -1,
            // reads "OFF".
            return value.step == 0 ? texts.step_high() : value.step == 1 ? texts.step_mid() : "OFF";
        case PreviewValue::Kind::Text:
            break;
    }
    return value.text;
}

SettingChangeWords settingChangeWords(const SettingChange& change, const Translations& texts)
{
    // A channel plan is named in the installer's language.
    const auto valueWords = [&](const PreviewValue& value) {
        const std::string words = previewValueWords(value, texts);
        return change.setting == PreviewSetting::Plan ? planWords(words, texts) : words;
    };
    // The fields are filled by position and are all strings, so this order must match
    // SettingChangeWords; a swap would still compile.
    return {previewSectionWords(change.section, change.which, texts),
            previewSettingWords(change.section, change.setting, texts), valueWords(change.before),
            valueWords(change.after)};
}

// The dialog asks for these words only when the preview has no list, and puts them on the note's
// second line. Gap::None gives an empty text.
std::string previewGapWords(WritePreview::Gap gap, const Translations& texts)
{
    switch (gap) {
        case WritePreview::Gap::None:
            return {};
        case WritePreview::Gap::NoDescription:
            return texts.preview_gap_no_description();
        case WritePreview::Gap::LengthsDiffer:
            return texts.preview_gap_lengths();
        case WritePreview::Gap::NoPlans:
            return texts.preview_gap_no_plans();
        case WritePreview::Gap::Unreadable:
            return texts.preview_gap_unreadable();
    }
    return {};
}

}  // namespace vek::ui
