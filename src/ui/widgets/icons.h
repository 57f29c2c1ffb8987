#pragma once
// The application's icons: small SVG drawings shipped under
// ":/assets/icons/<name>.svg", drawn in one colour at any size and device
// pixel ratio. Names: usb, nfc, check-circle, cancel-circle, help-circle,
// info, menu, home, back, close, mail, upload, download, pdf, lock, book,
// pen, warning, delete, meter, device, tap, waves, language, chevron-right,
// science. An unknown name gives an empty icon (and a warning in the log).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vek::ui::icons {

QIcon icon(const QString& name, const QColor& colour);
// A pixmap `logicalSize` pixels wide and high, for the given device pixel ratio.
QPixmap pixmap(const QString& name, const QColor& colour, int logicalSize, qreal devicePixelRatio = 1.0);
bool exists(const QString& name);

}  // namespace vek::ui::icons
