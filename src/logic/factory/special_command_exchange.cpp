#include "logic/factory/special_command_exchange.h"

#include "core/log/debug_console.h"
#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_frame_layout.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <thread>

namespace vek {
namespace {

constexpr const char* kTag = "factory_nfc";
using nfc_frame::kCommandByte;
using nfc_frame::kDirectionByte;
using nfc_frame::kHeaderCrcByte;
using nfc_frame::kHeaderSize;

bool headerSound(const NfcBytes& answer)
{
    if (answer.size() < kHeaderSize)
        return false;
    const std::uint16_t crc = Crc16Helper::calcCrc16(std::span(answer).first(kHeaderCrcByte), CrcLogging::Silent);
    return (answer[kHeaderCrcByte] | answer[kHeaderCrcByte + 1] << 8) == crc;
}

// The outcome and why: the service's own words for what went wrong, or
// `fallback` when it gave none.
Phrase because(ExchangeOutcome outcome, const std::optional<NfcError>& error, Phrase::Text fallback)
{
    return Phrase(&Translations::fac_because, {SpecialCommandExchange::outcomeText(outcome),
                                               error ? Phrase::plain(error->message) : Phrase(fallback)});
}

}  // namespace

// What the service's thread and this object's thread share: the receiver,
// cleared when the object goes, and the cancel flag.
struct SpecialCommandExchange::Shared {
    std::mutex mutex;
    SpecialCommandExchange* receiver = nullptr;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> frameWritten{false};
    bool delivered = false;

    void post(ExchangeResult result)
    {
        std::lock_guard lock(mutex);
        if (!receiver || delivered || cancelled)
            return;
        delivered = true;
        SpecialCommandExchange* target = receiver;
        QMetaObject::invokeMethod(
            target, [target, result = std::move(result)] { target->deliver(result); }, Qt::QueuedConnection);
    }
};

SpecialCommandExchange::SpecialCommandExchange(std::shared_ptr<NfcTagService> service, ExchangeTimings timings,
                                               QObject* parent)
    : QObject(parent), service_(std::move(service)), timings_(timings)
{
    qRegisterMetaType<vek::ExchangeResult>();
}

SpecialCommandExchange::~SpecialCommandExchange()
{
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
        shared_->cancelled = true;
    }
    if (running_)
        service_->stopSession();
}

Phrase SpecialCommandExchange::outcomeText(ExchangeOutcome outcome)
{
    switch (outcome) {
        case ExchangeOutcome::confirmed:
            return Phrase(&Translations::fac_out_confirmed);
        case ExchangeOutcome::refused:
            return Phrase(&Translations::fac_out_refused);
        case ExchangeOutcome::noAnswer:
            return Phrase(&Translations::fac_out_no_answer);
        case ExchangeOutcome::strangeAnswer:
            return Phrase(&Translations::fac_out_strange_answer);
        case ExchangeOutcome::writeFailed:
            return Phrase(&Translations::fac_out_write_failed);
        case ExchangeOutcome::readFailed:
            return Phrase(&Translations::fac_out_read_failed);
        case ExchangeOutcome::sessionFailed:
            return Phrase(&Translations::fac_out_session_failed);
        case ExchangeOutcome::cancelled:
            return Phrase(&Translations::fac_out_cancelled);
        case ExchangeOutcome::heldBack:
            return Phrase(&Translations::fac_out_held_back);
    }
    return Phrase::plain("unknown");
}

void SpecialCommandExchange::deliver(ExchangeResult result)
{
    running_ = false;
    Q_EMIT finished(std::move(result));
}

