#pragma once
// What the NFC session state machine shows. Progress states (OpInProgress,
// TestNfc, SearchNfc, ChangeAlert) tell what the machine waits for; every
// operation ends in one result state. The text form of a state is its
// kind's name; it never shows a value. States carry kinds and data, never
// the user's words: each front end makes those.

#include "core/nfc/nfc_tag_service.h"
#include "logic/bloc/bloc_value.h"
#include "logic/nfc/nfc_failure.h"
#include "logic/nfc/nfc_model_name.h"

#include <optional>
#include <string>

namespace vek {

struct NfcState_Idle {
    std::string text() const { return "NfcState_Idle"; }
    bool operator==(const NfcState_Idle&) const = default;
};

// No NFC reader can be used; `message` (the tag service's own) says why and
// what to do.
struct NfcState_NotAvailable {
    std::string message;  // the tag service's English, for the log and the command line
    NfcUnavailable why;

    std::string text() const { return "NfcState_NotAvailable"; }
    bool operator==(const NfcState_NotAvailable&) const = default;
};

// The NFC test waits for a tag.
struct NfcState_TestNfc {
    std::string text() const { return "NfcState_TestNfc"; }
    bool operator==(const NfcState_TestNfc&) const = default;
};

// The relay identification waits for the relay programmer.
struct NfcState_SearchNfc {
    std::string text() const { return "NfcState_SearchNfc"; }
    bool operator==(const NfcState_SearchNfc&) const = default;
};

// What an operation does while it waits for its device.
enum class NfcStep {
    read,                 // reads the configuration (also before a PIN change)
    write,                // writes the configuration
    pinWrite,             // writes a new PIN
    acknowledgementWait,  // waits for the device to confirm a request
};

// An operation waits for its device while it does `step`.
struct NfcState_OpInProgress {
    NfcStep step = NfcStep::read;

    std::string text() const { return "NfcState_OpInProgress"; }
    bool operator==(const NfcState_OpInProgress&) const = default;
};

// The configuration frame read: header, image, CRC.
struct NfcState_ReadedContent {
    NfcBytes content;

    std::string text() const { return "NfcState_ReadedContent"; }
    bool operator==(const NfcState_ReadedContent&) const = default;
};

// The device confirmed the write of `content` (the image as written, with
// the unit's identity). `backupPath` names the backup of the unit's previous
// configuration, when one was kept.
struct NfcState_WrittenContent {
    NfcBytes content;
    std::string backupPath;

    std::string text() const { return "NfcState_WrittenContent"; }
    bool operator==(const NfcState_WrittenContent&) const = default;
};

// The request is in the relay programmer's memory; the device has not
// confirmed it yet (NfcEvent_GoToWaitWrAck waits for that).
struct NfcState_WrittenContentMaybe {
    std::string backupPath;

    std::string text() const { return "NfcState_WrittenContentMaybe"; }
    bool operator==(const NfcState_WrittenContentMaybe&) const = default;
};

// The frame read before a password change.
struct NfcState_ReadForPsw {
    NfcBytes content;

    std::string text() const { return "NfcState_ReadForPsw"; }
    bool operator==(const NfcState_ReadForPsw&) const = default;
};

struct NfcState_WaitReadedValue {
    std::string text() const { return "NfcState_WaitReadedValue"; }
    bool operator==(const NfcState_WaitReadedValue&) const = default;
};

// The 18 bytes of a measured value.
struct NfcState_ReadedTemp {
    NfcBytes content;

    std::string text() const { return "NfcState_ReadedTemp"; }
    bool operator==(const NfcState_ReadedTemp&) const = default;
};

// The text the tag carries (the state's `text` field, named so that it
// does not hide the text form); nothing for a tag without a readable text.
struct NfcState_TestNfcOK {
    std::optional<std::string> tagText;

