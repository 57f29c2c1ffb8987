#include "ui/shell/route_generator.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/screens/devices_browser/devices_browser_screen.h"
#include "ui/shell/message_page.h"

#include <QStringList>

namespace vek::ui {

namespace {

// Every route of the application, in table order. Screens other than the
// catalogue are registered by their own modules (see app_routes.h).
const char* const kRouteNames[] = {
    "devices_browser",   "device_manager", "dsp-collaudo", "dsp-collaudo-extravalues",
    "collaudo-graphics", "test-nfc",       "test-kovr",
};

}  // namespace

RouteGenerator::RouteGenerator(AppServices& services) : services_(services)
{
    for (const char* name : kRouteNames)
        routes_.push_back(Route{QString::fromLatin1(name),
                                [](const RouteArgs& args, AppServices&) { return notAvailableRoute(args); }});
    registerRoute(QStringLiteral("devices_browser"), [](const RouteArgs& args, AppServices& services) -> Page* {
        return new DevicesBrowserScreen(args, services);
    });
}

void RouteGenerator::registerRoute(const QString& name, ScreenFactory factory)
{
    for (Route& route : routes_) {
        if (route.name == name) {
            route.factory = std::move(factory);
            return;
        }
    }
    routes_.push_back(Route{name, std::move(factory)});
}

bool RouteGenerator::knows(const QString& name) const
{
    for (const Route& route : routes_) {
        if (route.name == name)
            return true;
    }
    return false;
}

QStringList RouteGenerator::routeNames() const
{
    QStringList names;
    for (const Route& route : routes_)
        names << route.name;
    return names;
}

Page* RouteGenerator::generateRoute(const QString& name, const RouteArgs& args)
{
    logSuccess("RouteGenerator.generateRoute -> " + name.toStdString(), kLogTag);
    for (const Route& route : routes_) {
        if (route.name == name && route.factory)
            return route.factory(args, services_);
    }
    return errorRoute();
}

Page* RouteGenerator::errorRoute()
{
    auto* page =
        new MessagePage([] { return QString::fromStdString(t().screen_not_found()); }, QStringLiteral("warning"));
    page->setObjectName(QStringLiteral("errorPage"));
    page->setTitleWords([] { return QString::fromStdString(t().screen_error()); });
    page->setCentredTitle(true);
    page->setHasDrawer(false);
    return page;
}

Page* RouteGenerator::notAvailableRoute(const RouteArgs& args)
{
    auto* page =
        new MessagePage([] { return QString::fromStdString(t().screen_not_available()); }, QStringLiteral("info"));
    page->setObjectName(QStringLiteral("notAvailablePage"));
    page->setTitle(args.title);
    page->setHasDrawer(false);
    return page;
}

}  // namespace vek::ui
