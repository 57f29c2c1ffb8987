#include "logic/bloc/bloc_observer.h"

#include <mutex>

namespace vek {
namespace {

std::mutex& observerMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<BlocObserver>& installedObserver()
{
    static std::shared_ptr<BlocObserver> observer;
    return observer;
}

}  // namespace

std::string BlocChange::text() const
{
    return "Change { currentState: " + currentState + ", nextState: " + nextState + " }";
}

std::shared_ptr<BlocObserver> BlocObserver::install(std::shared_ptr<BlocObserver> observer)
{
    std::lock_guard lock(observerMutex());
    std::swap(installedObserver(), observer);
    return observer;
}

std::shared_ptr<BlocObserver> BlocObserver::current()
{
    std::lock_guard lock(observerMutex());
    return installedObserver();
}

}  // namespace vek
