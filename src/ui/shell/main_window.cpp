#include "ui/shell/main_window.h"

#include "ui/shell/app_bar.h"
#include "ui/shell/app_menu_bar.h"
#include "ui/shell/app_services.h"
#include "ui/shell/app_settings.h"
#include "ui/shell/drawer_menu.h"
#include "ui/shell/navigator.h"
#include "ui/shell/page.h"
#include "ui/shell/route_generator.h"
#include "ui/shell/side_drawer.h"

#include "core/files/config_file_model.h"
#include "core/log/debug_console.h"
#include "logic/bloc/worker_task.h"
#include "logic/files/config_backup.h"
#include "logic/files/config_file_operations.h"
#include "logic/files/file_io.h"
#include "logic/files/file_problem_words.h"
#include "ui/files/qt_file_dialogs.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/window_flavor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace vek::ui {

namespace {

constexpr const char* kLogTag = "main_window";
const QString kHomeRoute = QStringLiteral("devices_browser");

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

MainWindow::MainWindow(AppServices& services, RouteGenerator& routes, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      theme_(*services.flavor),
      appBar_(new AppBar(theme_)),
      menus_(new AppMenuBar(this)),
      stack_(new QStackedWidget)
{
    setWindowTitle(q(services.flavor->appTitle));
    markWindowFlavor(this, *services.flavor);
    // Small laptop screens and projectors: every page scrolls rather than cuts.
    // The first size fits the screen with room for a panel and the frame
    // (1366x768 laptops), also at a scale factor of 2 (where such a screen is
    // 683x384 of Qt's pixels); a size the user gave it is restored later.
    QSize room(1180, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() - QSize(40, 72);
    setMinimumSize(QSize(800, 600).boundedTo(room).expandedTo(QSize(320, 240)));
    resize(QSize(1180, 760).boundedTo(room).expandedTo(minimumSize()));
    setMenuBar(menus_);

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
    connect(appBar_, &AppBar::backRequested, this, [this]() { goBack(); });
    connect(drawer_, &SideDrawer::closed, this, [this]() {
        if (Page* page = navigator_->current())
            page->setFocus();
    });

    connect(menus_, &AppMenuBar::quitRequested, this, &QWidget::close);
    connect(menus_, &AppMenuBar::languageChosen, this, [](AppLocale locale) {
        if (locale != LocaleSettings::currentLocale())
            LocaleSettings::setLocale(locale);
    });
    connect(menus_, &AppMenuBar::supportMailRequested, this, &MainWindow::writeSupportEmail);
    connect(menus_, &AppMenuBar::aboutRequested, this, &MainWindow::showAbout);
    // Open… and Open Recent work from every page, the catalogue too: the
    // file is opened on its own model's page.
    menus_->setOpensFiles(true);
    setAcceptDrops(true);
    connect(menus_, &AppMenuBar::openFileRequested, this, [this] {
        QCoro::Task<void> opening = chooseAndOpenFile();
        Q_UNUSED(opening);
    });
    connect(menus_, &AppMenuBar::recentFileChosen, this, [this](const QString& path) {
        QCoro::Task<void> opening = openConfigurationFile(path);
        Q_UNUSED(opening);
    });
    connect(menus_->menu(QStringLiteral("fileMenu")), &QMenu::aboutToShow, this,
            [this] { menus_->setRecentFiles(services_.settings ? services_.settings->recentFiles() : QStringList{}); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("unitStatus"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setContentsMargins(10, 2, 10, 2);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::onEscape);
    // An open drop-down or menu takes its Escape for itself (see eventFilter).
    qApp->installEventFilter(this);

    // The language may change from the drawer, the menu or anywhere else:
    // every page shows its texts again, keeping its data.
    localeListener_ = LocaleSettings::addListener(
        [this](AppLocale) { QMetaObject::invokeMethod(this, &MainWindow::onLocaleChanged, Qt::AutoConnection); });
}

MainWindow::~MainWindow()
{
    LocaleSettings::removeListener(localeListener_);
}

DrawerMenu* MainWindow::drawerMenu() const
{
    return drawerMenu_;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The first Escape closes only an open pop-up (a drop-down's list, a
    // menu): accepting the shortcut override keeps the window's Escape
    // (back) from firing too, and the pop-up gets the key.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            event->accept();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- closing

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!busyCloseConfirmed_ && navigator_->anyPageBusy()) {
        event->ignore();
        if (!closeQuestionOpen_)
            askToClose();
        return;
    }
    if (!closeConfirmed_) {
        for (Page* page : navigator_->pages()) {
            if (page->hasUnsavedChanges()) {
                event->ignore();
                if (!settling_)
                    settleBeforeClose();
                return;
            }
        }
    }
    if (services_.settings)
        services_.settings->setWindowGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}

QCoro::Task<void> MainWindow::askToClose()
{
    QPointer<MainWindow> self(this);
    closeQuestionOpen_ = true;
    // Closing during an exchange is the risk: NO is what Enter answers.
    const bool yes = co_await showYesNoAlert(this, q(services_.flavor->appTitle), q(t().closeduringexchange()),
                                             q(t().yes()), q(t().no()), QIcon(), YesNoDefault::no);
    if (!self)
        co_return;
    closeQuestionOpen_ = false;
    if (yes) {
        busyCloseConfirmed_ = true;
        close();
    }
}

QCoro::Task<void> MainWindow::settleBeforeClose()
{
    QPointer<MainWindow> self(this);
    settling_ = true;
    // The pages nearest the user first.
    QList<Page*> pages = navigator_->pages();
    std::reverse(pages.begin(), pages.end());
    for (Page* page : pages) {
        QPointer<Page> guard(page);
        if (!page->hasUnsavedChanges())
            continue;
        const bool go = co_await page->settleUnsavedChanges();
        if (!self)
            co_return;
        if (!go) {
            settling_ = false;
            busyCloseConfirmed_ = false;
            co_return;
        }
    }
    settling_ = false;
    closeConfirmed_ = true;
    // Queued: when no question was needed this still runs inside the close
    // event that started it, and a nested close() would be ignored.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- leaving pages

QCoro::Task<bool> MainWindow::leaveCurrentPage()
{
    QPointer<MainWindow> self(this);
    QPointer<Page> page = navigator_->current();
    if (!page || navigator_->depth() < 2 || settling_)
        co_return false;
    if (!page->canLeave())
        co_return false;
    if (page->hasUnsavedChanges()) {
        settling_ = true;
        const bool go = co_await page->settleUnsavedChanges();
        if (!self)
            co_return false;
        settling_ = false;
        if (!go || !page || navigator_->current() != page)
            co_return false;
    }
    const int depth = navigator_->depth();
    navigator_->pop();
    co_return navigator_->depth() < depth;
}

QCoro::Task<void> MainWindow::goBack()
{
    co_await leaveCurrentPage();
}

QCoro::Task<void> MainWindow::goHome()
{
    QPointer<MainWindow> self(this);
    while (navigator_->depth() > 1) {
        const bool left = co_await leaveCurrentPage();
        if (!self || !left)
            co_return;
    }
    // The first page is the catalogue; a build that started elsewhere gets it.
    Page* root = navigator_->current();
    if (root && root->objectName() != QLatin1String("devicesBrowser")) {
        RouteArgs home;
        home.title = QStringLiteral("Home");
        home.customValues = services_.flavor;
        navigator_->replaceNamed(kHomeRoute, home);
    }
}

QCoro::Task<void> MainWindow::chooseAndOpenFile()
{
    QString path;
    if (chooseFile_) {
        path = chooseFile_();
    } else {
        // The pages' own open dialog: configuration files first, the folder
        // used last, the backups in its side bar; awaited, not run nested.
        QPointer<MainWindow> self(this);
        QtFileDialogs dialogs(this, ConfigBackup::defaultFolder(), services_.settings);
        QCoro::Task<QStringList> asking = dialogs.openFile(q(t().open_config()));
        const QStringList chosen = co_await asking;
        if (!self)
            co_return;
        path = chosen.value(0);
    }
    if (!path.isEmpty())
        co_await openConfigurationFile(path);
}

QCoro::Task<void> MainWindow::openConfigurationFile(QString path)
{
    QPointer<MainWindow> self(this);
    struct Found {
        std::vector<std::shared_ptr<VekDevice>> models;
        std::string error;  // in English, for the log
        std::string shown;  // the installer's words for it
    };
    // Reading the file and the catalogue's descriptions is worker work.
    const Translations* texts = &t();
    QCoro::Task<Found> finding = runOnWorker([path, assets = services_.assets, flavor = services_.flavor, texts]() {
        Found found;
        try {
            const QByteArray bytes = readWholeFile(path, ConfigFileOperations::kLargestConfigFile);
            const ByteImage image(bytes.begin(), bytes.end());
            found.models = modelsOfConfigFile(image, *assets, *flavor);
        } catch (const FileAccessError& e) {
            found.error = e.what();
            found.shown = fileAccessWords(e, *texts);
        } catch (const std::exception& e) {
            // The reason stays in the log: it is the program's English.
            found.error = e.what();
            found.shown = texts->open_not_a_config();
        }
        return found;
    });
    const Found found = co_await finding;
    if (!self)
        co_return;
    const QString name = QFileInfo(path).fileName();
    if (found.models.empty()) {
        logError(
            "Open " + path.toStdString() + ": " + (found.error.empty() ? "no model of the catalogue" : found.error),
            kLogTag);
        showAlert(this,
                  (found.error.empty() ? q(t().open_not_a_config()) : q(found.shown)) + QStringLiteral("\n") + name,
                  q(t().close()), icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)));
        co_return;
    }
    const std::shared_ptr<VekDevice> model = found.models.front();
    if (Page* page = navigator_->current(); page && page->openFileOfModel(model->deviceId, path))
        co_return;
    co_await goHome();
    if (!self || navigator_->depth() > 1)
        co_return;
    RouteArgs next;
    next.title = q(model->name);
    next.customValues = services_.flavor;
    next.device = model;
    Page* opened = navigator_->pushNamed(QStringLiteral("device_manager"), next);
    if (!opened || !opened->openFileOfModel(model->deviceId, path))
        logError("Open " + path.toStdString() + ": the page of " + model->name + " did not take the file", kLogTag);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    QCoro::Task<void> opening = openConfigurationFile(urls.front().toLocalFile());
    Q_UNUSED(opening);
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
        // Home is the first page: going there takes the pages above away
        // instead of stacking a second catalogue.
        if (route == kHomeRoute)
            goHome();
        else
            navigator_->pushNamed(route, next);
    });
    drawerMenu_ = menu;
    drawer_->open(menu);
}

void MainWindow::closeDrawer()
{
    drawer_->close();
}

// ---------------------------------------------------------------- page in view

void MainWindow::onCurrentPageChanged(Page* page)
{
    appBar_->showPage(page, navigator_->depth() > 1);
    if (page) {
        connect(page, &Page::commandsChanged, this, &MainWindow::updateTitle, Qt::UniqueConnection);
        connect(page, &Page::commandsChanged, this, &MainWindow::updateStatus, Qt::UniqueConnection);
        connect(page, &Page::commandsChanged, menus_, &AppMenuBar::refresh, Qt::UniqueConnection);
    }
    menus_->setPage(page);
    updateTitle();
    updateStatus();
}

void MainWindow::updateTitle()
{
    const QString app = q(services_.flavor->appTitle);
    // The settings shown are those of the highest page that has some (an
    // editor open on a device page still belongs to that page).
    QList<Page*> pages = navigator_->pages();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        const QString document = (*it)->documentTitle();
        if (document.isEmpty())
            continue;
        setWindowTitle(document + QStringLiteral("[*] — ") + app);
        setWindowModified((*it)->hasUnsavedChanges());
        return;
    }
    setWindowTitle(app);
    setWindowModified(false);
}

void MainWindow::updateStatus()
{
    QList<Page*> pages = navigator_->pages();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        const QString text = (*it)->statusText();
        if (!text.isEmpty()) {
            status_->setText(text);
            statusBar()->show();
            return;
        }
    }
    status_->clear();
    statusBar()->hide();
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
        goBack();
}

void MainWindow::onLocaleChanged()
{
    navigator_->retranslateAll();
    if (drawerMenu_)
        drawerMenu_->retranslate();
    appBar_->refresh();
    appBar_->retranslate();
    menus_->retranslate();
    if (services_.settings)
        services_.settings->setLanguage(LocaleSettings::currentLocale());
    updateTitle();
    updateStatus();
}

// ---------------------------------------------------------------- help

void MainWindow::writeSupportEmail()
{
    const QString address = q(services_.flavor->supportEmail);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (QDesktopServices::openUrl(url))
        return;
    logError("Could not mail to " + address.toStdString(), kLogTag);
    showStatusToast(this, q(t().mail_failed(address.toStdString())), Severity::failure);
}

void MainWindow::showAbout()
{
    const QString release = QCoreApplication::applicationVersion();
    const QString text = q(services_.flavor->appTitle) + QStringLiteral("\n") +
                         q(t().version(release.isEmpty() ? "..." : release.toStdString())) + QStringLiteral("\n\n") +
                         q(t().about_text()) + QStringLiteral("\n\n") + q(services_.flavor->supportEmail);
    showAlert(this, text, q(t().close()), icons::icon(QStringLiteral("usb"), theme_.primary()));
}

}  // namespace vek::ui
