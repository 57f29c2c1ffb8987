#include "ui/widgets/window_flavor.h"

#include "core/flavor/custom_defaults.h"

#include <QVariant>
#include <QWidget>

namespace vek::ui {
namespace {

constexpr const char* kTitleProperty = "vekAppTitle";
constexpr const char* kFlavorProperty = "vekAppFlavor";

QVariant windowProperty(const QWidget* anyWidgetInWindow, const char* name)
{
    // A dialog opened from a dialog looks through to the window below it.
    for (const QWidget* w = anyWidgetInWindow; w != nullptr;) {
        const QWidget* window = w->window();
        const QVariant value = window->property(name);
        if (value.isValid())
            return value;
        w = window->parentWidget();
    }
    return {};
}

}  // namespace

void markWindowFlavor(QWidget* window, const CustomDefaults& flavor)
{
    window->setProperty(kTitleProperty, QString::fromStdString(flavor.appTitle));
    window->setProperty(kFlavorProperty, QString::fromStdString(flavor.appFlavor));
}

QString windowAppTitle(const QWidget* anyWidgetInWindow)
{
    return windowProperty(anyWidgetInWindow, kTitleProperty).toString();
}

bool windowIsUsbFlavor(const QWidget* anyWidgetInWindow)
{
    return windowProperty(anyWidgetInWindow, kFlavorProperty).toString().contains(QStringLiteral("usb"));
}

}  // namespace vek::ui
