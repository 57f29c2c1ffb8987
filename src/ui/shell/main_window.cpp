#include "shell/main_window.h"

#include "shell/app_bar.h"
#include "shell/app_services.h"
#include "shell/drawer_menu.h"
#include "shell/navigator.h"
#include "shell/page.h"
#include "shell/route_generator.h"
#include "shell/side_drawer.h"

#include "widgets/dialogs.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vek::ui {

MainWindow::MainWindow(AppServices& services, RouteGenerator& routes, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      theme_(*services.flavor),
      appBar_(new AppBar(theme_)),
      stack_(new QStackedWidget)
{
    setWindowTitle(QString::fromStdString(services.flavor->appTitle));
    setMinimumSize(1024, 600);
    resize(1180, 760);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(stack_, 1);
    setCentralWidget(central);

    navigator_ = new Navigator(
        stack_, [&routes](const QString& name, const RouteArgs& args) { return routes.generateRoute(name, args); },
        this);
    drawer_ = new SideDrawer(central);

    services_.window = this;
    services_.navigator = navigator_;

    connect(navigator_, &Navigator::currentPageChanged, this, &MainWindow::onCurrentPageChanged);
    connect(appBar_, &AppBar::menuRequested, this, &MainWindow::openDrawer);
    connect(appBar_, &AppBar::backRequested, this, [this]() { navigator_->pop(); });
    connect(drawer_, &SideDrawer::closed, this, [this]() {
        if (Page* page = navigator_->current())
            page->setFocus();
    });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::onEscape);

    // The language may change from the drawer or from anywhere else: every
    // page shows its texts again, keeping its data.
    localeListener_ = LocaleSettings::addListener([this](AppLocale) {
        QMetaObject::invokeMethod(this, &MainWindow::onLocaleChanged, Qt::AutoConnection);
    });
}

MainWindow::~MainWindow()
{
    LocaleSettings::removeListener(localeListener_);
}

DrawerMenu* MainWindow::drawerMenu() const
{
    return drawerMenu_;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeConfirmed_ || !navigator_->anyPageBusy()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (!closeQuestionOpen_)
        askToClose();
}

QCoro::Task<void> MainWindow::askToClose()
{
    QPointer<MainWindow> self(this);
    closeQuestionOpen_ = true;
    const bool yes = co_await showYesNoAlert(this, QString::fromStdString(services_.flavor->appTitle),
                                             QString::fromStdString(t().closeduringexchange()),
                                             QString::fromStdString(t().yes()), QString::fromStdString(t().no()),
                                             QIcon());
    if (!self)
        co_return;
    closeQuestionOpen_ = false;
    if (yes) {
        closeConfirmed_ = true;
        close();
    }
}

void MainWindow::openDrawer()
{
    Page* page = navigator_->current();
    if (page && !page->canLeave())
        return;
    RouteArgs args = page ? page->routeArgs() : RouteArgs{};
    if (args.customValues == nullptr)
        args.customValues = services_.flavor;
    auto* menu = DrawerMenuGenerator::generateDrawer(args, services_);
    connect(menu, &DrawerMenu::routeRequested, this, [this](const QString& route, const RouteArgs& next) {
        closeDrawer();
        navigator_->pushNamed(route, next);
    });
    drawerMenu_ = menu;
    drawer_->open(menu);
}

void MainWindow::closeDrawer()
{
    drawer_->close();
}

void MainWindow::onCurrentPageChanged(Page* page)
{
    appBar_->showPage(page, navigator_->depth() > 1);
}

void MainWindow::onEscape()
{
    if (drawer_->isOpen()) {
        closeDrawer();
        return;
    }
    Page* page = navigator_->current();
    if (page && page->handleEscape())
        return;
    if (navigator_->depth() > 1)
        navigator_->pop();
}

void MainWindow::onLocaleChanged()
{
    navigator_->retranslateAll();
    if (drawerMenu_)
        drawerMenu_->retranslate();
    appBar_->refresh();
}

}  // namespace vek::ui
