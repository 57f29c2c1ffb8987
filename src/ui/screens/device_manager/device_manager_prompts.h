#pragma once
// Everything the device manager asks of the user or shows outside its own
// widgets: the PIN entry, yes/no questions, the write preview, the question
// about unsaved changes, alerts, toasts, the snack bar and the system's URL
// handler. The screen and its USB flows talk to this
// interface; the window implementation opens the shared dialogs, tests put
// scripted answers in their place.

#include "logic/device/write_preview.h"
#include "ui/shell/severity.h"
#include "ui/widgets/unsaved_changes_dialog.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QIcon>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;

namespace vek::ui {

class DeviceManagerPrompts {
public:
    virtual ~DeviceManagerPrompts() = default;

    // The 3-digit PIN entry; nothing when the user leaves it.
    virtual QCoro::Task<std::optional<int>> askPassword(const QString& message) = 0;
    // YES answers true; NO, Escape or closing answers false.
    virtual QCoro::Task<bool> askYesNo(const QString& title, const QString& question, const QIcon& icon) = 0;
    // The same for a question whose YES is a risk: NO is the default answer.
    virtual QCoro::Task<bool> askYesNoDefaultingToNo(const QString& title, const QString& question, const QIcon& icon)
    {
        return askYesNo(title, question, icon);
    }
    // A modal alert with one closing button; returns at once.
    virtual void showAlert(const QString& content, const QString& buttonText, const QIcon& icon) = 0;
    // The in-window toast of an operation's outcome.
    virtual void showStatusToast(const QString& message, Severity severity) = 0;
    // A plain toast without icon (firmware mismatch, no manual).
    virtual void showToast(const QString& message, Severity severity) = 0;
    virtual void showSnackBar(const QString& message) = 0;
    // Hands a link to the system; false when it could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // What a WRITE is about to change on the device; true to write, false
    // (CANCEL, Escape, closing) leaves the device as it is.
    virtual QCoro::Task<bool> confirmWrite(const WritePreview& preview) = 0;
    // The settings on screen against those of the last READ; returns at once.
    virtual void showComparison(const WritePreview& preview) = 0;
    // Save, discard or keep (cancel) the changes that are neither saved nor
    // written, before they would be dropped.
    virtual QCoro::Task<UnsavedAnswer> askUnsavedChanges() = 0;
    // Another model than the one asked for is on the NFC reader: true to
    // open the connected model's page, false (CLOSE, Escape) to stay.
    virtual QCoro::Task<bool> askGoToConnected(const QString& requested, const QString& connected) = 0;
};

// The prompts of the application window: the shared dialogs of
// widgets/dialogs.h, parented to `anchor`'s window.
std::shared_ptr<DeviceManagerPrompts> makeWindowPrompts(QWidget* anchor);

}  // namespace vek::ui
