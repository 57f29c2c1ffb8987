#pragma once
// Shared helpers for the logic tests: fixture assets, running the event loop
// until a machine is done, and recording the states a machine delivers.

#include "core/assets/asset_store.h"
#include "logic/bloc/closable_bloc.h"
#include "state_kinds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek::testing {

// tests/fixtures/logic, laid out like the shipped assets ("assets/configs/...").
inline std::shared_ptr<const AssetStore> logicFixtureAssets()
{
    return std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_FIXTURES_DIR) / "logic");
}

// Runs the event loop until `done` holds. The time limit only keeps a broken
// machine from hanging the test run; it is not a speed check.
inline bool runEventLoopUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// Runs the event loop until the machine has handled every queued event.
inline bool settle(const ClosableBloc& bloc)
{
    return runEventLoopUntil([&bloc] { return !bloc.isBusy(); });
}

// Every state a machine delivers, in order; kinds() compares them by kind
// (state_kinds.h), never by their text, which may change or read right for a
// wrong state.
template <typename Machine>
class StateRecorder {
public:
    using State = std::decay_t<decltype(std::declval<Machine&>().state())>;

    explicit StateRecorder(Machine& machine)
    {
        machine.listen(&context_, [this](const State& state) { states.push_back(state); });
    }

    std::vector<StateKind> kinds() const { return kindsOf(states); }

    std::vector<State> states;

private:
    QObject context_;
};

// Installs an observer for the length of a test and puts the previous one back.
class ObserverScope {
public:
    explicit ObserverScope(std::shared_ptr<BlocObserver> observer) : previous_(BlocObserver::install(observer)) {}
    ~ObserverScope() { BlocObserver::install(previous_); }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

private:
    std::shared_ptr<BlocObserver> previous_;
};

}  // namespace vek::testing
