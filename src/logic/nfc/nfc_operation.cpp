#include "logic/nfc/nfc_operation.h"

#include "core/log/debug_console.h"
#include "logic/nfc/nfc_tag_session.h"

#include <QCoro/QCoroTimer>

namespace vek {

namespace {
constexpr const char* kTag = "bloc_nfc";
}

NfcOperation::NfcOperation(std::string name, std::shared_ptr<NfcTagService> service, std::function<void(NfcState)> show,
                           std::function<void()> ended)
    : name_(std::move(name)),
      session_(std::make_unique<NfcTagSession>(std::move(service))),
      show_(std::move(show)),
      ended_(std::move(ended))
{
    answerTimer_.setSingleShot(true);
    pauseTimer_.setSingleShot(true);
    QObject::connect(&answerTimer_, &QTimer::timeout, [this] {
        if (finished_)
            return;
        logError(name_ + ": the device did not answer in time", kTag);
        if (auto expiry = std::move(onExpiry_))
            expiry();
    });
}

NfcOperation::~NfcOperation()
{
    // Gives the tag back even when a flow never ended its operation.
    session_->end();
}

void NfcOperation::show(NfcState progress)
{
    if (!finished_ && show_)
        show_(std::move(progress));
}

void NfcOperation::end(NfcStopMessage stop)
{
    finished_ = true;
    answerTimer_.stop();
    // A flow pausing goes on at once and sees that its operation ended.
    if (pauseTimer_.isActive())
        pauseTimer_.start(0);
    onExpiry_ = nullptr;
    session_->end(std::move(stop));
}

void NfcOperation::finish(NfcState result, NfcStopMessage stop)
{
    if (finished_)
        return;
    end(std::move(stop));
    if (show_)
        show_(std::move(result));
    if (auto ended = std::move(ended_))
        ended();
}

void NfcOperation::fail(NfcFailure failure, std::string detail, NfcStopMessage stop, NfcFailureWording wording)
{
    if (finished_)
        return;
    // The log is in English.
    logError(name_ + " failed (" + nfcFailureName(failure) +
                 "): " + (detail.empty() ? nfcFailureMessage(failure, Translations::of(AppLocale::en)) : detail),
             kTag);
    finish(NfcState_CommKO{failure, std::move(detail), wording}, std::move(stop));
}

void NfcOperation::abandon(NfcStopMessage stop)
{
    if (finished_)
        return;
    end(std::move(stop));
    if (auto ended = std::move(ended_))
        ended();
}

void NfcOperation::armAnswerTimer(std::chrono::milliseconds timeout, std::function<void()> onExpiry)
{
    if (finished_)
        return;
    onExpiry_ = std::move(onExpiry);
    answerTimer_.start(timeout);
}

QCoro::Task<void> NfcOperation::pause(std::chrono::milliseconds duration)
{
    if (finished_)
        co_return;
    pauseTimer_.start(duration);
    co_await qCoro(&pauseTimer_).waitForTimeout();
}

void NfcOperation::disarmAnswerTimer()
{
    answerTimer_.stop();
    onExpiry_ = nullptr;
}

}  // namespace vek
