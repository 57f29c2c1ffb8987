#pragma once
// One session of the NFC tag service, seen from the thread of the state
// machine that opened it.
//
// The service calls back on a thread of its own, and a tag stays usable only
// until its discovered callback returns. So the callback hands the tag over
// to this object's thread (queued) and then waits there, holding the tag,
// until the operation gives it back with end(). Reads and writes run on the
// worker pool while the tag is held; nothing here blocks the calling thread.
// A session error is handed over the same way.
//
//   session.open(alert);                   // throws NfcServiceError
//   Outcome found = co_await session.waitForTag();
//   ReadResult frame = co_await session.read(595);
//   ...
//   session.end(NfcStopMessage::success("OK"));
//
// Destroying the object ends the session and gives the tag back.

#include "core/nfc/nfc_tag.h"  // Outcome holds the tag (and its JSON data) by value
#include "core/nfc/nfc_tag_service.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace vek {

class NfcTagSession : public QObject {
    Q_OBJECT
public:
    // What waiting for a tag gave: the tag, the session's error, or neither
    // (the session was ended first).
    struct Outcome {
        std::optional<NfcTag> tag;
        std::optional<NfcError> error;
    };
    struct ReadResult {
        NfcBytes bytes;  // empty on failure
        std::optional<NfcError> error;

        bool ok() const { return !bytes.empty(); }
    };
    struct WriteResult {
        bool written = false;
        std::optional<NfcError> error;
    };

    explicit NfcTagSession(std::shared_ptr<NfcTagService> service);
    ~NfcTagSession() override;
    NfcTagSession(const NfcTagSession&) = delete;
    NfcTagSession& operator=(const NfcTagSession&) = delete;

    // Opens the service's session. Throws NfcServiceError when it cannot be
    // opened (another session is open, the service is gone).
    void open(std::optional<std::string> alertMessage);

    QCoro::Task<Outcome> waitForTag();

    // The first `count` bytes of the held tag's memory.
    QCoro::Task<ReadResult> read(std::size_t count);
    // Writes `frame` to the held tag's memory from its start.
    QCoro::Task<WriteResult> write(NfcBytes frame);

    // Asks the service to stop the session with this message; the tag, if
    // held, stays usable until end(). Only the first stop counts.
    void stop(NfcStopMessage message);
    // Stops (with `message`, unless stopped already) and gives the tag back.
    void end(NfcStopMessage message = {});

    // The tag found, once waitForTag() gave one.
    std::optional<NfcTag> tag() const { return outcome_ ? outcome_->tag : std::nullopt; }

    bool opened() const { return opened_; }
    bool holdsTag() const;
    bool ended() const { return ended_; }

Q_SIGNALS:
    // A tag or an error arrived, or the session was ended.
    void settled();

private:
    struct Inbox;
    class TagHold;
    struct Handover;

    void takeTag(NfcTag tag, std::shared_ptr<TagHold> hold);
    void takeError(NfcError error);

    std::shared_ptr<NfcTagService> service_;
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<TagHold> hold_;
    std::optional<Outcome> outcome_;
    bool opened_ = false;
    bool stopped_ = false;
    bool ended_ = false;
};

}  // namespace vek
