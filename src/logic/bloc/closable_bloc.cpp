#include "logic/bloc/closable_bloc.h"

#include "core/log/debug_console.h"

#include <exception>

namespace vek {
namespace {
constexpr const char* kLogTag = "closable_bloc";
}

ClosableBloc::ClosableBloc() = default;

ClosableBloc::~ClosableBloc()
{
    // The derived machine is gone already: its name cannot be asked for.
    if (running_)
        logError("A state machine was destroyed while handling an event", kLogTag);
}

void ClosableBloc::close()
{
    if (closed_)
        return;
    closed_ = true;
    queue_.clear();
    Q_EMIT closed();
}

void ClosableBloc::enqueue(std::string eventText, Handler handler)
{
    if (closed_) {
        logWarning(blocName() + ": event <" + eventText + "> ignored, the machine is closed", kLogTag);
        return;
    }
    queue_.push_back(QueuedEvent{std::move(eventText), std::move(handler)});
    if (running_)
        return;
    running_ = true;
    // Handling starts from the event loop, never inside add(). If the
    // machine is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this] { startHandling(); }, Qt::QueuedConnection);
}

void ClosableBloc::startHandling()
{
    // Fire and forget: the coroutine keeps the machine alive itself.
    handleQueue();
}

QCoro::Task<void> ClosableBloc::handleQueue()
{
    // Null when the machine is not owned by a shared_ptr; its owner must then
    // keep it until isBusy() is false.
    const std::shared_ptr<ClosableBloc> keepAlive = weak_from_this().lock();

    while (!closed_ && !queue_.empty()) {
        QueuedEvent event = std::move(queue_.front());
        queue_.pop_front();
        try {
            co_await event.handler();
        } catch (const std::exception& e) {
            onHandlerError(event.text, e.what());
        } catch (...) {
            onHandlerError(event.text, "unknown error");
        }
    }
    queue_.clear();
    running_ = false;
    Q_EMIT queueDrained();
}

void ClosableBloc::reportChange(const BlocChange& change) const
{
    if (const auto observer = BlocObserver::current())
        observer->onChange(*this, change);
}

void ClosableBloc::onHandlerError(const std::string& eventText, const std::string& message)
{
    logError(blocName() + ": handling <" + eventText + "> failed: " + message, kLogTag);
}

}  // namespace vek
