#include "core/i18n/phrase.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vek;

namespace {

const Translations& in(AppLocale locale)
{
    return Translations::of(locale);
}

// A reason inside a reason: "Not programmed: <outcome>: <the service's words>."
Phrase notProgrammed()
{
    const Phrase outcome(&Translations::fac_because,
                         {Phrase(&Translations::fac_out_write_failed), Phrase::plain("SCardTransmit: 0x80100016")});
    return Phrase(&Translations::fac_not_programmed, {outcome, Phrase::plain("00042")});
}

}  // namespace

TEST(Phrase, FillsItsPlacesWithItsValuesInEachLanguage)
{
    struct Case {
        AppLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {AppLocale::en,
         "Not programmed: the request could not be written to the unit: SCardTransmit: 0x80100016. The counter "
         "stays at 00042."},
        {AppLocale::it,
         "Non programmata: non è stato possibile scrivere la richiesta sull'unità: SCardTransmit: 0x80100016. Il "
         "contatore resta a 00042."},
        {AppLocale::fr,
         "Non programmée : la demande n'a pas pu être écrite sur l'unité : SCardTransmit: 0x80100016. Le compteur "
         "reste à 00042."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(languageTag(c.locale)));
        EXPECT_EQ(notProgrammed().in(in(c.locale)), c.text);
    }
    EXPECT_EQ(notProgrammed().english(), cases[0].text);
}

TEST(Phrase, AValueIsTakenAsItIsAndAPlaceMayComeTwice)
{
    // The file's name holds "%2": it is not filled in again.
    const Phrase shared(&Translations::fac_key_file_shared, {Phrase::plain("/keys/%2.key")});
    EXPECT_EQ(shared.english(),
              "the password key file /keys/%2.key can be read or written by others than its owner: make it its "
              "owner's alone (chmod 600 /keys/%2.key)");
    // A place without a value stays as it is.
    EXPECT_EQ(Phrase(&Translations::fac_programmed, {Phrase::plain("00007")}).in(in(AppLocale::it)),
              "Unità programmata: seriale 00007, codice a barre %2.");
}

TEST(Phrase, PlainAndEmptyPhrases)
{
    EXPECT_TRUE(Phrase().empty());
    EXPECT_EQ(Phrase().english(), "");
    EXPECT_FALSE(Phrase::plain("x").empty());
    EXPECT_TRUE(Phrase::plain("").empty());
    EXPECT_FALSE(Phrase(&Translations::fac_out_cancelled).empty());
    EXPECT_EQ(Phrase::plain("BF1000420524-X1012V").in(in(AppLocale::fr)), "BF1000420524-X1012V");
    EXPECT_EQ(Phrase(&Translations::fac_out_cancelled), Phrase(&Translations::fac_out_cancelled));
    EXPECT_NE(Phrase(&Translations::fac_out_cancelled), Phrase(&Translations::fac_out_confirmed));
    std::ostringstream out;
    out << Phrase(&Translations::fac_out_cancelled);
    EXPECT_EQ(out.str(), "cancelled");
}

TEST(Phrase, AnErrorTellsItsReasonInEnglishAndKeepsThePhrase)
{
    const PhrasedError error(Phrase(&Translations::fac_log_cannot_write, {Phrase::plain("/data/production-log.csv"),
                                                                          Phrase(&Translations::fac_log_no_folder)}));
    EXPECT_STREQ(error.what(),
                 "the production log /data/production-log.csv cannot be written: the folder cannot be created");
    EXPECT_EQ(error.reason().in(in(AppLocale::it)),
              "il registro di produzione /data/production-log.csv non può essere scritto: la cartella non può essere "
              "creata");
}
