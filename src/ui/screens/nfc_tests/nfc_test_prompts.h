#pragma once
// The result dialog of the NFC test screens: a title, a text, an icon on a
// coloured surface, CLOSE and, for the relay identification, "Go to" the
// model found. Screens ask through this interface; the window opens the
// dialog, tests put scripted answers in its place.

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace vek::ui {

struct NfcTestResult {
    QString title;
    QString text;
    QString icon;  // an icon name of widgets/icons.h
    QColor background;
    // Not empty: a "Go to <goTo>" button besides CLOSE.
    QString goTo;
    // Point size of the text (the relay identification shows it as large as the title).
    int textPointSize = 18;
};

class NfcTestPrompts {
public:
    virtual ~NfcTestPrompts() = default;
    // True when "Go to" was chosen; CLOSE, Escape or closing answer false.
    virtual QCoro::Task<bool> showResult(NfcTestResult result) = 0;
};

// The dialogs of the application window, parented to `anchor`'s window.
std::shared_ptr<NfcTestPrompts> makeWindowNfcTestPrompts(QWidget* anchor);

}  // namespace vek::ui
