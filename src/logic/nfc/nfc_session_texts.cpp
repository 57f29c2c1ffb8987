/*
 * Turns a pointer to a Translations accessor into its English text, alone or wrapped as a success
 * or error stop message.
 */
#include "logic/nfc/nfc_session_texts.h"

namespace vek {

std::string nfcSessionText(NfcSessionText text)
{
    return (Translations::of(AppLocale::en).*text)();
}

NfcStopMessage nfcStopSuccess(NfcSessionText text)
{
    return NfcStopMessage::success(nfcSessionText(text));
}

NfcStopMessage nfcStopError(NfcSessionText text)
{
    return NfcStopMessage::error(nfcSessionText(text));
}

}  // namespace vek
