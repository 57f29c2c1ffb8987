#pragma once
// The user's words for what the NFC operations report in kinds and data: the
// step a waiting panel names, a failure (or the words an operation has of
// its own for it), and how an operation of the device manager ended. Each
// takes the texts of the language to speak; screens hand t(), so that what
// they make again after a language switch speaks the new language.

#include "core/i18n/translations.h"
#include "logic/device_manager/nfc_device_operations.h"
#include "logic/nfc/nfc_failure.h"
#include "logic/nfc/nfc_state.h"
#include "ui/shell/nfc_unavailable_words.h"

#include <string>

namespace vek::ui {

// "READING device"
std::string nfcStepWords(NfcStep step, const Translations& texts);

// The failure's usual words, or the operation's own (`wording`).
std::string nfcFailureWords(NfcFailure failure, NfcFailureWording wording, const Translations& texts);

// What the device manager tells of an outcome: the failure's words (with
// the advice to try again where it may help), the model found on the reader,
// why no reader can be used. Empty for Done and Ignored.
std::string nfcOpResultWords(const NfcOpResult& result, const Translations& texts);

}  // namespace vek::ui
