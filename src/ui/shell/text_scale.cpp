#include "shell/text_scale.h"

#include <QScreen>
#include <QWidget>

#include <atomic>

namespace vek::ui {

namespace {
std::atomic<double> gUserTextScale{1.0};
}

double userTextScale()
{
    return gUserTextScale.load();
}

void setUserTextScale(double scale)
{
    gUserTextScale.store(scale > 0.0 ? scale : 1.0);
}

double systemTextScale(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (screen == nullptr)
        return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0.0 ? dpi / 96.0 : 1.0;
}

}  // namespace vek::ui
