#pragma once
// Registers the screens of this build with the route table (the catalogue is
// known to the table itself).

namespace vek::ui {

class RouteGenerator;

void registerAppRoutes(RouteGenerator& routes);

}  // namespace vek::ui
