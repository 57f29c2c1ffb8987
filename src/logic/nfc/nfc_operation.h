#pragma once
// One NFC operation of the session state machine (a read, a write, a
// password change, an identification...) from its start to its one result
// state: its session with the tag service, the timer that bounds the wait
// for the device's answer, and the states it shows. All its values belong to
// it alone.
//
// An operation ends exactly once: with a result state (finish, fail), or
// without one (abandon: cancelled by the user, machine closed). Afterwards
// it shows nothing more and the tag is given back, so a flow still running
// only has to check finished() after each wait.

#include "core/nfc/nfc_tag_service.h"
#include "logic/nfc/nfc_failure.h"
#include "logic/nfc/nfc_state.h"
#include "logic/nfc/nfc_timings.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vek {

class NfcTagSession;

class NfcOperation {
public:
    // `show` delivers a state to the machine; `ended` is told once when the
    // operation has ended.
    NfcOperation(std::string name, std::shared_ptr<NfcTagService> service, std::function<void(NfcState)> show,
                 std::function<void()> ended);
    ~NfcOperation();
    NfcOperation(const NfcOperation&) = delete;
    NfcOperation& operator=(const NfcOperation&) = delete;

    const std::string& name() const { return name_; }
    bool finished() const { return finished_; }
    NfcTagSession& session() { return *session_; }

    // A progress state, while the operation runs.
    void show(NfcState progress);
    // Ends with `result`; the session stops with `stop`.
    void finish(NfcState result, NfcStopMessage stop = {});
    // Ends with NfcState_CommKO: `failure`, `detail` and `wording`; the
    // session stops with `stop`.
    void fail(NfcFailure failure, std::string detail, NfcStopMessage stop,
              NfcFailureWording wording = NfcFailureWording::usual);
    // Ends without a result state; the session stops with `stop`.
    void abandon(NfcStopMessage stop);

    // Arms the wait for the device's answer: when `timeout` passes before
    // disarmAnswerTimer(), `onExpiry` is called (and should end the
    // operation).
    void armAnswerTimer(std::chrono::milliseconds timeout, std::function<void()> onExpiry);
    void disarmAnswerTimer();

    // Waits `duration`, or less: the wait ends at once when the operation
    // ends (cancelled, failed, the machine closed), so that no flow sleeps on
    // after its operation.
    QCoro::Task<void> pause(std::chrono::milliseconds duration);

    // The frame this operation began writing to the tag, if any: a
    // cancellation after it tells that the device may hold it.
    bool writeStarted() const { return writeStarted_; }
    void noteWriteStarted() { writeStarted_ = true; }

private:
    void end(NfcStopMessage stop);

    std::string name_;
    std::unique_ptr<NfcTagSession> session_;
    std::function<void(NfcState)> show_;
    std::function<void()> ended_;
    QTimer answerTimer_;
    QTimer pauseTimer_;
    std::function<void()> onExpiry_;
    bool finished_ = false;
    bool writeStarted_ = false;
};

}  // namespace vek
