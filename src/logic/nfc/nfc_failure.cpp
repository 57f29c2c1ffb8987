#include "logic/nfc/nfc_failure.h"

namespace vek {

const char* nfcFailureName(NfcFailure failure)
{
    switch (failure) {
        case NfcFailure::sessionTimeout:
            return "sessionTimeout";
        case NfcFailure::busy:
            return "busy";
        case NfcFailure::noReader:
            return "noReader";
        case NfcFailure::tagRemoved:
            return "tagRemoved";
        case NfcFailure::cancelled:
            return "cancelled";
        case NfcFailure::sessionFailed:
            return "sessionFailed";
        case NfcFailure::readFailed:
            return "readFailed";
        case NfcFailure::writeFailed:
            return "writeFailed";
        case NfcFailure::answerMissing:
            return "answerMissing";
        case NfcFailure::answerTimeout:
            return "answerTimeout";
        case NfcFailure::shortFrame:
            return "shortFrame";
        case NfcFailure::notConfirmed:
            return "notConfirmed";
        case NfcFailure::noNfcOnBoard:
            return "noNfcOnBoard";
        case NfcFailure::noDescription:
            return "noDescription";
        case NfcFailure::wrongImage:
            return "wrongImage";
        case NfcFailure::outsideLimits:
            return "outsideLimits";
        case NfcFailure::wrongPin:
            return "wrongPin";
        case NfcFailure::pinNotGiven:
            return "pinNotGiven";
        case NfcFailure::backupFailed:
            return "backupFailed";
        case NfcFailure::otherUnit:
            return "otherUnit";
        case NfcFailure::badValue:
            return "badValue";
        case NfcFailure::refused:
            return "refused";
        case NfcFailure::pinMismatch:
            return "pinMismatch";
        case NfcFailure::crcError:
            return "crcError";
        case NfcFailure::noConfiguration:
            return "noConfiguration";
        case NfcFailure::releaseZero:
            return "releaseZero";
        case NfcFailure::noRelayAddress:
            return "noRelayAddress";
        case NfcFailure::relayNotRead:
            return "relayNotRead";
    }
    return "?";
}

NfcFailure nfcFailureOf(NfcErrorKind kind)
{
    switch (kind) {
        case NfcErrorKind::sessionTimeout:
            return NfcFailure::sessionTimeout;
        case NfcErrorKind::systemIsBusy:
            return NfcFailure::busy;
        case NfcErrorKind::userCanceled:
            return NfcFailure::cancelled;
        case NfcErrorKind::noReader:
            return NfcFailure::noReader;
        case NfcErrorKind::tagRemoved:
            return NfcFailure::tagRemoved;
        case NfcErrorKind::unknown:
            break;
    }
    return NfcFailure::sessionFailed;
}

std::string nfcFailureMessage(NfcFailure failure, const Translations& texts)
{
    switch (failure) {
        case NfcFailure::sessionTimeout:
            return texts.nfc_sessiontimeout();
        case NfcFailure::busy:
            return texts.nfc_busy();
        case NfcFailure::noReader:
            return texts.nfc_noreader();
        case NfcFailure::tagRemoved:
            return texts.nfc_tagremoved();
        case NfcFailure::cancelled:
            return texts.canceledbyuser();
        case NfcFailure::sessionFailed:
            return texts.errorunknown();
        case NfcFailure::readFailed:
            return texts.errorwhilereading();
        case NfcFailure::writeFailed:
            return texts.errorwhilewriting();
        case NfcFailure::answerMissing:
            return texts.errorwhilewriting();
        case NfcFailure::answerTimeout:
            return texts.timeout();
        case NfcFailure::shortFrame:
            return texts.wrongdatasize();
        case NfcFailure::notConfirmed:
            return texts.nfc_notconfirmed();
        case NfcFailure::noNfcOnBoard:
            return texts.no_nfc_device();
        case NfcFailure::noDescription:
            return texts.errorunknown();
        case NfcFailure::wrongImage:
            return texts.wrongimage();
        case NfcFailure::outsideLimits:
            return texts.outsidelimits();
        case NfcFailure::wrongPin:
            return texts.password_wrong();
        case NfcFailure::pinNotGiven:
            return texts.canceledbyuser();
        case NfcFailure::backupFailed:
            return texts.backupfailed();
        case NfcFailure::otherUnit:
            return texts.nfc_otherunit();
        case NfcFailure::badValue:
            return texts.errorunknown();
        case NfcFailure::refused:
            return texts.nfc_refused();
        case NfcFailure::pinMismatch:
            return texts.password_mismatch();
        case NfcFailure::crcError:
            return texts.crc_error();
        case NfcFailure::noConfiguration:
            return texts.generalerror() + "\n" + texts.pleasereboot();
        case NfcFailure::releaseZero:
            return texts.errorunknown();
        case NfcFailure::noRelayAddress:
            return texts.nfc_noaddress();
        case NfcFailure::relayNotRead:
            return texts.nfc_relayreadfirst();
    }
    return texts.errorunknown();
}

bool isBadInput(NfcFailure failure)
{
    switch (failure) {
        case NfcFailure::wrongImage:
        case NfcFailure::outsideLimits:
        case NfcFailure::wrongPin:
        case NfcFailure::pinNotGiven:
        case NfcFailure::badValue:
        case NfcFailure::pinMismatch:
            return true;
        default:
            return false;
    }
}

}  // namespace vek
