// A fake tables directory under tests/fixtures/dvb/tables: uk-Alpha (dated),
// uk-Beta (no date), de-Berlin (month 13), auto-Default (date after the first
// entry), ru-Moscow+Centre_1.2 (CRLF), nocountry (no "-"), and what is no
// table: .uk-Hidden, "uk-With Blank", the folder xx-folder.

#include "platform/dvb/transmitter_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace vek;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

const fs::path kFakeDir = fs::path(VEK_FIXTURES_DIR) / "dvb" / "tables";

}  // namespace

TEST(TransmitterTables, ListsCountriesAndTransmittersOfTheDirectory)
{
    const TransmitterTables tables(kFakeDir);
    EXPECT_TRUE(tables.installed());
    // The countries are the parts before the "-", each listed once and in sorted order.
    // "nocountry" has no "-" and therefore adds none.
    EXPECT_EQ(tables.countries(), (Names{"auto", "de", "ru", "uk"}));
    EXPECT_EQ(tables.transmitters("uk"), (Names{"uk-Alpha", "uk-Beta"}));
    EXPECT_EQ(tables.transmitters("ru"), (Names{"ru-Moscow+Centre_1.2"}));
    // A country must match exactly: "u" is only the start of one, "UK" differs in case, and
    // "uk-Alpha" is a whole table name.
    for (const char* country : {"xx", "u", "", "UK", "nocountry", "uk-Alpha"})
        EXPECT_TRUE(tables.transmitters(country).empty()) << country;
}

TEST(TransmitterTables, AMissingOrEmptyDirectoryIsNotInstalled)
{
    const fs::path empty = fs::temp_directory_path() / ("vek-tables-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // The third path is a regular file, which must behave like a missing directory and not raise
    // an error.
    for (const fs::path& dir : {fs::path(kFakeDir / "does-not-exist"), empty, kFakeDir / "uk-Alpha"}) {
        const TransmitterTables tables(dir);
        EXPECT_FALSE(tables.installed()) << dir;
        EXPECT_TRUE(tables.countries().empty()) << dir;
        EXPECT_TRUE(tables.transmitters("uk").empty()) << dir;
        EXPECT_FALSE(tables.pathOf("uk-Alpha")) << dir;
    }
    // remove() deletes a directory only while it is empty, so nothing may be written into it
    // above.
    fs::remove(empty);
}

TEST(TransmitterTables, PathOfTakesExactTableNamesOnly)
{
    const TransmitterTables tables(kFakeDir);
    // pathOf() returns an optional, and an empty one never equals a string, so this checks
    // presence and value together.
    EXPECT_EQ(tables.pathOf("uk-Alpha"), (kFakeDir / "uk-Alpha").string());
    EXPECT_EQ(tables.pathOf("ru-Moscow+Centre_1.2"), (kFakeDir / "ru-Moscow+Centre_1.2").string());
    // A table without a country is in no transmitters() list but can still be reached by its name.
    EXPECT_EQ(tables.pathOf("nocountry"), (kFakeDir / "nocountry").string());
    // These are names of a bad form, well-formed names with no table behind them, and a folder.
    // The string with an explicit length of 10 keeps its NUL byte: built without the length it
    // would stop after 8 characters and become the valid name uk-Alpha.
    const std::string refused[] = {
        "",
        ".",
        "..",
        "../tables/uk-Alpha",
        "uk-Alpha/..",
        "..uk-Alpha",
        "uk..Alpha",
        "/etc/passwd",
        (kFakeDir / "uk-Alpha").string(),
        "xx-folder/README",
        "xx-folder",  // a folder
        ".uk-Hidden",
        "uk-With Blank",
        "uk-Alpha\n",
        std::string("uk-Alpha\0x", 10),
        "uk-Al*",
        "uk-alpha",  // names are exact
        "uk-Gamma",  // no such table
        "~/uk-Alpha",
        "uk-Alpha\\..",
    };
    for (const auto& name : refused)
        EXPECT_FALSE(tables.pathOf(name)) << name;
}

TEST(TransmitterTables, TableNamesAreRefusedBeforeTheDirectoryIsAsked)
{
    struct Case {
        const char* name;
        bool ok;
    };
    // Only the form is judged, through a static call with no directory, so names absent from the
    // fake tables are accepted too. Single dots inside a name are allowed, as in "Centre_1.2", but
    // not a leading dot or two in a row.
    const Case cases[] = {
        {"uk-CrystalPalace", true},
        {"de-Baden-Wuerttemberg", true},
        {"ru-Moscow+Centre_1.2", true},
        {"auto-Default", true},
        {"a", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a..b", false},
        {"a/b", false},
        {"a b", false},
        {"a\\b", false},
        {"\xc3\xa9t\xc3\xa9", false},
        {"a:b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransmitterTables::isTableName(c.name), c.ok) << c.name;
}

TEST(TransmitterTables, TablesDateIsTheHeaderDateLine)
{
    const TransmitterTables tables(kFakeDir);
    struct Case {
        const char* name;
        std::optional<std::string> date;
    };
    // The last name leads to the dated uk-Alpha by way of "..", yet gives no date: a name that
    // pathOf() refuses is not followed here either.
    const Case cases[] = {
        {"uk-Alpha", "2018-08-30"},     {"ru-Moscow+Centre_1.2", "2015-12-01"},
        {"uk-Beta", std::nullopt},      {"de-Berlin", std::nullopt},  // month 13
        {"auto-Default", std::nullopt},                               // after the first entry
        {"uk-Gamma", std::nullopt},     {"../tables/uk-Alpha", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tables.tablesDate(c.name), c.date) << c.name;
}

TEST(TransmitterTables, InstalledTables)
{
    const TransmitterTables tables;
    // This check and the next come before the skip, so the default directory and the package name
    // are tested on machines without the tables too.
    EXPECT_EQ(tables.directory(), fs::path("/usr/share/dvb/dvb-t"));
    EXPECT_STREQ(kTransmitterTablesPackage, "dtv-scan-tables");
    if (!fs::exists("/usr/share/dvb/dvb-t/uk-CrystalPalace"))
        GTEST_SKIP() << "dtv-scan-tables is not installed";
    EXPECT_TRUE(tables.installed());
    const auto countries = tables.countries();
    // Looks for single entries and does not compare the whole list, which depends on the installed
    // package.
    for (const char* c : {"uk", "de", "fr", "it"})
        EXPECT_NE(std::find(countries.begin(), countries.end(), c), countries.end()) << c;
    const auto uk = tables.transmitters("uk");
    EXPECT_NE(std::find(uk.begin(), uk.end(), "uk-CrystalPalace"), uk.end());
    EXPECT_EQ(tables.pathOf("uk-CrystalPalace"), "/usr/share/dvb/dvb-t/uk-CrystalPalace");
    // "# date (yyyy-mm-dd)    : 2018-08-30" in the file's header.
    EXPECT_EQ(tables.tablesDate("uk-CrystalPalace"), "2018-08-30");
}
