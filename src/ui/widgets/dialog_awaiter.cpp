#include "ui/widgets/dialog_awaiter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace vek::ui {

namespace {

struct FinishedAwaiter {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;

    bool await_ready() const noexcept { return dialog.isNull(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        // Whichever comes first resumes the coroutine, once.
        struct Shared {
            QMetaObject::Connection finished;
            QMetaObject::Connection destroyed;
            bool done = false;
        };
        auto shared = std::make_shared<Shared>();
        auto finish = [this, handle, shared](int code) {
            if (shared->done)
                return;
            shared->done = true;
            QObject::disconnect(shared->finished);
            QObject::disconnect(shared->destroyed);
            result = code;
            QTimer::singleShot(0, QCoreApplication::instance(), [handle]() { handle.resume(); });
        };
        shared->finished = QObject::connect(dialog.data(), &QDialog::finished, finish);
        shared->destroyed =
            QObject::connect(dialog.data(), &QObject::destroyed, [finish]() { finish(QDialog::Rejected); });
    }

    int await_resume() const noexcept { return result; }
};

}  // namespace

QCoro::Task<int> awaitDialogFinished(QDialog* dialog)
{
    FinishedAwaiter awaiter{dialog};
    co_return co_await awaiter;
}

}  // namespace vek::ui
