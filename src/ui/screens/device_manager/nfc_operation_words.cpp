#include "ui/screens/device_manager/nfc_operation_words.h"

#include "logic/nfc/nfc_model_name.h"

namespace vek::ui {

std::string nfcStepWords(NfcStep step, const Translations& texts)
{
    switch (step) {
        case NfcStep::read:
            return texts.readop();
        case NfcStep::write:
            return texts.writeop();
        case NfcStep::pinWrite:
            return texts.pswwriting();
        case NfcStep::acknowledgementWait:
            return texts.waiting_device_ack();
    }
    return texts.readop();
}

std::string nfcFailureWords(NfcFailure failure, NfcFailureWording wording, const Translations& texts)
{
    switch (wording) {
        case NfcFailureWording::usual:
            break;
        case NfcFailureWording::unknownError:
            return texts.errorunknown();
        case NfcFailureWording::somethingWrong:
            return texts.wrongsomething();
        case NfcFailureWording::ackSession:
            return texts.exceptionwr();
        // These two have never had words in the table: English in every language.
        case NfcFailureWording::pinSession:
            return "Exception while NFC psw writing";
        case NfcFailureWording::valueRead:
            return "Error while reading Temp";
    }
    return nfcFailureMessage(failure, texts);
}

std::string nfcOpResultWords(const NfcOpResult& result, const Translations& texts)
{
    switch (result.outcome) {
        case NfcOpOutcome::Done:
        case NfcOpOutcome::Ignored:
            return {};
        case NfcOpOutcome::WrongDevice:
            return texts.device_read() + nfcModelNameText(result.readName, texts);
        case NfcOpOutcome::NotAvailable:
            if (!result.reason.empty() || result.unavailable.reason != NfcUnavailableReason::none)
                return nfcUnavailableWords(result.unavailable, result.reason, texts);
            break;
        case NfcOpOutcome::Cancelled:
        case NfcOpOutcome::NotConfirmed:
        case NfcOpOutcome::Failed:
            break;
    }
    std::string words = nfcFailureWords(result.failure, result.wording, texts);
    if (result.retry)
        // After a CRC error the advice starts a line of its own.
        words += (result.failure == NfcFailure::crcError ? "\n" : " \n") + texts.please_retry();
    return words;
}

}  // namespace vek::ui
