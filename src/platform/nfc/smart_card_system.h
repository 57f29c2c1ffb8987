#pragma once
// The part of the PC/SC API the tag service uses, behind a small interface:
// pcsc-lite implements it for the real daemon, the simulated readers for the
// application's simulation and the tests. The tag service's session logic
// (reader choice, waiting, cancelling, profiles, faults) is the same over
// both.

#include "core/nfc/card_transport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

enum class SmartCardFault {
    noService,         // the PC/SC service cannot be reached (pcscd not running)
    readerGone,        // the reader is no longer connected
    cardRemoved,       // no card in the reader any more
    sharingViolation,  // another program holds the card
    timeout,           // the service did not answer in time
    failed,            // anything else
};

class SmartCardError : public std::runtime_error {
public:
    SmartCardError(SmartCardFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    SmartCardFault fault() const { return fault_; }

private:
    SmartCardFault fault_;
};

// A card connected in exclusive mode. transmit() is bounded in time.
class SmartCardConnection : public CardTransport {
public:
    virtual ApduBytes atr() const = 0;
};

enum class ReaderWait {
    cardPresent,     // a card is in the reader
    readersChanged,  // a reader was plugged in or out
    cancelled,       // cancel() was called
};

// One connection to the PC/SC service. All calls but cancel() come from one
// thread at a time; cancel() may come from any thread, at any time.
class SmartCardContext {
public:
    virtual ~SmartCardContext() = default;
    // The readers connected now, in the service's order; empty when none.
    virtual std::vector<std::string> listReaders() = 0;
    // Blocks until a card is in `reader`, the set of readers changes or
    // cancel() is called. Throws SmartCardError (readerGone, noService).
    virtual ReaderWait waitForCard(const std::string& reader) = 0;
    // Ends a waitForCard in progress, or the next one, with `cancelled`.
    // Never blocks and never calls the PC/SC service on the calling thread.
    virtual void cancel() = 0;
    // Connects the card in `reader`. Throws SmartCardError.
    virtual std::unique_ptr<SmartCardConnection> connect(const std::string& reader) = 0;
};

class SmartCardSystem {
public:
    virtual ~SmartCardSystem() = default;
    // Throws SmartCardError (noService) when the service cannot be reached.
    virtual std::unique_ptr<SmartCardContext> establish() = 0;
};

}  // namespace vek
