/*
 * Binds the name device_manager to a factory that turns the window's shared services into the
 * screen's dependencies and builds the page. Prompts, editors and file dialogs are left null here,
 * so the screen's constructor fills in its own defaults. The presence connection has the screen as
 * its context object and therefore ends with it.
 */
#include "ui/screens/device_manager/device_manager_route.h"

#include "core/log/debug_console.h"
#include "logic/files/config_backup.h"
#include "logic/usb/usb_presence.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/shell/app_services.h"
#include "ui/shell/route_generator.h"

namespace vek::ui {

void registerDeviceManagerRoute(RouteGenerator& routes)
{
    routes.registerRoute(QStringLiteral("device_manager"), [](const RouteArgs& args, AppServices& services) -> Page* {
        // The screen's constructor throws when the record is missing; testing first lets the route
        // answer with the error page instead.
        if (!args.device) {
            logError("device_manager: no device given to the route", RouteGenerator::kLogTag);
            return RouteGenerator::errorRoute();
        }
        DeviceManagerDeps deps;
        deps.assets = services.assets;
        deps.flavor = services.flavor;
        deps.usb = UsbLink::over(services.usb, services.unitLocks);
        deps.nfc = services.nfc;
        deps.nfcTimings = services.nfcTimings;
        deps.navigator = services.navigator;
        deps.backup = std::make_shared<const ConfigBackup>(ConfigBackup::defaultFolder());
        deps.settings = services.settings;
        deps.planSources = services.planSources;
        auto* screen = new DeviceManagerScreen(args, std::move(deps));
        // Attach and detach redraw the presence mark while the screen lives.
        if (services.presence)
            QObject::connect(services.presence.get(), &UsbPresence::presenceChanged, screen,
                             [screen] { screen->refreshPresence(); });
        return screen;
    });
}

}  // namespace vek::ui
