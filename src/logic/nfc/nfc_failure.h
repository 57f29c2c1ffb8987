#pragma once
// How an NFC operation ended without its result: every cause has its own
// kind, so the application and vekcfg can each tell it plainly in words of
// their own; nfcFailureMessage() gives a kind's usual words in a language.

#include "core/i18n/translations.h"
#include "core/nfc/nfc_tag_service.h"

#include <string>

namespace vek {

enum class NfcFailure {
    // The session ended before an operation could be done.
    sessionTimeout,  // the service or the tag did not answer in time
    busy,            // another NFC operation (or program) holds the reader
    noReader,        // no reader can be used (none connected, no smart-card service)
    tagRemoved,      // the device left the reader during the operation
    cancelled,       // the user cancelled
    sessionFailed,   // anything else the service reported
    // The exchange with the device.
    readFailed,     // nothing could be read from the tag
    writeFailed,    // the tag did not take the whole frame
    answerMissing,  // the device's answer could not be read
    answerTimeout,  // the device did not answer within its time
    shortFrame,     // the frame read is shorter than a configuration frame
    notConfirmed,   // the device answered, but not what was written
    // What the user or the model asks for cannot be done.
    noNfcOnBoard,   // the model has no NFC of its own
    noDescription,  // the model's description cannot be read
    wrongImage,     // the image is not a configuration of the model
    outsideLimits,  // the image holds values outside the model's limits
    wrongPin,       // the PIN opens neither password of the device
    pinNotGiven,    // the PIN entry was left
    backupFailed,   // no backup could be kept and the user chose not to write
    otherUnit,      // another device came onto the reader between two reads
    badValue,       // a value the operation cannot send (a PIN of more than three digits)
    refused,        // the device answered that the request is not addressed to it (187)
    pinMismatch,    // the new PIN and its confirmation differ
    // What the device manager finds in or around a frame read.
    crcError,         // a CRC of the frame read, or of the device's answer, does not hold
    noConfiguration,  // the tag memory holds no configuration of the device
    releaseZero,      // the device reports hardware or firmware release 0
    noRelayAddress,   // the model's description gives the relay programmer no configuration address
    relayNotRead,     // a write through the relay programmer before a read through it
};

// Where an operation tells a failure in words of its own instead of the
// failure's usual ones: the front end picks the words.
enum class NfcFailureWording {
    usual,           // the failure's own words (nfcFailureMessage)
    unknownError,    // the relay identification's request could not be written
    somethingWrong,  // the device's confirmation of a new PIN could not be read
    ackSession,      // no session could be opened to wait for an acknowledgement
    pinSession,      // no session could be opened to write a PIN
    valueRead,       // a measured value could not be read
};

// The kind's name for the log ("tagRemoved").
const char* nfcFailureName(NfcFailure failure);

// The failure a session error stands for.
NfcFailure nfcFailureOf(NfcErrorKind kind);

// The usual words for a failure, in the language of `texts`.
std::string nfcFailureMessage(NfcFailure failure, const Translations& texts);

// A failure the user can mend by changing what was asked (the image, the
// PIN, the value): trying again as it stands does not help.
bool isBadInput(NfcFailure failure);

}  // namespace vek
