#pragma once
// The installer's words for why NFC cannot be used, in the language of
// `texts`: "NFC not available: no NFC reader is connected. Plug in …".

#include "core/i18n/translations.h"
#include "core/nfc/nfc_tag_service.h"

#include <string>

namespace vek::ui {

// `english` (the service's own words, or nothing) when the reason is not known.
std::string nfcUnavailableWords(const NfcUnavailable& why, const std::string& english, const Translations& texts);

}  // namespace vek::ui