    std::string text() const { return "NfcState_TestNfcOK"; }
    bool operator==(const NfcState_TestNfcOK&) const = default;
};

// A CRC of the frame read does not hold: nothing is used or written.
struct NfcState_CRCerror {
    std::string text() const { return "NfcState_CRCerror"; }
    bool operator==(const NfcState_CRCerror&) const = default;
};

// The device on the reader is not the model asked for (or its firmware
// belongs to the other library generation): `readId` is the model it is
// taken for, `readName` its name.
struct NfcState_WrongDevice {
    NfcModelName requiredName;
    NfcModelName readName;
    int readId = 0;

    std::string text() const { return "NfcState_WrongDevice"; }
    bool operator==(const NfcState_WrongDevice&) const = default;
};

// The same, for the amplifier behind the relay programmer.
struct NfcState_WrongDeviceToKOVR {
    NfcModelName requiredName;
    NfcModelName readName;
    int readId = 0;

    std::string text() const { return "NfcState_WrongDeviceToKOVR"; }
    bool operator==(const NfcState_WrongDeviceToKOVR&) const = default;
};

// The device reports hardware or firmware release 0.
struct NfcState_UnKwnownError {
    std::string text() const { return "NfcState_UnKwnownError"; }
    bool operator==(const NfcState_UnKwnownError&) const = default;
};

// The operation failed: `failure` says how, `detail` in plain words for the
// log and the command line (never a password); `wording` says where the
// operation tells it in words of its own.
struct NfcState_CommKO {
    NfcFailure failure = NfcFailure::sessionFailed;
    std::string detail;
    NfcFailureWording wording = NfcFailureWording::usual;

    std::string text() const { return "NfcState_CommKO"; }
    bool operator==(const NfcState_CommKO&) const = default;
};

// The relay programmer did not name an amplifier in time.
struct NfcState_Timeout {
    std::string text() const { return "NfcState_Timeout"; }
    bool operator==(const NfcState_Timeout&) const = default;
};

// The relay programmer names a model without a catalogue entry.
struct NfcState_DeviceUnknown {
    std::string text() const { return "NfcState_DeviceUnknown"; }
    bool operator==(const NfcState_DeviceUnknown&) const = default;
};

// The relay programmer serves model `id`, called `name`.
struct NfcState_DeviceFound {
    std::string name;
    int id = 0;

    std::string text() const { return "NfcState_DeviceFound"; }
    bool operator==(const NfcState_DeviceFound&) const = default;
};

// The password change is done and confirmed.
struct NfcState_OpDone {
    std::string text() const { return "NfcState_OpDone"; }
    bool operator==(const NfcState_OpDone&) const = default;
};

// The relay identification wrote its request and now reads the answer: the
// device must stay on the reader.
struct NfcState_ChangeAlert {
    std::string text() const { return "NfcState_ChangeAlert"; }
    bool operator==(const NfcState_ChangeAlert&) const = default;
};

// The memory holds no answer of the device (a request is still there, or
// the device refused a request not addressed to it).
struct NfcState_PreviousOpError {
    std::string text() const { return "NfcState_PreviousOpError"; }
    bool operator==(const NfcState_PreviousOpError&) const = default;
};

struct NfcState
    : BlocValue<NfcState_Idle, NfcState_NotAvailable, NfcState_TestNfc, NfcState_SearchNfc, NfcState_OpInProgress,
                NfcState_ReadedContent, NfcState_WrittenContent, NfcState_WrittenContentMaybe, NfcState_ReadForPsw,
                NfcState_WaitReadedValue, NfcState_ReadedTemp, NfcState_TestNfcOK, NfcState_CRCerror,
                NfcState_WrongDevice, NfcState_WrongDeviceToKOVR, NfcState_UnKwnownError, NfcState_CommKO,
                NfcState_Timeout, NfcState_DeviceUnknown, NfcState_DeviceFound, NfcState_OpDone, NfcState_ChangeAlert,
                NfcState_PreviousOpError> {
    using BlocValue::BlocValue;
};

}  // namespace vek
