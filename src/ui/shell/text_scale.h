#pragma once
// The user's text scale: the desktop's font scale (logical DPI / 96) as the
// catalogue last saw it. The drawer entries and the device manager's bottom
// labels draw their text at its inverse so they keep their nominal size.

class QWidget;

namespace vek::ui {

double userTextScale();
void setUserTextScale(double scale);
// The scale of the screen `widget` is on (1.0 when it cannot be told).
double systemTextScale(const QWidget* widget);

}  // namespace vek::ui
