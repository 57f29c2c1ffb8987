#pragma once
// The NFC flows that ask a device something and read its answer: which
// amplifier the relay programmer serves, the acknowledgement of a request
// written before, a measured value, and the plain NFC test.
//
// On the desktop a tag lying on the reader stays present: where a phone
// would open a second session for the answer, these flows keep the tag and
// read the answer until the device has written it, within the answer time.

#include "logic/nfc/nfc_flow_support.h"

namespace vek::nfc_flow {

// SearchNfc, then ChangeAlert once the request is written, then
// DeviceFound(name, id), DeviceUnknown, Timeout (no answer in time, or an
// answer that is not one) or CommKO; NotAvailable without a reader.
QCoro::Task<void> identifyThroughRelay(std::shared_ptr<NfcOperation> op, NfcFlowContext context);

// WrittenContent(data) when the device acknowledged, PreviousOpError when it
// refused a request not addressed to it, CRCerror for any other answer,
// CommKO when nothing could be read or it did not answer in time.
QCoro::Task<void> waitForAcknowledgement(std::shared_ptr<NfcOperation> op, NfcFlowContext context, NfcBytes data);

// ReadedTemp(the first 18 bytes of the memory) or CommKO.
QCoro::Task<void> readValue(std::shared_ptr<NfcOperation> op, NfcFlowContext context);

// TestNfc, then TestNfcOK with the text of the tag's first NDEF record (none
// for a tag without one), or CommKO; NotAvailable without a reader.
QCoro::Task<void> testTag(std::shared_ptr<NfcOperation> op, NfcFlowContext context);

// The text of the first record of the tag's cached NDEF message, each
// payload byte taken as one character; nothing when the tag has none.
std::optional<std::string> ndefText(const NfcTag& tag);

}  // namespace vek::nfc_flow
