#pragma once
// The application's one window: the menu bar, the app bar, the stack of
// pages and the side drawer. It is titled by the flavor and by the settings
// shown (model, open file, unsaved mark), follows language changes (every
// page on the stack shows its texts again) and turns Escape into "close the
// drawer" or "back". Leaving a page or closing the window with unsaved
// changes asks first (save, discard, cancel); the catalogue is the first
// page and Home goes back to it.

#include "core/i18n/locale_settings.h"
#include "ui/shell/theme.h"

#include <QCoro/QCoroTask>

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QStackedWidget;

class QLabel;

namespace vek::ui {

class AppBar;
class AppMenuBar;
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
    AppMenuBar* menus() const { return menus_; }
    SideDrawer* drawer() const { return drawer_; }
    // The drawer's contents while it is open (or closing); null otherwise.
    DrawerMenu* drawerMenu() const;
    const Theme& theme() const { return theme_; }

    // Opens the side drawer for the current page.
    void openDrawer();
    void closeDrawer();

    // Back to the previous page (the back arrow, Escape): not while the page
    // is busy, and after the question about its unsaved changes.
    QCoro::Task<void> goBack();
    // Back to the catalogue, the first page, leaving every page above it
    // the way goBack does.
    QCoro::Task<void> goHome();

protected:
    // While a page is busy (an exchange with a device runs), closing asks first.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> askToClose();
    QCoro::Task<void> settleBeforeClose();
    // Leaves the current page; false when it stays (busy, or the user kept
    // its unsaved changes).
    QCoro::Task<bool> leaveCurrentPage();
    void onCurrentPageChanged(Page* page);
    void onEscape();
    void onLocaleChanged();
    // The window title: the settings shown (model, open file, unsaved mark)
    // and the flavor's title.
    void updateTitle();
    // The status line: the status of the highest page that has one.
    void updateStatus();

public:
    // Opens a configuration file on its own model's page: the page in view
    // when it shows that model, else a new one (the page in view is left
    // first, asking about unsaved settings). A file of no model is told.
    QCoro::Task<void> openConfigurationFile(QString path);
    // File → Open… from the window: the file chosen, opened as above.
    QCoro::Task<void> chooseAndOpenFile();
    // Asked for the file File → Open… opens where no page offers it (empty:
    // none chosen); the system's file dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void writeSupportEmail();
    void showAbout();

    AppServices& services_;
    Theme theme_;
    AppBar* appBar_;
    AppMenuBar* menus_;
    QStackedWidget* stack_;
    Navigator* navigator_;
    SideDrawer* drawer_;
    QPointer<DrawerMenu> drawerMenu_;
    LocaleListenerId localeListener_ = 0;
    // Closing was confirmed while a device exchange ran / unsaved changes
    // were settled.
    bool busyCloseConfirmed_ = false;
    bool closeConfirmed_ = false;
    bool closeQuestionOpen_ = false;
    // A question about unsaved changes is open: no second one.
    bool settling_ = false;
    QLabel* status_ = nullptr;
    std::function<QString()> chooseFile_;
};

}  // namespace vek::ui
