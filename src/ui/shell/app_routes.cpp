#include "ui/shell/app_routes.h"

#include "ui/screens/device_manager/device_manager_route.h"
#include "ui/screens/model_info/model_info_page.h"
#include "ui/screens/nfc_tests/test_kovr_screen.h"
#include "ui/screens/nfc_tests/test_nfc_screen.h"
#include "ui/shell/route_generator.h"

namespace vek::ui {

void registerAppRoutes(RouteGenerator& routes)
{
    registerDeviceManagerRoute(routes);
    routes.registerRoute(
        QString::fromLatin1(ModelInfoPage::kRoute),
        [](const RouteArgs& args, AppServices& services) -> Page* { return new ModelInfoPage(args, services); });
    routes.registerRoute(QString::fromLatin1(TestNfcScreen::kRoute),
                         [](const RouteArgs& args, AppServices& services) -> Page* {
                             return new TestNfcScreen(args, NfcTestPage::depsFrom(services));
                         });
    routes.registerRoute(QString::fromLatin1(TestKovrScreen::kRoute),
                         [](const RouteArgs& args, AppServices& services) -> Page* {
                             return new TestKovrScreen(args, NfcTestPage::depsFrom(services));
                         });
}

}  // namespace vek::ui
