// The window: title, drawer navigation, Escape, and a language change that
// redraws the visible page without losing what it holds.

#include "ui/shell/main_window.h"
#include "core/i18n/locale_settings.h"
#include "ui/shell/app_bar.h"
#include "ui/shell/app_menu_bar.h"
#include "ui/shell/drawer_menu.h"
#include "ui/shell/navigator.h"
#include "ui/shell/route_generator.h"
#include "ui/shell/side_drawer.h"
#include "ui/widgets/yes_no_dialog.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vek::ui {
namespace {

// A page with a translated text and something the user typed.
class FormPage : public Page {
public:
    FormPage() : label(new QLabel(this)), edit(new QLineEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(edit);
        retranslate();
    }
    void retranslate() override
    {
        label->setText(QString::fromStdString(t().loading()));
        setTitle(QString::fromStdString(t().inputs()));
    }
    QLabel* label;
    QLineEdit* edit;
};

// A page with a drop-down, as the editors have.
class ChoicePage : public Page {
public:
    ChoicePage() : menu(new QComboBox(this))
    {
        auto* layout = new QVBoxLayout(this);
        menu->addItems({QStringLiteral("OFF"), QStringLiteral("4G"), QStringLiteral("5G")});
        layout->addWidget(menu);
    }
    QComboBox* menu;
};

// A page that is exchanging data with a device until `busyNow` is cleared.
class ExchangingPage : public Page {
public:
    bool busy() const override { return busyNow; }
    bool canLeave() override
    {
        ++leaveAsked;
        return !busyNow;
    }
    bool busyNow = true;
    int leaveAsked = 0;
};

// A page that shows settings: it names them, may hold unsaved changes,
// offers a few commands and answers the unsaved-changes question as told.
class DocumentPage : public Page {
public:
    QString documentTitle() const override { return QStringLiteral("VX-11 USB — site.txt"); }
    QString statusText() const override { return status; }
    bool hasUnsavedChanges() const override { return unsaved; }
    QCoro::Task<bool> settleUnsavedChanges() override
    {
        ++settleAsked;
        if (settleAnswer)
            unsaved = false;
        co_return settleAnswer;
    }
    bool canRun(PageCommand command) const override { return offered.count(command) > 0; }
    void run(PageCommand command) override { ran.push_back(command); }
    QString commandText(PageCommand command) const override
    {
        return command == PageCommand::Undo ? QStringLiteral("Undo Filter 3") : QString();
    }
    void change(bool nowUnsaved)
    {
        unsaved = nowUnsaved;
        emit commandsChanged();
    }

    bool unsaved = false;
    QString status = QStringLiteral("VX-11 USB  ·  SN 1101");
    bool settleAnswer = false;
    int settleAsked = 0;
    std::set<PageCommand> offered{PageCommand::Save, PageCommand::Undo, PageCommand::Read};
    std::vector<PageCommand> ran;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        flavor.assetDevicesList = "ui/catalogue_tabs.json";
        services.assets = testing::fixtureAssets();
        services.flavor = &flavor;
        routes.registerRoute("form", [](const RouteArgs&, AppServices&) -> Page* { return new FormPage; });
        routes.registerRoute("document", [](const RouteArgs&, AppServices&) -> Page* { return new DocumentPage; });
        routes.registerRoute("exchange", [](const RouteArgs&, AppServices&) -> Page* { return new ExchangingPage; });
        routes.registerRoute("choice", [](const RouteArgs&, AppServices&) -> Page* { return new ChoicePage; });
        window.setFileChooser([this] {
            ++filesAsked;
            return QString();
        });
    }
    ~MainWindowTest() override { LocaleSettings::setLocale(AppLocale::en); }

    Page* start(const QString& route)
    {
        Page* page = window.navigator()->pushNamed(route, RouteArgs{"Home", &flavor});
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return page;
    }

    CustomDefaults flavor = VekUsbDefaults();
    int filesAsked = 0;
    AppServices services;
    RouteGenerator routes{services};
    MainWindow window{services, routes};
};

TEST_F(MainWindowTest, IsTitledByTheFlavorAndFitsSmallScreens)
{
    EXPECT_EQ(window.windowTitle(), "VEK USB");
    EXPECT_LE(window.minimumWidth(), 1024);
    EXPECT_LE(window.minimumHeight(), 600);
    EXPECT_EQ(services.window, &window);
    EXPECT_EQ(services.navigator, window.navigator());
}

TEST_F(MainWindowTest, HomeInTheDrawerLeadsBackToTheCatalogueInsteadOfStackingOne)
{
    Page* catalogue = start("devices_browser");
    window.navigator()->pushNamed("form", RouteArgs{"Form", &flavor});
    window.navigator()->pushNamed("form", RouteArgs{"Form", &flavor});
    window.openDrawer();
    ASSERT_NE(window.drawerMenu(), nullptr);
    window.drawerMenu()->entryButton(0)->click();

    ASSERT_TRUE(testing::waitFor([&] { return window.navigator()->depth() == 1; }));
    EXPECT_EQ(window.navigator()->current(), catalogue);
    EXPECT_EQ(window.appBar()->title(), "Home");
    EXPECT_FALSE(window.drawer()->isOpen());
}

