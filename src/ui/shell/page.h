#pragma once
// A full-window page on the navigation stack.
//
// The main window draws the app bar above the current page from what the page
// tells it: the title, whether the side drawer belongs to the page, and an
// optional widget for the bar's right side (presence mark, help button...).

#include "ui/shell/route_args.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>

namespace vek::ui {

class Navigator;

// What the window's menus ask of the page in view. The menu bar offers
// every command; the page says which ones apply now and runs them.
enum class PageCommand {
    OpenConfiguration,
    Save,
    SaveAs,
    ExportReport,
    Undo,
    Redo,
    Read,
    Write,
    ChangePin,
    RestoreDefaults,
    CompareWithDevice,
    PlanFilters,
    ChannelChart,
    Manual,
};

class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}
    // The trailing widget may sit in the app bar rather than below the page.
    ~Page() override { delete appBarTrailing_.data(); }

    // The navigator showing this page (set when the page is pushed).
    Navigator* navigator() const { return navigator_; }
    void setNavigator(Navigator* navigator) { navigator_ = navigator; }

    // Called after the language changed: the page shows its texts again in the
    // new language and keeps its data.
    virtual void retranslate() {}

    // Escape on a page acts as its back arrow (closes it with no result) unless
    // a page overrides it.
    virtual bool handleEscape() { return false; }

    // True while the page does something that must not be dropped (an
    // exchange with a device): closing the window asks first.
    virtual bool busy() const { return false; }
    // Asked before the back arrow, Escape or the drawer take the user away
    // from the page; a page that says no tells the user why.
    virtual bool canLeave() { return true; }

    // ---- the window's menus ----
    // Whether `command` applies to the page now (its menu item is enabled).
    virtual bool canRun(PageCommand) const { return false; }
    virtual void run(PageCommand) {}
    // A more telling text for the menu item ("Undo Filter 3"); empty keeps
    // the item's own.
    virtual QString commandText(PageCommand) const { return {}; }

    // ---- the settings the page shows, as the window title names them ----
    // The model and the open file ("VX-11 USB — site.txt"); empty for a page
    // that shows no settings.
    virtual QString documentTitle() const { return {}; }
    // The window's status line while this page (or an editor over it) is in
    // view: the unit, where the settings shown came from, the last
    // operation's outcome. Empty: nothing to say. Changes are told with
    // commandsChanged.
    virtual QString statusText() const { return {}; }
    // Opens the configuration file `path` of model `deviceId` when this page
    // shows that model; false when it does not (another page is opened).
    virtual bool openFileOfModel(int deviceId, const QString& path) { return false; }
    // Changed settings that are neither saved to a file nor written to the
    // device.
    virtual bool hasUnsavedChanges() const { return false; }
    // Before unsaved changes would be dropped (the page left, the window
    // closed): asks to save, discard or cancel. True when the page may go.
    virtual QCoro::Task<bool> settleUnsavedChanges() { co_return true; }

    // The arguments of the route that built this page (set by the navigator
    // for named routes); the side drawer takes the flavor from them.
    const RouteArgs& routeArgs() const { return routeArgs_; }
    void setRouteArgs(const RouteArgs& args) { routeArgs_ = args; }

    // ---- app bar ----
    // The app-bar title; pages with a title that changes with the language
    // override it or call setTitle again from retranslate().
    virtual QString title() const { return title_; }
    void setTitle(const QString& title)
    {
        if (title == title_)
            return;
        title_ = title;
        emit appBarChanged();
    }

    // Whether the side drawer is offered on this page (menu button in the bar).
    virtual bool hasDrawer() const { return hasDrawer_; }
    void setHasDrawer(bool hasDrawer)
    {
        hasDrawer_ = hasDrawer;
        emit appBarChanged();
    }

    // Centre the title in the bar instead of placing it after the buttons.
    bool centredTitle() const { return centredTitle_; }
    void setCentredTitle(bool centred)
    {
        centredTitle_ = centred;
        emit appBarChanged();
    }

    // A widget the page owns for the right side of the app bar, or null. The
    // main window reparents it into the bar while the page is current and gives
    // it back (hidden) when another page comes on top.
    QWidget* appBarTrailing() const { return appBarTrailing_; }
    void setAppBarTrailing(QWidget* widget)
    {
        appBarTrailing_ = widget;
        emit appBarChanged();
    }

signals:
    // Title, drawer or trailing widget changed: the app bar draws itself again.
    void appBarChanged();
    // Which commands apply, their texts, the document title or the unsaved
    // mark changed: the menus and the window title follow.
    void commandsChanged();

private:
    Navigator* navigator_ = nullptr;
    RouteArgs routeArgs_;
    QString title_;
    bool hasDrawer_ = true;
    bool centredTitle_ = false;
    QPointer<QWidget> appBarTrailing_;
};

}  // namespace vek::ui