bool SpecialCommandExchange::start(std::vector<ExchangeStep> steps, std::string alertMessage, UnitCheck check)
{
    if (running_)
        return false;
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
    }
    shared_ = std::make_shared<Shared>();
    shared_->receiver = this;
    running_ = true;
    auto shared = shared_;
    auto service = service_;
    const ExchangeTimings timings = timings_;

    // The service keeps this callback with its session: holding the service
    // weakly here keeps the two from holding each other alive for ever.
    auto onDiscovered = [shared, weakService = std::weak_ptr<NfcTagService>(service), timings, steps = std::move(steps),
                         check = std::move(check)](const NfcTag&) {
        const std::shared_ptr<NfcTagService> service = weakService.lock();
        if (!service)
            return;
        ExchangeResult result;
        if (check) {
            result.unit =
                readUnitSerial([&service](std::size_t count) { return service->readNfcRaw(count); }, check.layoutOf);
            const bool admitted = result.unit && check.admits(*result.unit);
            if (!admitted || shared->cancelled) {
                result.outcome = result.unit ? ExchangeOutcome::heldBack : ExchangeOutcome::readFailed;
                result.message = result.unit
                                     ? outcomeText(result.outcome)
                                     : because(result.outcome, service->lastError(), &Translations::fac_read_failed);
                service->stopSession();
                shared->post(std::move(result));
                return;
            }
        }
        for (const ExchangeStep& step : steps) {
            if (shared->cancelled)
                return;
            shared->frameWritten = true;
            if (!service->writeNfcRaw(step.frame.bytes)) {
                result.outcome = ExchangeOutcome::writeFailed;
                result.message = because(result.outcome, service->lastError(), &Translations::fac_write_failed);
                break;
            }
            result.frameWritten = true;
            // The unit answers in place of the request: wait until the
            // request's direction byte changes, within the answer time.
            const auto deadline = std::chrono::steady_clock::now() + timings.answerTimeout;
            NfcBytes answer;
            bool answered = false;
            for (;;) {
                answer = service->readNfcRaw(std::max(step.answerBytes, kHeaderSize));
                if (answer.empty()) {
                    result.outcome = ExchangeOutcome::readFailed;
                    result.message = because(result.outcome, service->lastError(), &Translations::fac_read_failed);
                    break;
                }
                if (answer[kDirectionByte] != nfc_frame::kRequest) {
                    answered = true;
                    break;
                }
                if (shared->cancelled || std::chrono::steady_clock::now() >= deadline)
                    break;
                std::this_thread::sleep_for(timings.pollInterval);
            }
            if (result.outcome == ExchangeOutcome::readFailed)
                break;
            result.answer = answer;
            if (!answered) {
                result.outcome = ExchangeOutcome::noAnswer;
                result.message = Phrase(&Translations::fac_out_no_answer_within,
                                        {Phrase::plain(std::to_string(timings.answerTimeout.count()))});
                break;
            }
            const bool sound = headerSound(answer);
            if (sound && answer[kDirectionByte] == nfc_frame::kNotForMe) {
                result.outcome = ExchangeOutcome::refused;
                result.message = outcomeText(result.outcome);
                break;
            }
            if (!sound || answer[kCommandByte] != step.frame.command ||
                (answer[kDirectionByte] != nfc_frame::kAnswer && answer[kDirectionByte] != nfc_frame::kAtRest)) {
                result.outcome = ExchangeOutcome::strangeAnswer;
                result.message = outcomeText(result.outcome);
                break;
            }
            ++result.stepsConfirmed;
        }
        if (result.stepsConfirmed == static_cast<int>(steps.size())) {
            result.outcome = ExchangeOutcome::confirmed;
            result.message = outcomeText(result.outcome);
        }
        service->stopSession();
        shared->post(std::move(result));
    };
    auto onError = [shared](const NfcError& error) {
        ExchangeResult result;
        result.outcome = ExchangeOutcome::sessionFailed;
        result.message = because(result.outcome, error, &Translations::fac_out_session_failed);
        shared->post(std::move(result));
    };
    try {
        service_->startSession(std::move(onDiscovered), std::move(alertMessage), std::move(onError));
    } catch (const NfcServiceError& e) {
        logError(std::string("ERRORE: ") + e.what(), kTag);
        ExchangeResult result;
        result.outcome = ExchangeOutcome::sessionFailed;
        result.message = because(result.outcome, e.error(), &Translations::fac_out_session_failed);
        shared_->post(std::move(result));
    }
    return true;
}

void SpecialCommandExchange::cancel()
{
    if (!running_ || !shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->delivered)
            return;
        shared_->cancelled = true;
        shared_->delivered = true;
    }
    service_->stopSession();
    ExchangeResult result;
    result.outcome = ExchangeOutcome::cancelled;
    result.message = outcomeText(result.outcome);
    // A write under way when the wait was given up may have reached the unit.
    result.frameWritten = shared_->frameWritten;
    QPointer<SpecialCommandExchange> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, result] {
            if (self)
                self->deliver(result);
        },
        Qt::QueuedConnection);
}

}  // namespace vek
