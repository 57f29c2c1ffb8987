#pragma once
// Requests to the NFC session state machine. Each event carries every value
// its operation needs (model id, acknowledgement skip, firmware bounds,
// address, size): nothing is taken over from an earlier event.
// The text form of an event is its kind's name; it never shows a value.

#include "core/nfc/nfc_tag_service.h"
#include "logic/bloc/bloc_value.h"

#include <cstdint>
#include <string>

namespace vek {

// Device manager and factory screens, at creation: NFC available? and the
// customer number into the shared command headers.
struct NfcEvent_StartSession {
    std::string text() const { return "NfcEvent_StartSession"; }
    bool operator==(const NfcEvent_StartSession&) const = default;
};

// NFC test screen: waits for any tag and reports the text it carries.
struct NfcEvent_StartTestSession {
    std::string text() const { return "NfcEvent_StartTestSession"; }
    bool operator==(const NfcEvent_StartTestSession&) const = default;
};

// Relay test screen: asks the relay programmer which amplifier it serves.
struct NfcEvent_StartSearchSession {
    std::string text() const { return "NfcEvent_StartSearchSession"; }
    bool operator==(const NfcEvent_StartSearchSession&) const = default;
};

// Read of a model without NFC on board: nothing can be read.
struct NfcEvent_StartReadSession {
    std::string text() const { return "NfcEvent_StartReadSession"; }
    bool operator==(const NfcEvent_StartReadSession&) const = default;
};

// Write of a model without NFC on board: nothing can be written.
struct NfcEvent_StartWriteSession {
    NfcBytes data;

    std::string text() const { return "NfcEvent_StartWriteSession"; }
    bool operator==(const NfcEvent_StartWriteSession&) const = default;
};

// Reads the configuration frame of model `deviceId` from its own NFC memory.
// `support` and `fwmin` are the model's new-library generation.
struct NfcEvent_ReadDirect {
    int deviceId = 0;
    bool jumpNfcAck = false;
    bool support = false;
    int fwmin = 0;

    std::string text() const { return "NfcEvent_ReadDirect"; }
    bool operator==(const NfcEvent_ReadDirect&) const = default;
};

// Writes the configuration image `data` into model `deviceId` over its own
// NFC memory, keeping the unit's identity, and waits for its
// acknowledgement unless `jumpNfcAck`.
struct NfcEvent_WriteDirect {
    int deviceId = 0;
    NfcBytes data;
    bool jumpNfcAck = false;
    bool support = false;
    int fwmin = 0;

    std::string text() const { return "NfcEvent_WriteDirect"; }
    bool operator==(const NfcEvent_WriteDirect&) const = default;
};

// Reads the configuration frame of model `deviceId` from the relay
// programmer's memory. `size` and `address` (the model's configuration
// address) belong to the relay write and are carried for symmetry.
struct NfcEvent_ReadThroughKOVR {
    int deviceId = 0;
    bool jumpNfcAck = false;
    int size = 0;
    std::uint32_t address = 0;

    std::string text() const { return "NfcEvent_ReadThroughKOVR"; }
    bool operator==(const NfcEvent_ReadThroughKOVR&) const = default;
};

// Hands the configuration image `data` for model `deviceId` to the relay
// programmer: `size` (the image's length; its low 8 bits go into the
// header's value byte) and `address` (where the amplifier keeps its
// configuration) tell the relay where to put it.
struct NfcEvent_WriteThroughKOVR {
    int deviceId = 0;
    bool jumpNfcAck = false;
    int size = 0;
    std::uint32_t address = 0;
    NfcBytes data;

    std::string text() const { return "NfcEvent_WriteThroughKOVR"; }
    bool operator==(const NfcEvent_WriteThroughKOVR&) const = default;
};

// Reads model `deviceId` before its user password is changed.
struct NfcEvent_ReadForPsw {
    int deviceId = 0;
    bool jumpNfcAck = false;

    std::string text() const { return "NfcEvent_ReadForPsw"; }
    bool operator==(const NfcEvent_ReadForPsw&) const = default;
};

// Sets the user password of the unit read by the NfcEvent_ReadForPsw that
// preceded: `unit` is the frame that read gave (NfcState_ReadForPsw); the
// password goes only to that same unit. `password` is a PIN, 0..999.
struct NfcEvent_SetUserPsw {
    int password = 0;
    bool jumpNfcAck = false;
    NfcBytes unit;

    std::string text() const { return "NfcEvent_SetUserPsw"; }
    bool operator==(const NfcEvent_SetUserPsw&) const = default;
};

// Waits, in a session of its own, for the device's acknowledgement of a
// request written before (a write through the relay programmer).
struct NfcEvent_GoToWaitWrAck {
    NfcBytes data;

    std::string text() const { return "NfcEvent_GoToWaitWrAck"; }
    bool operator==(const NfcEvent_GoToWaitWrAck&) const = default;
};

// Reads the 18 bytes of a measured value (the temperature).
struct NfcEvent_ReadValue {
    std::string text() const { return "NfcEvent_ReadValue"; }
    bool operator==(const NfcEvent_ReadValue&) const = default;
};

// The special-value panel waits for a measured value; nothing is read.
struct NfcEvent_WaitReadValue {
    NfcBytes rawbuffer;  // not used

    std::string text() const { return "NfcEvent_WaitReadValue"; }
    bool operator==(const NfcEvent_WaitReadValue&) const = default;
};

struct NfcEvent_GoToIdle {
    std::string text() const { return "NfcEvent_GoToIdle"; }
    bool operator==(const NfcEvent_GoToIdle&) const = default;
};

// The cancel button of the waiting dialog.
struct NfcEvent_OpCanceledByUser {
    std::string text() const { return "NfcEvent_OpCanceledByUser"; }
    bool operator==(const NfcEvent_OpCanceledByUser&) const = default;
};

struct NfcEvent : BlocValue<NfcEvent_StartSession, NfcEvent_StartTestSession, NfcEvent_StartSearchSession,
                            NfcEvent_StartReadSession, NfcEvent_StartWriteSession, NfcEvent_ReadDirect,
                            NfcEvent_WriteDirect, NfcEvent_ReadThroughKOVR, NfcEvent_WriteThroughKOVR,
                            NfcEvent_ReadForPsw, NfcEvent_SetUserPsw, NfcEvent_GoToWaitWrAck, NfcEvent_ReadValue,
                            NfcEvent_WaitReadValue, NfcEvent_GoToIdle, NfcEvent_OpCanceledByUser> {
    using BlocValue::BlocValue;
};

}  // namespace vek
