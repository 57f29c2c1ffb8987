#pragma once
// What every NFC flow of the session state machine uses: the services an
// operation needs, opening the session and waiting for the tag with each
// failure told in its own words, reading the unit's configuration frame with
// every check, and waiting for the device's answer to a request.
//
// Flows are coroutines that own their operation (shared_ptr) and never touch
// the machine: they end the operation with its result state, and stop at
// the first wait after which the operation has ended (cancelled, timed out,
// machine closed).

#include "logic/device/device_prompts.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "logic/nfc/nfc_operation.h"
#include "logic/nfc/nfc_session_texts.h"
#include "logic/nfc/nfc_tag_session.h"

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <optional>

namespace vek {

class ConfigBackup;

inline constexpr const char* kNfcLogTag = "bloc_nfc";

struct NfcFlowContext {
    std::shared_ptr<NfcTagService> service;
    std::shared_ptr<const NfcModelCatalogue> models;
    // Asks the PIN of a protected device and whether to write without a
    // backup; null: such writes are refused.
    std::shared_ptr<DevicePrompts> prompts;
    // Where writes keep the unit's configuration first; null: no backup.
    std::shared_ptr<const ConfigBackup> backup;
    int customerId = 0;
    NfcTimings timings;
};

namespace nfc_flow {

// The model's description, layout and plans (read on the worker pool), or
// nothing after the operation failed with noDescription.
QCoro::Task<std::optional<NfcModel>> loadModel(std::shared_ptr<NfcOperation> op, NfcFlowContext context, int modelId);

// The name of model `modelId`, read on the worker pool.
QCoro::Task<std::optional<std::string>> modelName(NfcFlowContext context, int modelId);

// Whether NFC can be used now, asked on the worker pool. Writes the Error
// line "Checking if NFC is available --> " + the answer (tag "nfc_helper").
QCoro::Task<NfcAvailability> availability(NfcFlowContext context);

// Opens the operation's session; false after the operation failed (another
// session is open, no service), told with `refused`. `alert` is the text
// the session is opened with (nfc_session_texts.h).
bool openSession(NfcOperation& op, std::optional<std::string> alert,
                 NfcFailureWording refused = NfcFailureWording::usual);

// Waits for the tag; false when the operation ended first or the session
// reported an error (the operation then failed with that error's own words).
QCoro::Task<bool> awaitTag(std::shared_ptr<NfcOperation> op);

// Opens the operation's session (openSession) and waits for the tag
// (awaitTag): true with the tag on the reader, false after the operation
// ended.
QCoro::Task<bool> startSession(std::shared_ptr<NfcOperation> op, std::optional<std::string> alert,
                               NfcFailureWording refused = NfcFailureWording::usual);

// The same for an operation that first asks whether NFC can be used: when it
// cannot, the operation ends with NfcState_NotAvailable and the reason;
// otherwise `waiting` is shown while the tag is awaited.
QCoro::Task<bool> startSessionIfAvailable(std::shared_ptr<NfcOperation> op, NfcFlowContext context, NfcState waiting,
                                          std::optional<std::string> alert);

// Ends the operation after a tag read or write failed: a tag taken away, a
// tag or reader that stopped answering are failures of their own, told in
// their usual words; any other error is `fallback`, told with `wording`.
void failTagOperation(NfcOperation& op, const std::optional<NfcError>& error, NfcFailure fallback,
                      NfcFailureWording wording = NfcFailureWording::usual);

// Which road a configuration takes: the amplifier's own NFC memory, or the
// relay programmer's.
enum class Road { direct, relay };

struct UnitFrameRequest {
    int requiredId = 0;
    Road road = Road::direct;
    // The firmware against the model's new-library generation (direct read
    // and write only).
    bool checkLibrary = false;
    bool support = false;
    int fwmin = 0;
    // Relay programmer only: what its read request carries (the image's
    // length, the amplifier's configuration address).
    int relaySize = 0;
    std::uint32_t relayAddress = 0;
};

// Reads the unit's configuration frame and checks it: length, header CRC,
// model id (the wrong-device resolution), image CRC, releases and, when
// asked, the library generation. The frame, or nothing after the operation
// ended with the matching result state.
QCoro::Task<std::optional<NfcBytes>> readUnitFrame(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                   NfcModel model, UnitFrameRequest request);

// The image inside a configuration frame of `model`.
ByteImage imageOf(const NfcBytes& frame, const NfcModel& model);

// Reads the first `count` bytes of the tag until the device has answered
// the request whose first bytes were `requestStart`: its direction byte is
// no longer 2 (a request) or, when `requestStart` is given, its bytes 0..1
// changed. Waits `firstDelay` before the first read and the poll interval
// between reads. A read that fails because the tag left or stopped
// answering ends the wait with that error; other failed reads are tried
// again. Returns an empty result (no error) when the operation ended first:
// the answer timer, armed by the caller, bounds the wait.
QCoro::Task<NfcTagSession::ReadResult> pollForAnswer(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                     std::size_t count, std::chrono::milliseconds firstDelay,
                                                     std::optional<std::array<std::uint8_t, 2>> requestStart);

// Waits for the device's acknowledgement of a request written to the tag (a
// configuration, a request for the relay programmer), as pollForAnswer does,
// bounded by the answer timeout: past it the operation fails with
// `timeoutDetail`. Returns the 16-byte answer; nothing when the operation
// ended first or the answer could not be read (the operation then failed).
QCoro::Task<std::optional<NfcBytes>> awaitAcknowledgement(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                          std::string timeoutDetail,
                                                          std::chrono::milliseconds firstDelay,
                                                          std::optional<std::array<std::uint8_t, 2>> requestStart);

// Whether the header CRC of a 16-byte answer holds.
bool answerHeaderSound(const NfcBytes& answer);

// "[1, 40, 1, 100, ...]"
std::string bytesText(std::span<const std::uint8_t> bytes);

}  // namespace nfc_flow
}  // namespace vek
