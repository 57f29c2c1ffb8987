#include "screens/device_manager/device_manager_route.h"

#include "log/debug_console.h"
#include "screens/device_manager/device_manager_screen.h"
#include "shell/app_services.h"
#include "shell/route_generator.h"

namespace vek::ui {

void registerDeviceManagerRoute(RouteGenerator& routes)
{
    routes.registerRoute(QStringLiteral("device_manager"), [](const RouteArgs& args, AppServices& services) -> Page* {
        if (!args.device) {
            logError("device_manager: no device given to the route", RouteGenerator::kLogTag);
            return RouteGenerator::errorRoute();
        }
        DeviceManagerDeps deps;
        deps.assets = services.assets;
        deps.flavor = services.flavor;
        deps.usb = UsbLink::over(services.usb);
        deps.navigator = services.navigator;
        return new DeviceManagerScreen(args, std::move(deps));
    });
}

}  // namespace vek::ui
