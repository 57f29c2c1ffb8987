#pragma once
// The application's one window: the app bar, the stack of pages and the side
// drawer. It is titled by the flavor, follows language changes (every page on
// the stack shows its texts again) and turns Escape into "close the drawer"
// or "back".

#include "i18n/locale_settings.h"
#include "shell/theme.h"

#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <QPointer>

class QStackedWidget;

namespace vek::ui {

class AppBar;
class DrawerMenu;
class Navigator;
class Page;
class RouteGenerator;
class SideDrawer;
struct AppServices;
struct RouteArgs;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Fills services.window and services.navigator.
    MainWindow(AppServices& services, RouteGenerator& routes, QWidget* parent = nullptr);
    ~MainWindow() override;

    Navigator* navigator() const { return navigator_; }
    AppBar* appBar() const { return appBar_; }
    SideDrawer* drawer() const { return drawer_; }
    // The drawer's contents while it is open (or closing); null otherwise.
    DrawerMenu* drawerMenu() const;
    const Theme& theme() const { return theme_; }

    // Opens the side drawer for the current page.
    void openDrawer();
    void closeDrawer();

protected:
    // While a page is busy (an exchange with a device runs), closing asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<void> askToClose();
    void onCurrentPageChanged(Page* page);
    void onEscape();
    void onLocaleChanged();

    AppServices& services_;
    Theme theme_;
    AppBar* appBar_;
    QStackedWidget* stack_;
    Navigator* navigator_;
    SideDrawer* drawer_;
    QPointer<DrawerMenu> drawerMenu_;
    LocaleListenerId localeListener_ = 0;
    bool closeConfirmed_ = false;
    bool closeQuestionOpen_ = false;
};

}  // namespace vek::ui