TEST_F(MainWindowTest, TheTitleNamesTheSettingsShownAndFollowsTheUnsavedMark)
{
    start("devices_browser");
    EXPECT_EQ(window.windowTitle(), "VEK USB");
    auto* page = static_cast<DocumentPage*>(window.navigator()->pushNamed("document", RouteArgs{"VX-11 USB", &flavor}));
    EXPECT_EQ(window.windowTitle(), "VX-11 USB — site.txt[*] — VEK USB");
    EXPECT_FALSE(window.isWindowModified());

    page->change(true);
    EXPECT_TRUE(window.isWindowModified());
    page->change(false);
    EXPECT_FALSE(window.isWindowModified());

    // An editor opened above the page keeps the page's name in the title.
    window.navigator()->pushNamed("form", RouteArgs{"Form", &flavor});
    page->change(true);
    EXPECT_TRUE(window.windowTitle().startsWith("VX-11 USB — site.txt"));
    EXPECT_TRUE(window.isWindowModified());
}

TEST_F(MainWindowTest, MenuItemsApplyToThePageInViewWithTheStandardShortcuts)
{
    start("devices_browser");
    AppMenuBar* menus = window.menus();
    // Open… works everywhere: the window opens a file on its model's page.
    EXPECT_TRUE(menus->action(PageCommand::OpenConfiguration)->isEnabled());
    const PageCommand all[] = {PageCommand::Save,
                               PageCommand::SaveAs,
                               PageCommand::ExportReport,
                               PageCommand::Undo,
                               PageCommand::Redo,
                               PageCommand::Read,
                               PageCommand::Write,
                               PageCommand::ChangePin,
                               PageCommand::RestoreDefaults,
                               PageCommand::CompareWithDevice,
                               PageCommand::ChannelChart};
    for (PageCommand command : all) {
        ASSERT_NE(menus->action(command), nullptr);
        EXPECT_FALSE(menus->action(command)->isEnabled()) << "the catalogue has no settings";
    }
    EXPECT_EQ(menus->action(PageCommand::Save)->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(menus->action(PageCommand::OpenConfiguration)->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(menus->action(PageCommand::Undo)->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(menus->action(PageCommand::Redo)->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_EQ(menus->action(PageCommand::Read)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(menus->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
    // The chart's Ctrl+K belongs to the device page: shown in the menu, never
    // bound twice (two bindings of one key would leave both silent).
    EXPECT_TRUE(menus->action(PageCommand::ChannelChart)->shortcut().isEmpty());
    EXPECT_TRUE(menus->action(PageCommand::ChannelChart)->text().endsWith(QStringLiteral("\tCtrl+K")));

    auto* page = static_cast<DocumentPage*>(window.navigator()->pushNamed("document", RouteArgs{"VX-11 USB", &flavor}));
    for (PageCommand command : all)
        EXPECT_EQ(menus->action(command)->isEnabled(), page->offered.count(command) > 0);
    EXPECT_EQ(menus->action(PageCommand::Undo)->text(), "Undo Filter 3");

    QTest::keySequence(&window, QKeySequence(QKeySequence::Save));
    QTest::keyClick(&window, Qt::Key_F5);
    // Open is not the page's: the window asks for a file instead.
    QTest::keySequence(&window, QKeySequence(QKeySequence::Open));
    EXPECT_EQ(page->ran, (std::vector<PageCommand>{PageCommand::Save, PageCommand::Read}));
    EXPECT_EQ(filesAsked, 1);

    // Ctrl+Y and Ctrl+Shift+S as documented, on every desktop.
    page->offered.insert(PageCommand::Redo);
    page->offered.insert(PageCommand::SaveAs);
    page->change(false);
    page->ran.clear();
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Y")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(page->ran, (std::vector<PageCommand>{PageCommand::Redo, PageCommand::Redo, PageCommand::SaveAs}));

    // Write, Change PIN and Restore defaults have keys of their own (each
    // still asks what it always asks).
    page->offered.insert(PageCommand::Write);
    page->offered.insert(PageCommand::ChangePin);
    page->offered.insert(PageCommand::RestoreDefaults);
    page->change(false);
    page->ran.clear();
    QTest::keyClick(&window, Qt::Key_F6);
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    EXPECT_EQ(page->ran,
              (std::vector<PageCommand>{PageCommand::Write, PageCommand::ChangePin, PageCommand::RestoreDefaults}));

    // The page stops offering a command: its item follows once told.
    page->offered.erase(PageCommand::Read);
    page->change(false);
    EXPECT_FALSE(menus->action(PageCommand::Read)->isEnabled());
}

TEST_F(MainWindowTest, TheStatusLineShowsTheUnitOfThePageInViewAndStays)
{
    start("devices_browser");
    auto* line = window.findChild<QLabel*>(QStringLiteral("unitStatus"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(window.statusBar()->isVisible()) << "the catalogue shows no unit";

    auto* page = static_cast<DocumentPage*>(window.navigator()->pushNamed("document", RouteArgs{"VX-11 USB", &flavor}));
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("VX-11 USB  ·  SN 1101"));
    page->status = QStringLiteral("VX-11 USB  ·  SN 1101  ·  Last operation: WRITE 10:45 — not confirmed");
    page->change(false);
    EXPECT_EQ(line->text(), page->status);
    // An editor over the page: the line still names the page's unit.
    window.navigator()->pushNamed("form", RouteArgs{"Form", &flavor});
    EXPECT_EQ(line->text(), page->status);
    window.navigator()->pop();
    window.navigator()->pop();
    EXPECT_FALSE(window.statusBar()->isVisible());
}

TEST_F(MainWindowTest, ClosingOrGoingBackWithUnsavedChangesAsksFirst)
{
    start("devices_browser");
    auto* page = static_cast<DocumentPage*>(window.navigator()->pushNamed("document", RouteArgs{"VX-11 USB", &flavor}));
    page->change(true);

    // Cancel keeps the window and the page.
    page->settleAnswer = false;
    EXPECT_FALSE(window.close());
    testing::settle();
    EXPECT_EQ(page->settleAsked, 1);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    testing::settle();
    EXPECT_EQ(page->settleAsked, 2);
    EXPECT_EQ(window.navigator()->current(), page);

    // Saved or discarded: the window closes.
    page->settleAnswer = true;
    window.close();
    ASSERT_TRUE(testing::waitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(page->settleAsked, 3);
}

TEST_F(MainWindowTest, EscapeClosesTheDrawerFirstThenGoesBack)
{
    start("devices_browser");
    window.navigator()->pushNamed("form", RouteArgs{"Form", &flavor});
    window.openDrawer();
    ASSERT_TRUE(window.drawer()->isOpen());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.drawer()->isOpen());
    EXPECT_EQ(window.navigator()->depth(), 2);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.navigator()->depth(), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.navigator()->depth(), 1);
}

// The first Escape closes only the open drop-down; the page stays, with
// what was chosen in it.
TEST_F(MainWindowTest, EscapeClosesAnOpenDropDownOnly)
{
    start("devices_browser");
    auto* page = static_cast<ChoicePage*>(window.navigator()->pushNamed("choice", RouteArgs{"Choice", &flavor}));
    testing::settle();
    page->menu->setCurrentIndex(2);
    page->menu->setFocus();
    page->menu->showPopup();
    ASSERT_TRUE(testing::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    testing::settle();
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(window.navigator()->current(), page);
    EXPECT_EQ(window.navigator()->depth(), 2);
    EXPECT_EQ(page->menu->currentIndex(), 2);

    // The next Escape goes back.
    // (The offscreen platform leaves the closed list's window active; a
    // desktop gives the activation back to the window.)
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.navigator()->depth(), 1);
}

TEST_F(MainWindowTest, ABusyPageIsNotLeftAndClosingTheWindowAsksFirst)
{
    start("devices_browser");
    auto* page = static_cast<ExchangingPage*>(window.navigator()->pushNamed("exchange", RouteArgs{"X", &flavor}));

    // Back (Escape), the back arrow and the drawer all stay on the page.
    QTest::keyClick(&window, Qt::Key_Escape);
    window.navigator()->pop();
    window.openDrawer();
    EXPECT_EQ(window.navigator()->current(), page);
    EXPECT_FALSE(window.drawer()->isOpen());
    EXPECT_EQ(page->leaveAsked, 3);

    // Closing asks; NO keeps the window.
    EXPECT_FALSE(window.close());
    auto* question = window.findChild<YesNoDialog*>();
    ASSERT_TRUE(
        testing::waitFor([&] { return (question = window.findChild<YesNoDialog*>()) && question->isVisible(); }));
    question->noButton()->click();
    testing::settle();
    EXPECT_TRUE(window.isVisible());

    // Once the exchange is over the page may be left.
    page->busyNow = false;
    window.navigator()->pop();
    EXPECT_EQ(window.navigator()->depth(), 1);
}

TEST_F(MainWindowTest, LanguageChoiceRedrawsThePageAndKeepsItsData)
{
    auto* form = static_cast<FormPage*>(start("form"));
    form->edit->setText("typed by the installer");
    ASSERT_EQ(form->label->text(), "Loading...");

    window.openDrawer();
    QComboBox* language = window.drawerMenu()->languageBox();
    const int italian = language->findText("Italiano");
    language->setCurrentIndex(italian);
    emit language->activated(italian);

    ASSERT_TRUE(testing::waitFor([&] { return form->label->text() == "Caricamento..."; }));
    EXPECT_EQ(window.navigator()->current(), form);
    EXPECT_EQ(form->edit->text(), "typed by the installer");
    EXPECT_EQ(window.appBar()->title(), "Ingressi");
    EXPECT_TRUE(window.drawerMenu()->versionText().startsWith("Versione: "));
}

}  // namespace
}  // namespace vek::ui
