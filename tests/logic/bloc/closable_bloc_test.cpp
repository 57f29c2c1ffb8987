#include "logic/bloc/closable_bloc.h"

#include "core/log_lines.h"
#include "logic/bloc/bloc_value.h"
#include "logic/bloc/custom_bloc_observer.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vek {
namespace {

using testing::expectLogLines;
using testing::ObserverScope;
using testing::runEventLoopUntil;
using testing::settle;
using testing::StateRecorder;

// Holds a handler at an awaited step until the test lets it go on.
class Gate {
public:
    // What the handler awaits; it only points at the gate, so copies of it
    // made by the coroutine machinery still reach the gate.
    struct Wait {
        Gate* gate;
        bool await_ready() const { return gate->open_; }
        void await_suspend(std::coroutine_handle<> waiter) const { gate->waiter_ = waiter; }
        void await_resume() const {}
    };
    Wait wait() { return Wait{this}; }

    bool waiting() const { return static_cast<bool>(waiter_); }
    void open()
    {
        open_ = true;
        if (auto waiter = std::exchange(waiter_, {}))
            waiter.resume();
    }

private:
    bool open_ = false;
    std::coroutine_handle<> waiter_;
};

// Emits `before`, waits at the gate when it has one, then emits `after`.
struct Steps {
    int id = 0;
    std::vector<int> before;
    std::vector<int> after;
    Gate* gate = nullptr;

    std::string text() const { return "Steps " + std::to_string(id); }
    bool operator==(const Steps&) const = default;
};

struct Explode {
    std::string text() const { return "Explode"; }
    bool operator==(const Explode&) const = default;
};

struct TestEvent : BlocValue<Steps, Explode> {
    using BlocValue::BlocValue;
};

struct Value {
    int n = 0;
    std::string text() const { return "Value " + std::to_string(n); }
    bool operator==(const Value&) const = default;
};

struct TestState : BlocValue<Value> {
    using BlocValue::BlocValue;
};

class TestBloc : public Bloc<TestEvent, TestState> {
public:
    TestBloc() : Bloc(Value{0}) {}
    std::string blocName() const override { return "TestBloc"; }

