#pragma once
// A model as the NFC machine can name it: by its description's name, by the
// family a device most likely belongs to (when its id byte is not trusted),
// or by its number alone (no description). Front ends add their words for a
// guess ("VX-40 (or similar)", "99 (or unknown)").

#include "core/i18n/translations.h"

#include <string>

namespace vek {

enum class NfcNaming {
    known,    // the description's name
    likely,   // the family the device most likely belongs to
    unknown,  // no description: `name` is the model's number
};

struct NfcModelName {
    std::string name;
    NfcNaming naming = NfcNaming::known;

    bool operator==(const NfcModelName&) const = default;
};

// The name with the words for how sure it is, in the language of `texts`.
std::string nfcModelNameText(const NfcModelName& model, const Translations& texts);

}  // namespace vek
