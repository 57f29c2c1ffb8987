#pragma once
// Runs the PC/SC calls of one context on a thread of their own. A call that
// does not return within its time bound (the daemon or the reader stopped
// answering; pcsc-lite itself waits for ever) is abandoned: its caller gets a
// time-out at once, and the thread counts as stuck, so every later call of
// that context fails at once too. A stuck thread is left to finish on its
// own when the context goes away; it never blocks the program.

#include "platform/nfc/smart_card_system.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace vek {

class PcscCallThread {
public:
    PcscCallThread();
    // Runs the last call (see atExit) after the queued ones and ends the
    // thread; waits for it unless it is stuck.
    ~PcscCallThread();
    PcscCallThread(const PcscCallThread&) = delete;
    PcscCallThread& operator=(const PcscCallThread&) = delete;

    // Runs `call` on the thread and returns what it returns (or rethrows
    // what it throws). Throws SmartCardError (timeout) when it has not
    // returned within `limit`, or when the thread is stuck already.
    template <typename Call>
    std::invoke_result_t<Call&> run(Call call, std::optional<std::chrono::milliseconds> limit, const std::string& what)
    {
        using Result = std::invoke_result_t<Call&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(call));
        std::future<Result> done = task->get_future();
        enqueue([task] { (*task)(); }, what);
        if (limit && done.wait_for(*limit) != std::future_status::ready) {
            markStuck();
            throw SmartCardError(SmartCardFault::timeout,
                                 what + " got no answer within " + std::to_string(limit->count()) + " ms");
        }
        return done.get();
    }

    // What the thread runs last, whenever it ends (the context's release).
    void atExit(std::function<void()> last);
    bool stuck() const;

    struct State;

private:
    void enqueue(std::function<void()> job, const std::string& what);
    void markStuck();

    std::shared_ptr<State> state_;
};

}  // namespace vek
