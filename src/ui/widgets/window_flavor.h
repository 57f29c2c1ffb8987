#pragma once
// The flavor a window was built for, handed to the widgets opened from it.
// The window that owns the pages (the shell's main window) is marked with
// its flavor once; a dialog or toast takes the application's title and the
// USB or NFC symbol from the window of the parent its caller gives it.

#include <QString>

class QWidget;

namespace vek {
struct CustomDefaults;
}

namespace vek::ui {

// Marks `window` with the flavor's title and kind.
void markWindowFlavor(QWidget* window, const CustomDefaults& flavor);

// The application's title of the window `anyWidgetInWindow` belongs to
// (empty when that window carries no flavor).
QString windowAppTitle(const QWidget* anyWidgetInWindow);
// Whether that window belongs to the USB flavor (false when it carries none).
bool windowIsUsbFlavor(const QWidget* anyWidgetInWindow);

}  // namespace vek::ui
