// The window: title, drawer navigation, Escape, and a language change that
// redraws the visible page without losing what it holds.

#include "i18n/locale_settings.h"
#include "shell/app_bar.h"
#include "shell/drawer_menu.h"
#include "shell/main_window.h"
#include "shell/navigator.h"
#include "shell/route_generator.h"
#include "shell/side_drawer.h"
#include "ui_test_support.h"
#include "widgets/yes_no_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        flavor.assetDevicesList = "ui/catalogue_tabs.json";
        services.assets = testing::fixtureAssets();
        services.flavor = &flavor;
        routes.registerRoute("form", [](const RouteArgs&, AppServices&) -> Page* { return new FormPage; });
        routes.registerRoute("exchange", [](const RouteArgs&, AppServices&) -> Page* { return new ExchangingPage; });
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
    ASSERT_TRUE(testing::waitFor([&] { return (question = window.findChild<YesNoDialog*>()) && question->isVisible(); }));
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
