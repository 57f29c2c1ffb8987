#pragma once
// One exchange of NFC special commands with a unit: wait for the unit on the
// reader, then for each step write its frame and wait for the unit's answer
// in the tag memory. A step counts only when the unit confirmed it: an answer
// header whose CRC holds, that names the command sent and whose direction is
// 170 (or 1). Every other way out is told with its own outcome, and the
// steps stop at the first one that was not confirmed.
//
// An exchange may look at the unit first (its serial, read from its memory)
// and hold every step back from a unit it must not reach: nothing is
// written to that unit.
//
// The tag service calls back on its own thread; the exchange runs the tag
// operations there (the tag is only usable inside that callback) and hands
// the result to this object's thread. Nothing here blocks the caller.

#include "core/factory/factory_frames.h"
#include "core/i18n/phrase.h"
#include "core/nfc/nfc_frame_layout.h"
#include "core/nfc/nfc_tag_service.h"
#include "logic/factory/unit_serial_reading.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {

enum class ExchangeOutcome {
    confirmed,      // every step confirmed by the unit
    refused,        // the unit answered 187: the request is not for it
    noAnswer,       // the request stayed in the memory unanswered
    strangeAnswer,  // something else came back (another command, a broken header)
    writeFailed,    // the frame could not be written (tag removed, refused command ...)
    readFailed,     // the answer could not be read
    sessionFailed,  // the session could not be opened or ended in an error
    cancelled,      // the wait was given up (dialog dismissed)
    heldBack,       // the unit's serial kept every step back: nothing written
};

struct ExchangeStep {
    FactoryFrame frame;
    std::size_t answerBytes = nfc_frame::kHeaderSize;  // how much of the answer to read
};

struct ExchangeResult {
    ExchangeOutcome outcome = ExchangeOutcome::cancelled;
    int stepsConfirmed = 0;
    // Whether a frame reached the unit (it may hold the values even when it
    // did not confirm them).
    bool frameWritten = false;
    NfcBytes answer;  // the last answer read (confirmed or not)
    Phrase message;   // the outcome in words
    // What the unit carried before anything was written, when it was looked at.
    std::optional<UnitSerial> unit;

    bool confirmed() const { return outcome == ExchangeOutcome::confirmed; }
};

struct ExchangeTimings {
    // How long a unit may take to answer one step.
    std::chrono::milliseconds answerTimeout{5000};
    std::chrono::milliseconds pollInterval{50};
};

// A look at the unit before the first step: its serial is read and `admits`
// says whether the steps may go to it.
struct UnitCheck {
    ModelLayoutLookup layoutOf;
    std::function<bool(const UnitSerial&)> admits;

    explicit operator bool() const { return static_cast<bool>(admits); }
};

class SpecialCommandExchange : public QObject {
    Q_OBJECT
public:
    SpecialCommandExchange(std::shared_ptr<NfcTagService> service, ExchangeTimings timings = {},
                           QObject* parent = nullptr);
    // Gives the session up (no result is delivered after this).
    ~SpecialCommandExchange() override;

    // Opens the session and returns at once; finished() follows, once. False
    // while another exchange of this object runs (nothing started).
    bool start(std::vector<ExchangeStep> steps, std::string alertMessage, UnitCheck check = {});
    // Gives the wait up: the session stops and finished(cancelled) follows at
    // once. A step whose frame was already written is not undone.
    void cancel();
    bool running() const { return running_; }

    static Phrase outcomeText(ExchangeOutcome outcome);

Q_SIGNALS:
    void finished(vek::ExchangeResult result);

private:
    struct Shared;
    void deliver(ExchangeResult result);

    std::shared_ptr<NfcTagService> service_;
    ExchangeTimings timings_;
    std::shared_ptr<Shared> shared_;
    bool running_ = false;
};

}  // namespace vek

Q_DECLARE_METATYPE(vek::ExchangeResult)
