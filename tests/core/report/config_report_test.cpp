#include "core/report/config_report.h"

#include "core/i18n/translations.h"

#include "../models/codec_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vek {
namespace {

using testing::CodecAssets;
using testing::loadModel;

const ReportTable& tableTitled(const ConfigReport& report, const std::string& prefix)
{
    for (const ReportTable& table : report.tables)
        if (table.title.rfind(prefix, 0) == 0)
            return table;
    throw std::runtime_error("no table " + prefix);
}

std::string identityValue(const ConfigReport& report, const std::string& label)
{
    for (const auto& [l, v] : report.identity)
        if (l == label)
            return v;
    return "<none>";
}

class ConfigReportTest : public ::testing::Test {
protected:
    const CodecAssets& assets = CodecAssets::get();
    VekDeviceDsp device = loadModel("vek/101");
    const CalendarDate date{2026, 3, 9};
};

TEST_F(ConfigReportTest, IdentityAndTablesDescribeTheSettings)
{
    device.info.serial = 4711;
    device.info.hw = 12;
    device.info.fw = 0;
    device.inputs[0].att.value = 6;
    device.slots[1].flags->bwshift.value = device.slots[1].flags->bwshift.max;
    LogCapture quiet;
    const ConfigReport report = buildConfigReport("X/Y", &device, assets.plans.get(), date);

    EXPECT_EQ(report.titleLine, "Configuration report \u2014 X/Y \u2014 SN 4711");
    EXPECT_EQ(identityValue(report, "Model"), "VX-11 USB (model 101)");
    EXPECT_EQ(identityValue(report, "Serial number"), "4711");
    EXPECT_EQ(identityValue(report, "Hardware release"), "1.2");
    EXPECT_EQ(identityValue(report, "Firmware release"), "not read");
    EXPECT_EQ(identityValue(report, "Channel plan"), "Europe (CCIR)");
    EXPECT_EQ(identityValue(report, "Report date"), "2026-03-09");

    const ReportTable& inputs = tableTitled(report, "Inputs");
    ASSERT_FALSE(inputs.rows.empty());
    EXPECT_EQ(inputs.rows[0][0], "VHF/UHF");
    EXPECT_EQ(inputs.rows[0][2], "-6 dB");

    // The shipped defaults use four filters: one VHF channel, a two-channel
    // UHF filter and two single UHF channels.
    const ReportTable& filters = tableTitled(report, "Filters");
    EXPECT_EQ(filters.title, "Filters (4 of 20 in use)");
    ASSERT_EQ(filters.rows.size(), 4u);
    EXPECT_EQ(filters.rows[0][2], "E08 (198.5 MHz)");
    EXPECT_EQ(filters.rows[1][1], "UHF1");
    EXPECT_EQ(filters.rows[1][2], "E35-E36 (590.0 MHz)");
    EXPECT_EQ(filters.rows[1][4], "16 MHz (2 muxes), WIDE");
    EXPECT_EQ(filters.rows[0][4], "7 MHz (1 mux)");

    const ReportTable& outputs = tableTitled(report, "Outputs");
    ASSERT_EQ(outputs.rows.size(), 1u);
    EXPECT_EQ(outputs.rows[0][1], "105 dB\xC2\xB5V");
    EXPECT_FALSE(tableTitled(report, "Extras").rows.empty());
}

TEST_F(ConfigReportTest, ConflictingFiltersAreMarkedWithoutChangingTheDescription)
{
    device.slots[3].outIndex = device.slots[2].outIndex;
    LogCapture quiet;
    const ConfigReport report = buildConfigReport("VX-11 USB", &device, assets.plans.get(), date);

    const ReportTable& filters = tableTitled(report, "Filters");
    EXPECT_EQ(filters.flagged, (std::vector<bool>{false, false, true, true}));
    // Each names the other filter.
    EXPECT_EQ(filters.rows[2][5], "same channel as #" + std::to_string(device.slots[3].id + 1));
    EXPECT_EQ(filters.rows[3][5], "same channel as #" + std::to_string(device.slots[2].id + 1));
    EXPECT_EQ(filters.rows[0][5], "");
    EXPECT_FALSE(device.slots[3].overlap.value_or(false));
    EXPECT_TRUE(std::any_of(report.notes.begin(), report.notes.end(),
                            [](const std::string& n) { return n.find("conflict") != std::string::npos; }));
}

TEST_F(ConfigReportTest, NeverShowsAPassword)
{
    device.info.psw_usr = 913;
    device.info.psw_gbl = 731;
    device.info.serial = 4711;
    LogCapture quiet;
    const std::string text = buildConfigReport("VX-11 USB", &device, assets.plans.get(), date).plainText();
    EXPECT_EQ(text.find("913"), std::string::npos) << text;
    EXPECT_EQ(text.find("731"), std::string::npos) << text;
    EXPECT_EQ(text.find("assword"), std::string::npos) << text;
}

TEST_F(ConfigReportTest, WithoutDescriptionOnlyTheTitleAndDate)
{
    const ConfigReport report = buildConfigReport("A/B", nullptr, assets.plans.get(), date);
    EXPECT_EQ(report.titleLine, "Configuration report \u2014 A/B");
    EXPECT_TRUE(report.tables.empty());
    EXPECT_EQ(identityValue(report, "Report date"), "2026-03-09");
}

TEST_F(ConfigReportTest, NamesWhereAPlannedBankCameFrom)
{
    const std::string planned = buildConfigReport("VX-11 USB", &device, assets.plans.get(), date,
                                                  {"UHF1: uk-CrystalPalace (2018-08-30)", "UHF2: channels 22, 23"})
                                    .plainText();
    EXPECT_NE(planned.find("The filters were planned from the transmitters the inputs receive: UHF1: "
                           "uk-CrystalPalace (2018-08-30); UHF2: channels 22, 23."),
              std::string::npos)
        << planned;
    const std::string typedByHand = buildConfigReport("VX-11 USB", &device, assets.plans.get(), date).plainText();
    EXPECT_EQ(typedByHand.find("planned from"), std::string::npos);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// The report in the installer's language: its titles, labels and phrases
// come from the words handed in, the values (channels, dB, names) stay.
TEST_F(ConfigReportTest, IsWrittenInTheLanguageItIsGiven)
{
    struct Case {
        AppLocale locale;
        const char* title;
        const char* serialLabel;
        const char* inputsTitle;
        const char* filtersTitle;
        const char* footer;
    };
    const Case cases[] = {
        {AppLocale::en, "Configuration report \u2014 X/Y \u2014 SN 4711", "Serial number", "Inputs", "Filters (",
         "Configuration report made on 2026-03-09."},
        {AppLocale::it, "Rapporto di configurazione \u2014 X/Y \u2014 SN 4711", "Numero di serie", "Ingressi",
         "Filtri (", "Rapporto di configurazione redatto il 2026-03-09."},
        {AppLocale::fr, "Rapport de configuration \u2014 X/Y \u2014 SN 4711", "Numéro de série", "Entrées", "Filtres (",
         "Rapport de configuration établi le 2026-03-09."},
    };
    device.info.serial = 4711;
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(languageTag(c.locale)));
        const ConfigReport report =
            buildConfigReport("X/Y", &device, assets.plans.get(), date, {}, reportWordsOf(Translations::of(c.locale)));
        EXPECT_EQ(report.titleLine, c.title);
        EXPECT_EQ(identityValue(report, c.serialLabel), "4711");
        EXPECT_EQ(tableTitled(report, c.inputsTitle).rows[0][0], "VHF/UHF");
        EXPECT_NO_THROW(tableTitled(report, c.filtersTitle));
        EXPECT_EQ(report.footer, c.footer);
    }
    // No English word left in the French report but the values' own.
    const ConfigReport french =
        buildConfigReport("X/Y", &device, assets.plans.get(), date, {}, reportWordsOf(Translations::of(AppLocale::fr)));
    for (const char* english : {"Inputs", "Outputs", "Serial", "Receives", "Sends on", "Threshold", "Report date"})
        EXPECT_EQ(french.plainText().find(english), std::string::npos) << english;
    EXPECT_NE(french.plainText().find("Filtres (4 sur 20 utilisés)"), std::string::npos) << french.plainText();
}

