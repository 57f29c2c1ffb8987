// The route table: exact names only; unknown names give the error page,
// known names whose screen is not in this build never do.

#include "ui/shell/route_generator.h"
#include "core/i18n/locale_settings.h"
#include "core/log_lines.h"
#include "ui/shell/message_page.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace vek::ui {
namespace {

TEST(RouteGenerator, UnknownOrMiscasedNameShowsTheErrorPage)
{
    AppServices services;
    RouteGenerator routes(services);
    for (const char* name : {"nowhere", "Devices_Browser", "DEVICE_MANAGER", "test-NFC", ""}) {
        SCOPED_TRACE(name);
        LogCapture quiet;
        std::unique_ptr<Page> page(routes.generateRoute(name, RouteArgs{"Home"}));
        auto* message = dynamic_cast<MessagePage*>(page.get());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(page->objectName(), "errorPage");
        EXPECT_EQ(page->title(), "ERROR");
        EXPECT_TRUE(page->centredTitle());
        EXPECT_EQ(message->message(), "Screen Not Found!");
    }
}

// The error page and the page of a screen missing from the build speak the
// installer's language.
TEST(RouteGenerator, TheErrorAndNotAvailablePagesAreInTheInstallersLanguage)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    const struct {
        AppLocale locale;
        const char* title;
        const char* notFound;
        const char* notAvailable;
    } cases[] = {
        {AppLocale::it, "ERRORE", "Schermata non trovata!", "Questa schermata non è disponibile in questa versione."},
        {AppLocale::fr, "ERREUR", "Écran introuvable !", "Cet écran n'est pas disponible dans cette version."},
    };
    AppServices services;
    RouteGenerator routes(services);
    LogCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LocaleSettings::setLocale(c.locale);
        std::unique_ptr<Page> error(routes.generateRoute("nowhere", RouteArgs{"Home"}));
        EXPECT_EQ(error->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(dynamic_cast<MessagePage&>(*error).message(), QString::fromUtf8(c.notFound));
        std::unique_ptr<Page> missing(routes.generateRoute("test-kovr", RouteArgs{"KOVR-02 WHOIS?"}));
        ASSERT_EQ(missing->objectName(), "notAvailablePage");
        EXPECT_EQ(dynamic_cast<MessagePage&>(*missing).message(), QString::fromUtf8(c.notAvailable));
    }
    // Pages made in one language follow a switch to the other.
    LocaleSettings::setLocale(cases[0].locale);
    std::unique_ptr<Page> error(routes.generateRoute("nowhere", RouteArgs{"Home"}));
    LocaleSettings::setLocale(cases[1].locale);
    error->retranslate();
    EXPECT_EQ(error->title(), QString::fromUtf8(cases[1].title));
    EXPECT_EQ(dynamic_cast<MessagePage&>(*error).message(), QString::fromUtf8(cases[1].notFound));
}

TEST(RouteGenerator, KnownRoutesWithoutTheirScreenAreNotTheErrorPage)
{
    AppServices services;
    RouteGenerator routes(services);
    for (const char* name :
         {"test-nfc", "test-kovr", "dsp-collaudo", "dsp-collaudo-extravalues", "collaudo-graphics"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Page> page(routes.generateRoute(name, RouteArgs{"NFC Test"}));
        EXPECT_EQ(page->objectName(), "notAvailablePage");
        EXPECT_EQ(page->title(), "NFC Test");
    }
}

TEST(RouteGenerator, RegisteredScreenReplacesThePlaceholderAndGetsTheArguments)
{
    AppServices services;
    RouteGenerator routes(services);
    RouteArgs seen;
    routes.registerRoute("test-nfc", [&](const RouteArgs& args, AppServices&) -> Page* {
        seen = args;
        auto* page = new Page;
        page->setObjectName("nfcTest");
        return page;
    });
    const QStringList names = routes.routeNames();
    EXPECT_EQ(names.count("test-nfc"), 1);

    RouteArgs args{"NFC Test", &DummyDefaults()};
    std::unique_ptr<Page> page(routes.generateRoute("test-nfc", args));
    EXPECT_EQ(page->objectName(), "nfcTest");
    EXPECT_EQ(seen.title, "NFC Test");
    EXPECT_EQ(seen.customValues, &DummyDefaults());
}

// Asks a route table for the page of `name`.
void route(const char* name)
{
    AppServices services;
    RouteGenerator routes(services);
    std::unique_ptr<Page> page(routes.generateRoute(name, RouteArgs{"Home"}));
}

TEST(RouteGeneratorLogLines, EveryRouteAskedForIsNamed)
{
    vek::testing::expectLogLines({
        {"a known route", [] { route("test-nfc"); }, "[route_generator] RouteGenerator.generateRoute -> test-nfc"},
        {"an unknown name", [] { route("nowhere"); }, "[route_generator] RouteGenerator.generateRoute -> nowhere"},
        {"a known name miscased", [] { route("Devices_Browser"); },
         "[route_generator] RouteGenerator.generateRoute -> Devices_Browser"},
        {"in capitals", [] { route("DEVICE_MANAGER"); },
         "[route_generator] RouteGenerator.generateRoute -> DEVICE_MANAGER"},
        {"partly miscased", [] { route("test-NFC"); }, "[route_generator] RouteGenerator.generateRoute -> test-NFC"},
        {"an empty name", [] { route(""); }, "[route_generator] RouteGenerator.generateRoute -> "},
    });
}

}  // namespace
}  // namespace vek::ui
