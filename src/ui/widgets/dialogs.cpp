#include "ui/widgets/dialogs.h"

#include "ui/shell/theme.h"
#include "ui/widgets/alert_dialog.h"
#include "ui/widgets/dialog_awaiter.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/options_dialog.h"
#include "ui/widgets/password_req_widget.h"
#include "ui/widgets/status_toast.h"
#include "ui/widgets/window_flavor.h"
#include "ui/widgets/yes_no_dialog.h"

#include <QMainWindow>
#include <QPointer>

namespace vek::ui {

void showAlert(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon)
{
    auto* dialog = new AlertDialog(parent, content, buttonText, icon);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QCoro::Task<bool> showYesNoAlert(QWidget* parent, const QString& title, const QString& question, const QString& yesText,
                                 const QString& noText, const QIcon& icon, YesNoDefault answer)
{
    QPointer<YesNoDialog> dialog = new YesNoDialog(parent, title, question, yesText, noText, icon, answer);
    dialog->open();
    QCoro::Task<int> finished = awaitDialogFinished(dialog);
    const int result = co_await finished;
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<bool>> showAlertWithOptions(QWidget* parent, const QString& requestedModel,
                                                      const QString& connectedModel, const QIcon& icon)
{
    QPointer<OptionsDialog> dialog = new OptionsDialog(parent, requestedModel, connectedModel, icon);
    dialog->open();
    QCoro::Task<int> finished = awaitDialogFinished(dialog);
    co_await finished;
    std::optional<bool> choice;
    if (dialog) {
        choice = dialog->choice();
        dialog->deleteLater();
    }
    co_return choice;
}

QCoro::Task<std::optional<int>> askPassword(QWidget* parent, const QString& message, int digits)
{
    QPointer<PasswordReqWidget> dialog = new PasswordReqWidget(parent, message, digits);
    dialog->open();
    QCoro::Task<int> finished = awaitDialogFinished(dialog);
    co_await finished;
    std::optional<int> code;
    if (dialog) {
        code = dialog->code();
        dialog->deleteLater();
    }
    co_return code;
}

void showStatusToast(QWidget* anyWidgetInWindow, const QString& message, Severity severity)
{
    if (anyWidgetInWindow == nullptr)
        return;
    QWidget* window = anyWidgetInWindow->window();
    QWidget* host = window;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window); mainWindow && mainWindow->centralWidget())
        host = mainWindow->centralWidget();
    new StatusToast(host, message, colourOf(severity),
                    icons::icon(windowIsUsbFlavor(window) ? "usb" : "nfc", Qt::white));
}

}  // namespace vek::ui
