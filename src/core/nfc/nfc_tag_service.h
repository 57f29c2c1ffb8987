#pragma once
// The NFC tag service: the one door to NFC tags (an amplifier's NFC memory or
// the relay programmer's). One session at a time:
//
//   startSession(onDiscovered, alert, onError)   wait for a tag
//   onDiscovered(tag)                            called once, with the tag found;
//       readNfcRaw(count) / writeNfcRaw(frame)   tag memory from its start
//   stopSession({success | error message})       end the session
//
// Threads. The service waits for tags on a thread of its own and calls
// onDiscovered and onError there, never on the thread that started the
// session and never while holding a lock of its own; callers that live on an
// event loop marshal from there. isNfcAvailable, availability, readNfcRaw and
// writeNfcRaw block until the service or the tag has answered: call them from
// onDiscovered or from a worker thread, never from a user-interface thread.
// stopSession never blocks and may be called from any thread.
//
// The tag handed to onDiscovered stays usable until onDiscovered returns, even
// after stopSession was called inside it; the session ends when onDiscovered
// returns.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

using NfcBytes = std::vector<std::uint8_t>;

// Why a session or a tag operation failed. The first four are the kinds every
// NFC platform reports; the desktop adds a missing reader and a tag taken away.
enum class NfcErrorKind {
    sessionTimeout,  // the session or the tag did not answer in time
    systemIsBusy,    // another session is open, or the reader is held by another program
    userCanceled,    // the wait was cancelled without the program asking for it
    unknown,         // anything else: a refused command, an unsupported tag, a service fault
    noReader,        // no reader can be used: none connected, the chosen one unplugged, or no smart-card service
    tagRemoved,      // the tag left the reader during an operation
};

// The kind's name as the log shows it ("sessionTimeout", ...).
std::string nfcErrorKindName(NfcErrorKind kind);

struct NfcError {
    NfcErrorKind kind = NfcErrorKind::unknown;
    std::string message;  // what happened and, where there is one, what to do

    bool operator==(const NfcError&) const = default;
};

// Thrown where a session cannot be opened (another one is open, the service
// is gone).
class NfcServiceError : public std::runtime_error {
public:
    explicit NfcServiceError(NfcError error) : std::runtime_error(error.message), error_(std::move(error)) {}
    const NfcError& error() const { return error_; }

private:
    NfcError error_;
};

// The tag found by a session (nfc/nfc_tag.h).
struct NfcTag;

// Why NFC cannot be used, for the window to say in the installer's language.
enum class NfcUnavailableReason {
    none,                // it can (or the service did not say why not)
    serviceNotRunning,   // the smart-card service is not running
    serviceFailed,       // the smart-card service failed: `systemError`
    noReader,            // no reader is connected
    chosenReaderAbsent,  // the reader chosen in the settings, `reader`, is not connected
};

struct NfcUnavailable {
    NfcUnavailableReason reason = NfcUnavailableReason::none;
    std::string reader;
    std::string systemError;  // the service's own words

    bool operator==(const NfcUnavailable&) const = default;
};

// Whether NFC can be used now, and if not, what the user should do.
struct NfcAvailability {
    bool available = false;
    std::string message;  // "NFC not available: ..." when not available (English: the log, the command line)
    NfcUnavailable why;   // when not available
    std::vector<std::string> readers;  // the readers connected now
};

// What a session ends with: a success (alert) message, an error message, or
// neither. Desktop services have no system sheet to show them in; they log it.
struct NfcStopMessage {
    std::optional<std::string> alertMessage;
    std::optional<std::string> errorMessage;

    static NfcStopMessage success(std::string text) { return {std::move(text), std::nullopt}; }
    static NfcStopMessage error(std::string text) { return {std::nullopt, std::move(text)}; }
};

class NfcTagService {
public:
    using DiscoveredCallback = std::function<void(const NfcTag& tag)>;
    using ErrorCallback = std::function<void(const NfcError& error)>;

    virtual ~NfcTagService() = default;

    // Whether a session could find a tag now; blocks briefly.
    virtual NfcAvailability availability() = 0;

    // availability().available, with the Error line "Checking if NFC is
    // available --> " and the answer (tag "nfc_helper").
    bool isNfcAvailable();

    // Opens a session and returns at once. onDiscovered is called once, with
    // the first tag presented; onError (when given) when the session ends in
    // an error before a tag was handled. A session stopped by stopSession
    // calls neither. Throws NfcServiceError (systemIsBusy) while another
    // session is open.
    virtual void startSession(DiscoveredCallback onDiscovered, std::optional<std::string> alertMessage = std::nullopt,
                              ErrorCallback onError = {}) = 0;

    // Ends the session: a wait for a tag is cancelled at once; a tag being
    // handled stays usable until onDiscovered returns. No effect when no
    // session is open.
    virtual void stopSession(NfcStopMessage message = {}) = 0;

    // The first `count` bytes of the tag's application memory. Only while a
    // tag is held (inside onDiscovered). Empty on any failure; lastError()
    // then says why.
    virtual NfcBytes readNfcRaw(std::size_t count) = 0;

    // Writes `frame` to the tag's application memory from its start. True
    // only when the whole frame was written; lastError() says why not.
    virtual bool writeNfcRaw(std::span<const std::uint8_t> frame) = 0;

    // Why the last tag operation of the calling session failed; nothing
    // after a success.
    virtual std::optional<NfcError> lastError() const = 0;

    // Whether a session is open (waiting for a tag or handling one).
    virtual bool sessionOpen() const = 0;
};

}  // namespace vek
