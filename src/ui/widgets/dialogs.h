#pragma once
// The dialogs every screen shares: a plain alert, a yes/no question, the
// "requested / connected device" choice, the PIN entry and the status toast.
// The awaitable ones open modally with open() (no nested event loop) and
// complete when the dialog closes.

#include "ui/shell/severity.h"
#include "ui/widgets/yes_no_dialog.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QIcon>
#include <QString>

#include <optional>

class QWidget;

namespace vek::ui {

// A modal alert with a text, an icon and one button that closes it. Returns at
// once; the dialog stays until its button is pressed.
void showAlert(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon);

// A question with NO on the left and YES on the right. Escape or closing the
// dialog answers false; Enter gives the default answer (YES unless told).
QCoro::Task<bool> showYesNoAlert(QWidget* parent, const QString& title, const QString& question, const QString& yesText,
                                 const QString& noText, const QIcon& icon, YesNoDefault answer = YesNoDefault::yes);

// "Requested Device: / Connected Device:" with "Go to <connected>" (true) and
// CLOSE (false); nothing when the dialog is closed otherwise.
QCoro::Task<std::optional<bool>> showAlertWithOptions(QWidget* parent, const QString& requestedModel,
                                                      const QString& connectedModel, const QIcon& icon);

// The PIN entry: three masked digit boxes; completes with the code when the
// third digit is typed, or nothing when the dialog is left.
QCoro::Task<std::optional<int>> askPassword(QWidget* parent, const QString& message, int digits = 3);

// The in-window status toast: a USB or NFC icon (by the flavor in force), the
// message on the given colour, centred in the window; fades out by itself.
void showStatusToast(QWidget* anyWidgetInWindow, const QString& message, Severity severity);

}  // namespace vek::ui
