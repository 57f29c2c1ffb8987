#pragma once
// The small pictures of the settings tiles and the device manager: shipped
// icons at the screen's pixel ratio, and the toggle drawn directly.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace vek::ui {

// A shipped icon (widgets/icons.h) `size` pixels square in `colour`, for the
// device pixel ratio of the primary screen.
QPixmap shippedIcon(const QString& name, int size, const QColor& colour);

// A switch drawn in its on (green) or off (grey) position.
QPixmap togglePixmap(bool on, int height);

// Colours used by several tiles.
namespace tile_colour {
inline const QColor kTick{0x4C, 0xAF, 0x50};      // green
inline const QColor kCross{0xF4, 0x43, 0x36};     // red
inline const QColor kDisabled{0x9E, 0x9E, 0x9E};  // grey
}  // namespace tile_colour

}  // namespace vek::ui
