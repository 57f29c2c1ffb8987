#include "platform/nfc/pcsc_call_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vek {

struct PcscCallThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::function<void()> last;
    bool ending = false;
    bool stuck = false;
    std::thread thread;

    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return ending || !jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
        std::function<void()> final;
        {
            std::lock_guard lock(mutex);
            final = std::move(last);
        }
        if (final)
            final();
    }
};

PcscCallThread::PcscCallThread() : state_(std::make_shared<State>())
{
    // The thread keeps the state alive: a stuck thread may outlive this object.
    state_->thread = std::thread([state = state_] { state->loop(); });
}

PcscCallThread::~PcscCallThread()
{
    bool stuck = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
        stuck = state_->stuck;
    }
    state_->wake.notify_all();
    if (stuck)
        state_->thread.detach();
    else
        state_->thread.join();
}

void PcscCallThread::atExit(std::function<void()> last)
{
    std::lock_guard lock(state_->mutex);
    state_->last = std::move(last);
}

bool PcscCallThread::stuck() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stuck;
}

void PcscCallThread::enqueue(std::function<void()> job, const std::string& what)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stuck)
            throw SmartCardError(SmartCardFault::timeout,
                                 what + " not tried: the smart-card service stopped answering an earlier call");
        state_->jobs.push_back(std::move(job));
    }
    state_->wake.notify_one();
}

void PcscCallThread::markStuck()
{
    std::lock_guard lock(state_->mutex);
    state_->stuck = true;
}

}  // namespace vek