    std::vector<std::string> trace;

protected:
    QCoro::Task<void> mapEventToState(TestEvent event) override
    {
        if (event.is<Explode>())
            throw std::runtime_error("boom");
        const Steps steps = *event.as<Steps>();
        trace.push_back("start " + std::to_string(steps.id));
        for (int n : steps.before)
            emitState(Value{n});
        if (steps.gate)
            co_await steps.gate->wait();
        for (int n : steps.after)
            emitState(Value{n});
        trace.push_back("end " + std::to_string(steps.id));
    }
};

std::vector<int> numbers(const StateRecorder<TestBloc>& recorder)
{
    std::vector<int> out;
    for (const auto& s : recorder.states)
        out.push_back(s.as<Value>()->n);
    return out;
}

TEST(ClosableBloc, HandlesEventsOneAtATimeAndWaitsForAwaitedSteps)
{
    auto bloc = std::make_shared<TestBloc>();
    StateRecorder recorder(*bloc);
    Gate gate;

    bloc->add(Steps{1, {1}, {2}, &gate});
    bloc->add(Steps{2, {3}, {4}});
    // Nothing runs inside add(): handling starts from the event loop.
    EXPECT_TRUE(bloc->trace.empty());
    EXPECT_TRUE(recorder.states.empty());

    ASSERT_TRUE(runEventLoopUntil([&] { return gate.waiting(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bloc->trace, (std::vector<std::string>{"start 1"}));

    gate.open();
    ASSERT_TRUE(settle(*bloc));
    EXPECT_EQ(bloc->trace, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2"}));
    EXPECT_EQ(numbers(recorder), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ClosableBloc, DeliversAStateEqualToTheCurrentOneOnlyOnce)
{
    auto bloc = std::make_shared<TestBloc>();
    StateRecorder recorder(*bloc);

    // The first emission is delivered even when it equals the initial state.
    bloc->add(Steps{1, {0, 0, 1, 1, 0}, {}});
    ASSERT_TRUE(settle(*bloc));
    EXPECT_EQ(numbers(recorder), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(bloc->state(), TestState(Value{0}));
}

TEST(ClosableBloc, CloseDropsQueuedEventsAndSilencesTheRunningHandler)
{
    auto bloc = std::make_shared<TestBloc>();
    StateRecorder recorder(*bloc);
    Gate gate;
    bool closedSignal = false;
    QObject::connect(bloc.get(), &ClosableBloc::closed, [&] { closedSignal = true; });

    bloc->add(Steps{1, {1}, {2}, &gate});
    bloc->add(Steps{2, {3}, {}});
    ASSERT_TRUE(runEventLoopUntil([&] { return gate.waiting(); }));

    bloc->close();
    bloc->add(Steps{3, {4}, {}});
    gate.open();
    ASSERT_TRUE(settle(*bloc));

    EXPECT_TRUE(closedSignal);
    EXPECT_TRUE(bloc->isClosed());
    EXPECT_EQ(numbers(recorder), (std::vector<int>{1}));
    EXPECT_EQ(bloc->trace, (std::vector<std::string>{"start 1", "end 1"}));
}

TEST(ClosableBloc, AFailingHandlerDoesNotStopTheNextEvent)
{
    auto bloc = std::make_shared<TestBloc>();
    StateRecorder recorder(*bloc);

    bloc->add(Explode{});
    bloc->add(Steps{1, {7}, {}});
    ASSERT_TRUE(settle(*bloc));

    EXPECT_EQ(numbers(recorder), (std::vector<int>{7}));
}

TEST(ClosableBloc, AReleasedMachineLivesUntilItsHandlerHasFinished)
{
    auto bloc = std::make_shared<TestBloc>();
    std::weak_ptr<TestBloc> watch = bloc;
    Gate gate;

    bloc->add(Steps{1, {}, {1}, &gate});
    ASSERT_TRUE(runEventLoopUntil([&] { return gate.waiting(); }));
    bloc.reset();
    EXPECT_FALSE(watch.expired());

    gate.open();
    EXPECT_TRUE(watch.expired());
}

TEST(ClosableBloc, ValuesCompareByKindAndContent)
{
    EXPECT_EQ(TestEvent(Steps{1, {2}, {}}), TestEvent(Steps{1, {2}, {}}));
    EXPECT_NE(TestEvent(Steps{1, {2}, {}}), TestEvent(Steps{1, {3}, {}}));
    EXPECT_NE(TestEvent(Steps{}), TestEvent(Explode{}));
    EXPECT_EQ(TestEvent(Explode{}).text(), "Explode");
}

TEST(ClosableBlocLogLines, AnIgnoredEventAndAFailedHandlerAreLogged)
{
    expectLogLines({
        {"an event added after close",
         [] {
             auto bloc = std::make_shared<TestBloc>();
             bloc->close();
             bloc->add(Steps{3, {4}, {}});
         },
         "[closable_bloc] TestBloc: event <Steps 3> ignored, the machine is closed"},
        {"a handler that throws",
         [] {
             auto bloc = std::make_shared<TestBloc>();
             bloc->add(Explode{});
             ASSERT_TRUE(settle(*bloc));
         },
         "[closable_bloc] TestBloc: handling <Explode> failed: boom"},
    });
}

// The installed observer names the machine and each state change it delivers.
TEST(CustomBlocObserverLogLines, EveryDeliveredChangeIsLoggedWithTheMachineName)
{
    const auto emitValues = [] {
        ObserverScope scope(std::make_shared<CustomBlocObserver>());
        auto bloc = std::make_shared<TestBloc>();
        bloc->add(Steps{1, {0, 5, 5, 6}, {}});
        ASSERT_TRUE(settle(*bloc));
    };
    expectLogLines({
        {"a first state equal to the initial one", emitValues,
         "[custom_bloc_observer] CustomBlocObserver: TestBloc Change { currentState: Value 0, nextState: Value 0 }"},
        {"a new state", emitValues,
         "[custom_bloc_observer] CustomBlocObserver: TestBloc Change { currentState: Value 0, nextState: Value 5 }"},
        {"the same state again, then another", emitValues,
         "[custom_bloc_observer] CustomBlocObserver: TestBloc Change { currentState: Value 5, nextState: Value 6 }",
         "[custom_bloc_observer] CustomBlocObserver: TestBloc Change { currentState: Value 5, nextState: Value 5 }"},
    });
}

}  // namespace
}  // namespace vek
