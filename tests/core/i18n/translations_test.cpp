#include "core/i18n/translations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vek;

namespace {

const Translations& english()
{
    return Translations::of(AppLocale::en);
}
const Translations& italian()
{
    return Translations::of(AppLocale::it);
}
const Translations& french()
{
    return Translations::of(AppLocale::fr);
}

}  // namespace

TEST(Translations, LookupGivesTheExactTextInEachLanguage)
{
    struct Case {
        const char* key;
        const char* english;
        const char* italian;
        const char* french;
    };
    const Case cases[] = {
        {"loading", "Loading...", "Caricamento...", "Chargement en cours..."},
        {"device_requested", "Requested Device: ", "Dispositivo atteso: ", "Appareil demandé: "},
        {"or_unknown", " (or unknown)", " (o sconosciuto)", " (ou inconnu)"},
        {"gotodevice", "Go to ", "Vai a ", "Ouvre "},
        {"different_device", "The device is different! \n1.Please change device, or\n2.Try again, or\n3.Reboot device",
         "Il dispositivo è diverso! \n1.Cambia dispositivo, oppure\n2.Riprova, oppure\n3.Riavvia dispositivo",
         "L'appareil est différent!\n1.Veuillez changer d'appareil, ou\n2.Réessayer, ou\n3.Redémarrez l'appareil"},
        {"hwfwnotok", "READ ERROR. \nREBOOT DEVICE AND TRY AGAIN.",
         "DEVICE NON LETTO. \nRIAVVIARE DISPOSITIVO E RIPROVARE",
         "ERREUR DE LECTURE. \nREDÉMARRER L'APPAREIL ET RÉESSAYER."},
        {"resetmask", "Reset Graphics", "Reset Grafica", "Réinitialiser l’application"},
        {"areyousure", "Are you sure?", "Sei sicuro?", "Êtes-vous sûr?"},
        {"errornotconnected", "NOT CONNECTED", "NON CONNESSO", "PAS CONNECTE'"},
        {"cancel", "CANCEL", "CANCELLA", "ANNULER"},
        {"slots", "Filters", "Filtri", "FILTRES"},
        {"clear", "CLEAR", "AZZERA", "EFFACER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(english().lookup(c.key), c.english);
        EXPECT_EQ(italian().lookup(c.key), c.italian);
        EXPECT_EQ(french().lookup(c.key), c.french);
    }
}

TEST(Translations, AccessorsGiveTheSameTextsAsTheLookup)
{
    for (AppLocale locale : kSupportedLocales) {
        const Translations& tr = Translations::of(locale);
        EXPECT_EQ(tr.locale(), locale);
#define VEK_TEXT(key, english, italian, french) EXPECT_EQ(tr.lookup(#key), tr.key()) << #key;
#include "core/i18n/strings_table.inc"
        EXPECT_EQ(tr.slotsText(), tr.slots());
    }
    EXPECT_EQ(french().opresult(), "OP TERMINÉE");
    EXPECT_EQ(italian().pleasereboot(),
              "Per favore, prova a: \n1. Riavviare il dispositivo, oppure \n2. Scrivere una configurazione");
}

TEST(Translations, ParameterisedTextsAppendTheirParameter)
{
    EXPECT_EQ(english().hello("main VEK USB"), "Hello main VEK USB");
    EXPECT_EQ(italian().hello("Anna"), "Ciao Anna");
    EXPECT_EQ(french().hello(""), "Salut ");
    EXPECT_EQ(english().version("1.2.0"), "Version: 1.2.0");
    EXPECT_EQ(italian().version("..."), "Versione: ...");
    EXPECT_EQ(french().version("1.2.0"), "VERSION: 1.2.0");
    // By key, a parameterised text is its fixed words.
    EXPECT_EQ(english().lookup("hello"), "Hello ");
    EXPECT_EQ(french().lookup("version"), "VERSION: ");
}

TEST(Translations, UnknownKeyGivesNothing)
{
    for (const char* key : {"", "nosuchkey", "Loading", "loading ", "hello(name)"}) {
        EXPECT_EQ(english().lookup(key), std::nullopt) << key;
        EXPECT_EQ(french().lookup(key), std::nullopt) << key;
    }
}

// A value filled in with "%1", "%2"... must have its place in every language,
// or an Italian or French message would lose it (or show "%2").
TEST(Translations, EveryLanguageHasThePlacesOfTheSameValues)
{
    const auto places = [](const std::string& text) {
        std::multiset<std::string> found;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
                found.insert(text.substr(i, 2));
        return found;
    };
    for (std::string_view key : Translations::keys()) {
        const auto english = places(*Translations::of(AppLocale::en).lookup(key));
        for (AppLocale locale : kSupportedLocales)
            EXPECT_EQ(places(*Translations::of(locale).lookup(key)), english) << key << " in " << languageTag(locale);
    }
}

TEST(Translations, EveryKeyHasATextInEveryLanguage)
{
    const auto& keys = Translations::keys();
    EXPECT_GE(keys.size(), 119u);  // the original table, and the texts added to it
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size()) << "duplicate key";
    for (AppLocale locale : kSupportedLocales) {
        for (std::string_view key : keys) {
            const auto text = Translations::of(locale).lookup(key);
            ASSERT_TRUE(text.has_value()) << key;
            EXPECT_FALSE(text->empty()) << key << " in " << languageTag(locale);
        }
    }
}
