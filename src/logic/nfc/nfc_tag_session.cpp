#include "logic/nfc/nfc_tag_session.h"

#include "logic/bloc/worker_task.h"

#include <QCoro/QCoroSignal>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vek {

// Where the service's threads hand things over: the session object while it
// lives. Posting happens under the lock, so the receiver cannot go away in
// the middle of a post; a call still queued when it goes away is dropped by
// Qt (and the functor with it).
struct NfcTagSession::Inbox {
    std::mutex mutex;
    NfcTagSession* receiver = nullptr;

    // Queues `functor(receiver)` on the receiver's thread. False when the
    // receiver is gone.
    template <typename Functor>
    bool post(Functor functor)
    {
        std::lock_guard lock(mutex);
        if (!receiver)
            return false;
        NfcTagSession* target = receiver;
        QMetaObject::invokeMethod(
            target, [target, functor = std::move(functor)]() mutable { functor(target); }, Qt::QueuedConnection);
        return true;
    }
};

// A tag held by the service's thread until the operation gives it back.
class NfcTagSession::TagHold {
public:
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    void waitUntilReleased()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

// The tag on its way to the session: given back if the queued call is
// dropped before the session took it.
struct NfcTagSession::Handover {
    explicit Handover(std::shared_ptr<TagHold> hold) : hold(std::move(hold)) {}
    ~Handover()
    {
        if (!taken)
            hold->release();
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    std::shared_ptr<TagHold> hold;
    // Set on the session's thread; read by whichever thread lets go last.
    std::atomic<bool> taken = false;
};

NfcTagSession::NfcTagSession(std::shared_ptr<NfcTagService> service)
    : service_(std::move(service)), inbox_(std::make_shared<Inbox>())
{
    if (!service_)
        throw std::invalid_argument("an NFC session needs the tag service");
    inbox_->receiver = this;
}

NfcTagSession::~NfcTagSession()
{
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->receiver = nullptr;
    }
    end();
}

void NfcTagSession::open(std::optional<std::string> alertMessage)
{
    if (opened_ || ended_)
        throw std::logic_error("an NFC session object opens one session");
    std::shared_ptr<Inbox> inbox = inbox_;
    // Runs on the service's thread.
    auto onDiscovered = [inbox](const NfcTag& tag) {
        auto hold = std::make_shared<TagHold>();
        auto handover = std::make_shared<Handover>(hold);
        const bool posted = inbox->post([handover, tag](NfcTagSession* session) {
            handover->taken = true;
            session->takeTag(tag, handover->hold);
        });
        // From here on only the queued call owns the hand-over.
        handover.reset();
        if (posted)
            hold->waitUntilReleased();
    };
    auto onError = [inbox](const NfcError& error) {
        inbox->post([error](NfcTagSession* session) { session->takeError(error); });
    };
    service_->startSession(std::move(onDiscovered), std::move(alertMessage), std::move(onError));
    opened_ = true;
}

void NfcTagSession::takeTag(NfcTag tag, std::shared_ptr<TagHold> hold)
{
    if (ended_ || outcome_) {
        hold->release();
        return;
    }
    hold_ = std::move(hold);
    outcome_ = Outcome{std::move(tag), std::nullopt};
    Q_EMIT settled();
}

void NfcTagSession::takeError(NfcError error)
{
    if (ended_ || outcome_)
        return;
    outcome_ = Outcome{std::nullopt, std::move(error)};
    Q_EMIT settled();
}

bool NfcTagSession::holdsTag() const
{
    return hold_ != nullptr;
}

QCoro::Task<NfcTagSession::Outcome> NfcTagSession::waitForTag()
{
    if (!outcome_ && !ended_)
        co_await qCoro(this, &NfcTagSession::settled);
    co_return outcome_.value_or(Outcome{});
}

QCoro::Task<NfcTagSession::ReadResult> NfcTagSession::read(std::size_t count)
{
    if (!hold_) {
        ReadResult none;
        none.error = NfcError{NfcErrorKind::unknown, "No NFC tag is held by this session."};
        co_return none;
    }
    QCoro::Task<ReadResult> reading = runOnWorker([service = service_, count]() {
        ReadResult result;
        result.bytes = service->readNfcRaw(count);
        if (result.bytes.empty())
            result.error = service->lastError();
        return result;
    });
    co_return co_await reading;
}

QCoro::Task<NfcTagSession::WriteResult> NfcTagSession::write(NfcBytes frame)
{
    if (!hold_) {
        WriteResult none;
        none.error = NfcError{NfcErrorKind::unknown, "No NFC tag is held by this session."};
        co_return none;
    }
    QCoro::Task<WriteResult> writing = runOnWorker([service = service_, frame = std::move(frame)]() {
        WriteResult result;
        result.written = service->writeNfcRaw(frame);
        if (!result.written)
            result.error = service->lastError();
        return result;
    });
    co_return co_await writing;
}

void NfcTagSession::stop(NfcStopMessage message)
{
    if (!opened_ || stopped_)
        return;
    stopped_ = true;
    service_->stopSession(std::move(message));
}

void NfcTagSession::end(NfcStopMessage message)
{
    if (ended_)
        return;
    stop(std::move(message));
    ended_ = true;
    if (hold_) {
        hold_->release();
        hold_.reset();
    }
    Q_EMIT settled();
}

}  // namespace vek
