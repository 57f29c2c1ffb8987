#pragma once
// A dialog's frame on the desktop: a title and a close button, never the
// minimise and maximise buttons of a main window (some window managers
// give those to every top-level window unless told).

class QWidget;

namespace vek::ui {

void makeDialogWindow(QWidget* dialog);

}  // namespace vek::ui
