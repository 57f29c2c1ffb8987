#include "shell/app_routes.h"

#include "screens/device_manager/device_manager_route.h"
#include "shell/route_generator.h"

namespace vek::ui {

void registerAppRoutes(RouteGenerator& routes)
{
    registerDeviceManagerRoute(routes);
}

}  // namespace vek::ui
