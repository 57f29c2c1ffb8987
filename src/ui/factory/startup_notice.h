#pragma once
// What stops the factory tool at start, or holds it back, told in a window
// as well as on stderr: the reason and what to do about it. A fatal notice
// ends the tool once read; the others (the production log cannot be
// written, no reader is connected) leave it running, and the panel keeps
// saying why nothing is sent.

#include <QString>

class QMessageBox;
class QWidget;

namespace vek::ui {

struct StartupNotice {
    QString reason;
    QString advice;  // what to do
    bool fatal = false;

    // The notice on stderr, prefixed with the program's name.
    void print() const;
    // The notice as a window-modal message box (deleted when closed).
    QMessageBox* box(QWidget* parent = nullptr) const;
};

// What to do when the production log cannot be written.
QString productionLogAdvice();
// What to do when no reader, or not the chosen one, is connected.
QString readerAdvice();

}  // namespace vek::ui