// What the installer adds is on the report; what he leaves empty is not,
// and a line break in a field cannot break the page's layout.
TEST_F(ConfigReportTest, CarriesTheInstallersDetailsAndLeavesOutEmptyOnes)
{
    ReportDetails details;
    details.installer = "Anna Rossi";
    details.company = "Antenne Sud";
    details.customer = "Condominio Via Roma 5";
    details.notes = "Mast on the north side.\nCheck again in spring.";
    LogCapture quiet;
    const ConfigReport report =
        buildConfigReport("X/Y", &device, assets.plans.get(), date, {}, englishReportWords(), details);
    EXPECT_EQ(identityValue(report, "Installer"), "Anna Rossi");
    EXPECT_EQ(identityValue(report, "Company"), "Antenne Sud");
    EXPECT_EQ(identityValue(report, "Customer"), "Condominio Via Roma 5");
    EXPECT_EQ(identityValue(report, "Site"), "<none>");
    ASSERT_FALSE(report.notes.empty());
    EXPECT_EQ(report.notes[0], "Notes: Mast on the north side. Check again in spring.");

    const ConfigReport plain = buildConfigReport("X/Y", &device, assets.plans.get(), date);
    EXPECT_EQ(identityValue(plain, "Installer"), "<none>");
    for (const std::string& note : plain.notes)
        EXPECT_EQ(note.rfind("Notes:", 0), std::string::npos) << note;
    // Without a description the details still stand under the date.
    const ConfigReport empty = buildConfigReport("X/Y", nullptr, nullptr, date, {}, englishReportWords(), details);
    EXPECT_EQ(identityValue(empty, "Installer"), "Anna Rossi");
}

TEST(ReportWordsFill, ReplacesEachPlaceholderOnce)
{
    EXPECT_EQ(fill("Filters (%1 of %2 in use)", {"3", "20"}), "Filters (3 of 20 in use)");
    EXPECT_EQ(fill("%2 then %1", {"a", "b"}), "b then a");
    // A value that itself holds "%1" is not filled again; a missing value stays as written.
    EXPECT_EQ(fill("site %1", {"%1"}), "site %1");
    EXPECT_EQ(fill("%3 left", {"a"}), "%3 left");
    EXPECT_EQ(fill("100%", {"a"}), "100%");
}

}  // namespace
}  // namespace vek
