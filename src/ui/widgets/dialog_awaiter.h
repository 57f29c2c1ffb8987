#pragma once
// Awaiting a dialog opened with open(): completes with its result code when
// it finishes, or with QDialog::Rejected when it is destroyed before (its
// window went away). The awaiting coroutine goes on from the event loop, never
// from inside the dialog's own done(), so it may delete the dialog.

#include <QCoro/QCoroTask>

class QDialog;

namespace vek::ui {

QCoro::Task<int> awaitDialogFinished(QDialog* dialog);

}  // namespace vek::ui
