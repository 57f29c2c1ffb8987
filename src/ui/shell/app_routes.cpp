#include "shell/app_routes.h"

#include "screens/device_manager/device_manager_route.h"
#include "screens/model_info/model_info_page.h"
#include "shell/route_generator.h"

namespace vek::ui {

void registerAppRoutes(RouteGenerator& routes)
{
    registerDeviceManagerRoute(routes);
    routes.registerRoute(QString::fromLatin1(ModelInfoPage::kRoute),
                         [](const RouteArgs& args, AppServices& services) -> Page* {
                             return new ModelInfoPage(args, services);
                         });
}

}  // namespace vek::ui
