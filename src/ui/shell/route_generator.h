#pragma once
// The table of named routes: turns a route name and its arguments into the
// page of a screen. Names are compared exactly (letter case included); an
// unknown name gives the error page.

#include "ui/shell/page.h"
#include "ui/shell/route_args.h"

#include <QString>

#include <functional>
#include <vector>

namespace vek::ui {

struct AppServices;

class RouteGenerator {
public:
    static constexpr const char* kLogTag = "route_generator";

    // Builds the screen of a route; the page is handed to the navigator.
    using ScreenFactory = std::function<Page*(const RouteArgs& args, AppServices& services)>;

    // Knows every route name of the application from the start; the routes
    // whose screens are not part of this build show a "not available" page.
    explicit RouteGenerator(AppServices& services);

    // Sets the screen of a route. A name already known keeps its place in the
    // table and gets the new screen.
    void registerRoute(const QString& name, ScreenFactory factory);
    bool knows(const QString& name) const;
    QStringList routeNames() const;

    // Logs the route and builds its page; the error page for unknown names.
    Page* generateRoute(const QString& name, const RouteArgs& args);

    // The page shown for a name that is not in the table.
    static Page* errorRoute();
    // The page of a known route whose screen this build does not include.
    static Page* notAvailableRoute(const RouteArgs& args);

private:
    struct Route {
        QString name;
        ScreenFactory factory;
    };
    AppServices& services_;
    std::vector<Route> routes_;
};

}  // namespace vek::ui
