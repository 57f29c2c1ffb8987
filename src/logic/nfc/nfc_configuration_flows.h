#pragma once
// The NFC flows that read and write an amplifier's configuration, directly
// in its own NFC memory or through the relay programmer, and that set its
// user password.
//
// Writes follow the rule of every road to a device: the image must be one of
// the model's configurations with values inside its limits (checked before
// the device is touched); the unit is read in the same session and, when it
// has a user password, the PIN is asked with the tag still on the reader,
// the unit read again and its configuration compared; the unit's identity
// (releases, serial number, barcode, both passwords) is kept; its
// configuration is kept as a backup; and only the device's acknowledgement
// makes a write a success.

#include "logic/nfc/nfc_flow_support.h"

namespace vek::nfc_flow {

struct ReadRequest {
    int deviceId = 0;
    Road road = Road::direct;
    bool forPassword = false;  // a read before a password change
    bool checkLibrary = false;
    bool support = false;
    int fwmin = 0;
    // Relay programmer only: the image's length and the amplifier's
    // configuration address, for asking the relay when its memory holds
    // the answer to another command.
    int size = 0;
    std::uint32_t address = 0;
};

// Direct read: ReadedContent (the device's frame), PreviousOpError (the
// memory holds no answer), CRCerror, WrongDevice / WrongDeviceToKOVR,
// UnKwnownError or CommKO. Read for a password: ReadForPsw.
QCoro::Task<void> readConfiguration(std::shared_ptr<NfcOperation> op, NfcFlowContext context, ReadRequest request);

struct WriteRequest {
    int deviceId = 0;
    Road road = Road::direct;
    NfcBytes image;
    bool skipAck = false;
    bool checkLibrary = false;
    bool support = false;
    int fwmin = 0;
    // Relay programmer only: the image's length (its low 8 bits go into the
    // header's value byte) and the amplifier's configuration address.
    int size = 0;
    std::uint32_t address = 0;
};

// Direct write: WrittenContent once the device acknowledged (or right after
// the write when the model skips acknowledgements), CRCerror when it
// answered otherwise, CommKO(answerTimeout) when it did not answer in time.
// Through the relay programmer: WrittenContentMaybe once the relay holds
// the request.
QCoro::Task<void> writeConfiguration(std::shared_ptr<NfcOperation> op, NfcFlowContext context, WriteRequest request);

struct PasswordRequest {
    int password = 0;
    bool skipAck = false;
    NfcBytes unit;  // the frame read for the password change
};

// OpDone once the device confirmed the new password (bytes 0..1 of its
// answer), or right after the write when the model skips acknowledgements;
// CommKO otherwise. Never logs the password, its frame, its CRC or the
// device's answer.
QCoro::Task<void> setUserPassword(std::shared_ptr<NfcOperation> op, NfcFlowContext context, PasswordRequest request);

}  // namespace vek::nfc_flow
