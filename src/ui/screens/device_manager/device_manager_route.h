#pragma once
// The "device_manager" route: the device manager screen for the catalogue
// record in the route's arguments.

namespace vek::ui {

class RouteGenerator;

void registerDeviceManagerRoute(RouteGenerator& routes);

}  // namespace vek::ui
