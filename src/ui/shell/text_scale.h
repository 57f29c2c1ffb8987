#pragma once
// The desktop's text scale (logical DPI / 96) on the screen a widget is on.
// The drawer entries draw their text at its inverse so they keep their
// nominal size.

class QWidget;

namespace vek::ui {

// The scale of the screen `widget` is on (1.0 when it cannot be told).
double systemTextScale(const QWidget* widget);

}  // namespace vek::ui
