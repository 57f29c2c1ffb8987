/*
 * Turns the reason NFC is unavailable into one translated sentence. Known reasons are set into a
 * common frame text; otherwise the caller's own words come back unchanged.
 */
#include "ui/shell/nfc_unavailable_words.h"

#include "core/report/report_words.h"

namespace vek::ui {

std::string nfcUnavailableWords(const NfcUnavailable& why, const std::string& english, const Translations& texts)
{
    switch (why.reason) {
        case NfcUnavailableReason::none:
            break;
        case NfcUnavailableReason::serviceNotRunning:
            return fill(texts.nfc_unavailable(), {texts.nfc_no_service()});
        case NfcUnavailableReason::serviceFailed:
            // The inner fill puts the system's error into its phrase, and the outer one puts that
            // phrase into the frame.
            return fill(texts.nfc_unavailable(), {fill(texts.nfc_service_failed(), {why.systemError})});
        case NfcUnavailableReason::noReader:
            return fill(texts.nfc_unavailable(), {texts.nfc_no_reader_connected()});
        case NfcUnavailableReason::chosenReaderAbsent:
            return fill(texts.nfc_unavailable(), {fill(texts.nfc_reader_absent(), {why.reader})});
    }
    return english;
}

}  // namespace vek::ui
