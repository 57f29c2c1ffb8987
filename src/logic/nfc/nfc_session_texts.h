#pragma once
// What an NFC session is opened and stopped with. A phone shows these texts
// on the system's NFC sheet; the desktop's tag services only log them, so
// they go out in English, as every line of the log does.

#include "core/i18n/translations.h"
#include "core/nfc/nfc_tag_service.h"

#include <string>

namespace vek {

// A text of the table, named by its accessor: &Translations::reading.
using NfcSessionText = const std::string& (Translations::*)() const;

// The text in English.
std::string nfcSessionText(NfcSessionText text);

NfcStopMessage nfcStopSuccess(NfcSessionText text);
NfcStopMessage nfcStopError(NfcSessionText text);

}  // namespace vek
