#include "ui/shell/text_scale.h"

#include <QScreen>
#include <QWidget>

namespace vek::ui {

double systemTextScale(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (screen == nullptr)
        return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0.0 ? dpi / 96.0 : 1.0;
}

}  // namespace vek::ui
