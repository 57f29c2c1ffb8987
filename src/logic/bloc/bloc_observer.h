#pragma once
// Watching every state machine of the process: one observer, installed by
// the application root, is told of every state change of every machine.

#include <memory>
#include <string>

namespace vek {

class ClosableBloc;

// One state change: the texts of the state left and of the state entered.
struct BlocChange {
    std::string currentState;
    std::string nextState;

    // "Change { currentState: <current>, nextState: <next> }"
    std::string text() const;
};

class BlocObserver {
public:
    virtual ~BlocObserver() = default;

    // Called on the machine's thread just before `change.nextState` becomes
    // the machine's state. Must not throw.
    virtual void onChange(const ClosableBloc& bloc, const BlocChange& change) = 0;

    // Makes `observer` the process-wide observer (null: none) and returns the
    // previous one.
    static std::shared_ptr<BlocObserver> install(std::shared_ptr<BlocObserver> observer);
    // The observer in force, or null.
    static std::shared_ptr<BlocObserver> current();
};

}  // namespace vek
