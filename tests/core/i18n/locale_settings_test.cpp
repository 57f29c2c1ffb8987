#include "core/i18n/locale_settings.h"

#include "../log_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vek;

namespace {

// The language is process-wide: put it back after each test.
class LocaleSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { LocaleSettings::setLocale(saved_); }

private:
    AppLocale saved_ = LocaleSettings::currentLocale();
};

}  // namespace

TEST(LocaleChoice, FollowsTheSystemTag)
{
    struct Case {
        const char* tag;
        AppLocale expected;
    };
    const Case cases[] = {
        {"it_IT", AppLocale::it},
        {"it-IT", AppLocale::it},
        {"it", AppLocale::it},
        {"fr", AppLocale::fr},
        {"fr_CA", AppLocale::fr},
        {"fr-Latn-FR", AppLocale::fr},
        {"en_US", AppLocale::en},
        {"de-DE", AppLocale::en},
        {"", AppLocale::en},
        {"C", AppLocale::en},
        {"POSIX", AppLocale::en},
        {"it_IT.UTF-8", AppLocale::en},  // codeset is the reader's job
        {"IT-it", AppLocale::en},
        {"it IT", AppLocale::en},
        {"it--IT", AppLocale::en},
        {"ita", AppLocale::en},  // "it" does not start with "ita"
        // Only the region names a supported language: regions are upper case
        // and never match the lower-case tags.
        {"de-FR", AppLocale::en},
        {"de_IT", AppLocale::en},
        {"es-419", AppLocale::en},
        {"FR", AppLocale::en},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleSettings::chooseLocale(c.tag), c.expected) << '"' << c.tag << '"';
}

TEST(LocaleChoice, HugeGarbageTagGivesEnglish)
{
    EXPECT_EQ(LocaleSettings::chooseLocale(std::string(200000, 'a')), AppLocale::en);
    EXPECT_EQ(LocaleSettings::chooseLocale("it" + std::string(100000, '_')), AppLocale::en);
}

TEST(LocaleChoice, SystemTagComesFromTheFirstSetVariableWithoutCodesetOrModifier)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LANG", "it_IT.UTF-8"}}, "it_IT"},
        {{{"LC_ALL", "fr_FR@euro"}, {"LANG", "it_IT.UTF-8"}}, "fr_FR"},
        {{{"LC_MESSAGES", "fr_CA.ISO-8859-1@x"}, {"LANG", "it_IT"}}, "fr_CA"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "it"}}, "it"},
        {{{"LANG", "C.UTF-8"}}, "C"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const auto reader = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(LocaleSettings::systemLocaleTag(reader), c.expected);
    }
    EXPECT_EQ(LocaleSettings::systemLocaleTag(EnvironmentReader{}), "");
}

TEST_F(LocaleSettingsTest, DeviceLocaleBecomesCurrent)
{
    EXPECT_EQ(LocaleSettings::useDeviceLocale("it_IT"), AppLocale::it);
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::it);
    EXPECT_EQ(t().loading(), "Caricamento...");

    EXPECT_EQ(LocaleSettings::useDeviceLocale("xx-YY"), AppLocale::en);
    EXPECT_EQ(t().loading(), "Loading...");
}

TEST_F(LocaleSettingsTest, SetLocaleSwitchesTheTextsAndTellsListenersAfterwards)
{
    std::vector<std::pair<AppLocale, std::string>> heard;
    const auto id = LocaleSettings::addListener([&](AppLocale l) { heard.emplace_back(l, t().close()); });

    EXPECT_EQ(LocaleSettings::setLocale(AppLocale::fr), AppLocale::fr);
    EXPECT_EQ(t().close(), "FERMER");
    EXPECT_EQ(LocaleSettings::setLocale(AppLocale::it), AppLocale::it);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(AppLocale::fr, std::string("FERMER")));
    EXPECT_EQ(heard[1], std::make_pair(AppLocale::it, std::string("CHIUDI")));

    EXPECT_TRUE(LocaleSettings::removeListener(id));
    EXPECT_FALSE(LocaleSettings::removeListener(id));
    LocaleSettings::setLocale(AppLocale::en);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LocaleSettingsTest, ListenersMayRemoveThemselvesAndAFailingOneStopsNobody)
{
    int selfRemoving = 0;
    int later = 0;
    LocaleListenerId selfId = 0;
    selfId = LocaleSettings::addListener([&](AppLocale) {
        ++selfRemoving;
        LocaleSettings::removeListener(selfId);
    });
    const auto failing = LocaleSettings::addListener([](AppLocale) { throw std::runtime_error("screen gone"); });
    const auto laterId = LocaleSettings::addListener([&](AppLocale) { ++later; });

    LogCapture quiet;
    EXPECT_EQ(LocaleSettings::setLocale(AppLocale::fr), AppLocale::fr);
    LocaleSettings::setLocale(AppLocale::it);
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(later, 2);
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::it);

    LocaleSettings::removeListener(failing);
    LocaleSettings::removeListener(laterId);
}

TEST_F(LocaleSettingsTest, ListenerRemovedByAnEarlierOneIsNotCalled)
{
    int second = 0;
    LocaleListenerId secondId = 0;
    const auto first = LocaleSettings::addListener([&](AppLocale) { LocaleSettings::removeListener(secondId); });
    secondId = LocaleSettings::addListener([&](AppLocale) { ++second; });
    LocaleSettings::setLocale(AppLocale::fr);
    EXPECT_EQ(second, 0);
    LocaleSettings::removeListener(first);
}

TEST(LocaleSettings, EmptyListenerIsRefused)
{
    EXPECT_THROW(LocaleSettings::addListener(LocaleListener{}), std::invalid_argument);
}

TEST(LocaleSettings, SupportedLocalesAreEnglishFrenchItalian)
{
    const auto& locales = LocaleSettings::supportedLocales();
    ASSERT_EQ(locales.size(), 3u);
    EXPECT_EQ(languageTag(locales[0]), "en");
    EXPECT_EQ(languageTag(locales[1]), "fr");
    EXPECT_EQ(languageTag(locales[2]), "it");
    EXPECT_EQ(static_cast<int>(AppLocale::fr), 1);
}

namespace {

// Switches the language to French and back with `failing` listening.
void switchWithListener(std::function<void(AppLocale)> failing)
{
    const AppLocale saved = LocaleSettings::currentLocale();
    const auto id = LocaleSettings::addListener(std::move(failing));
    LocaleSettings::setLocale(AppLocale::fr);
    LocaleSettings::removeListener(id);
    LocaleSettings::setLocale(saved);
}

}  // namespace

TEST(LocaleSettingsLogLines, AFailingListenerIsTold)
{
    vek::testing::expectLogLines({
        {"a listener that throws an exception",
         [] { switchWithListener([](AppLocale) { throw std::runtime_error("screen gone"); }); },
         "[locale_settings] locale listener failed: screen gone"},
        {"a listener that throws something else", [] { switchWithListener([](AppLocale) { throw 42; }); },
         "[locale_settings] locale listener failed"},
    });
}
