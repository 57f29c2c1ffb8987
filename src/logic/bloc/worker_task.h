#pragma once
// Running slow, self-contained work (asset reads, JSON decoding, image
// decoding) on the worker thread pool and awaiting its result on the
// calling thread's event loop, so the window never freezes.
//
// The work must not touch the calling object: give it copies or shared
// pointers of what it needs. An exception thrown by the work is rethrown,
// unchanged, to the awaiting coroutine.
//
//   QCoro::Task<Tables> loading = runOnWorker([assets] { return readTables(*assets); });
//   Tables tables = co_await loading;
//
// Keep the task in a named variable as above rather than awaiting the call
// directly: g++ 12 mishandles closures that are temporaries of a co_await
// expression or by-value parameters of a coroutine (they are copied bytewise,
// which corrupts captured strings). runOnWorker itself is therefore not a
// coroutine: it hands the closure to the pool before anything is awaited.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vek {

template <typename Result>
struct WorkerOutcome {
    std::optional<Result> value;
    std::exception_ptr error;
};

namespace detail {

template <typename Result>
QCoro::Task<Result> awaitWorkerOutcome(QFuture<WorkerOutcome<Result>> future)
{
    WorkerOutcome<Result> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

}  // namespace detail

template <typename Work>
auto runOnWorker(Work&& work) -> QCoro::Task<std::invoke_result_t<std::decay_t<Work>&>>
{
    using Result = std::invoke_result_t<std::decay_t<Work>&>;
    static_assert(!std::is_void_v<Result>, "the work must return its result");

    QFuture<WorkerOutcome<Result>> future = QtConcurrent::run([work = std::forward<Work>(work)]() mutable {
        WorkerOutcome<Result> outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    return detail::awaitWorkerOutcome<Result>(std::move(future));
}

}  // namespace vek
