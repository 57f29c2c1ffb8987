#pragma once
// The base of the program's state machines.
//
// A machine receives events with add() and answers them with states. Events
// are handled one at a time in the order they arrived: a handler is a
// coroutine, and the next event starts only when the previous handler has
// completed, awaited steps included. add() never runs a handler on the
// spot; handling starts from the event loop, so a screen may send an event
// and then connect its listeners.
//
// States reach listeners in the order they are emitted. A state equal to the
// current one is not delivered again (the very first emission always is).
// Every change is reported to the process-wide BlocObserver before it is
// delivered.
//
// close() stops the machine: queued events are dropped, later events are
// ignored and a handler still running emits nothing more.
//
// Ownership: a machine is owned through std::shared_ptr (std::make_shared).
// While a handler runs the machine holds a reference to itself, so a screen
// may release its machine at any time without cutting a handler short.

#include "logic/bloc/bloc_observer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vek {

class ClosableBloc : public QObject, public std::enable_shared_from_this<ClosableBloc> {
    Q_OBJECT
public:
    ClosableBloc();
    ~ClosableBloc() override;

    // The machine's class name as the log shows it ("DeviceManagerBloc").
    virtual std::string blocName() const = 0;

    // Stops event processing; see above. Closing twice does nothing more.
    void close();
    bool isClosed() const { return closed_; }
    // An event is being handled or waits to be.
    bool isBusy() const { return running_; }

Q_SIGNALS:
    // A new state was delivered; the typed machine's state() is that state.
    void stateChanged();
    // The last queued event has been handled.
    void queueDrained();
    void closed();

protected:
    using Handler = std::function<QCoro::Task<void>()>;

    // Queues a handler for the event whose log text is `eventText`.
    void enqueue(std::string eventText, Handler handler);
    // Tells the observer; the typed machine calls it before switching state.
    void reportChange(const BlocChange& change) const;
    // An exception escaped the handler of `eventText`. Logs it; the machine
    // goes on with the next event.
    virtual void onHandlerError(const std::string& eventText, const std::string& message);

private:
    void startHandling();
    QCoro::Task<void> handleQueue();

    struct QueuedEvent {
        std::string text;
        Handler handler;
    };
    std::deque<QueuedEvent> queue_;
    bool running_ = false;
    bool closed_ = false;
};

// A machine with its event and state types (see bloc_value.h).
template <typename Event, typename State>
class Bloc : public ClosableBloc {
public:
    explicit Bloc(State initial) : state_(std::move(initial)) {}

    const State& state() const { return state_; }

    void add(Event event)
    {
        std::string text = event.text();
        enqueue(std::move(text), [this, event = std::move(event)]() { return mapEventToState(event); });
    }

    // Calls `listener(state)` for every state delivered while `context` lives.
    template <typename Listener>
    QMetaObject::Connection listen(const QObject* context, Listener listener)
    {
        return QObject::connect(
            this, &ClosableBloc::stateChanged, context, [this, listener = std::move(listener)]() { listener(state_); },
            Qt::DirectConnection);
    }

protected:
    // The handler of one event. Takes the event by value: it lives in the
    // coroutine for as long as the handler runs.
    virtual QCoro::Task<void> mapEventToState(Event event) = 0;

    void emitState(State next)
    {
        if (isClosed())
            return;
        if (emitted_ && next == state_)
            return;
        reportChange(BlocChange{state_.text(), next.text()});
        state_ = std::move(next);
        emitted_ = true;
        Q_EMIT stateChanged();
    }

private:
    State state_;
    bool emitted_ = false;
};

}  // namespace vek
