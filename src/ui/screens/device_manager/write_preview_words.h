#pragma once
// The words of the write preview's rows, in the language of `texts`: the
// section ("Input UHF1", "Filter 3", "Output OUT", "Extras"), the setting
// ("ATTEN", "CH", "SLOPE"...) and both values ("ON", "-6dB", "7MHz (1 Mux)").
// The input's attenuation is named as on its tile (ATTEN, LEVEL, AMPLI in
// every language); the output's as on its own tile.

#include "core/i18n/translations.h"
#include "logic/device/write_preview.h"

#include <string>

namespace vek::ui {

struct SettingChangeWords {
    std::string section;
    std::string setting;
    std::string before;
    std::string after;

    bool operator==(const SettingChangeWords&) const = default;
};

std::string previewSectionWords(PreviewSection section, const std::string& which, const Translations& texts);
std::string previewSettingWords(PreviewSection section, PreviewSetting setting, const Translations& texts);
std::string previewValueWords(const PreviewValue& value, const Translations& texts);

SettingChangeWords settingChangeWords(const SettingChange& change, const Translations& texts);

// Why the changes could not be listed.
std::string previewGapWords(WritePreview::Gap gap, const Translations& texts);

}  // namespace vek::ui
