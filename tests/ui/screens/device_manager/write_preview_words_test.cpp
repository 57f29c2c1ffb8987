// The write preview's rows in the installer's words: each section, setting
// and value as the preview shows it in English, Italian and French, and the
// dialog's table in the language in force.

#include "ui/screens/device_manager/write_preview_words.h"
#include "core/i18n/locale_settings.h"
#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device_dsp.h"
#include "ui/screens/device_manager/write_preview_dialog.h"

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {

// Checks the words of a write preview at two levels: settingChangeWords with the language passed
// in, and WritePreviewDialog with the language taken from LocaleSettings. A SettingChange carries
// a section, a name, a setting and two values, and comes out as four texts. The dialog tests set
// the shared language before they build each dialog and put English back at the end, so later
// tests do not inherit another one. PrintTo makes GoogleTest show a mismatch as readable columns;
// it is found by argument-dependent lookup, so it has to stay in vek::ui, outside the unnamed
// namespace below.
void PrintTo(const SettingChangeWords& w, std::ostream* os)
{
    *os << "{" << w.section << " | " << w.setting << " | " << w.before << " -> " << w.after << "}";
}

namespace {

using Section = PreviewSection;
using Setting = PreviewSetting;

// For values handed over as text, such as "-6dB". They are not always shown unchanged: the plan
// rows hand in "UK" and expect "Regno Unito" in Italian and "Royaume-Uni" in French.
PreviewValue text(const char* value)
{
    return PreviewValue::of(value);
}
// Built at start-up, before a test sets a language, and shared by rows of different languages; the
// rows expect ON and OFF in all three.
const PreviewValue kOn = PreviewValue::onOff(true);
const PreviewValue kOff = PreviewValue::onOff(false);

// One row of the table: the change as the preview holds it, the language, and the texts expected
// for the two together.
struct Case {
    // Filled in the order section, name, setting, value before, value after.
    SettingChange change;
    AppLocale locale;
    // Filled in the order section, setting, before, after. Section and name are joined by now:
    // Input and "UHF1" become "Input UHF1", or "Ingresso UHF1" in Italian.
    SettingChangeWords words;
};

// Needs neither a dialog nor a language in force, since the translations are an argument; a
// failure here lies in the wording and not in the table widget.
TEST(WritePreviewWords, EveryRowIsNamedInTheGivenLanguage)
{
    // A setting's name depends on its section: in English, Amplification is "AMPLI" on an input
    // and "AMP" on an output. Its value depends on how it was made: onOff gives ON or OFF, while
    // stepOf(0), stepOf(1) and stepOf(2) count downwards as HIGH, MID and OFF. A width joins its
    // two parts, so {"24MHz", "3"} becomes "24MHz (3 Mux)" in English, and {"8MHz", "1"} becomes
    // "8MHz (1 CANAL)" in French. A plain "--" stays as it is beside a width.
    const Case cases[] = {
        {{Section::Input, "UHF1", Setting::Attenuation, text("-0dB"), text("-6dB")},
         AppLocale::en,
         {"Input UHF1", "ATTEN", "-0dB", "-6dB"}},
        // An input's control is named as its tile names it, in the installer's language.
        {{Section::Input, "UHF1", Setting::Level, text("90dBuV"), text("80dBuV")},
         AppLocale::it,
         {"Ingresso UHF1", "LIV", "90dBuV", "80dBuV"}},
        {{Section::Input, "UHF1", Setting::Amplification, kOff, kOn},
         AppLocale::fr,
         {"Entrée UHF1", "GAIN", "OFF", "ON"}},
        {{Section::Input, "UHF1", Setting::Amplification, kOff, kOn},
         AppLocale::en,
         {"Input UHF1", "AMPLI", "OFF", "ON"}},
        {{Section::Input, "UHF2", Setting::Amplification, PreviewValue::stepOf(0), PreviewValue::stepOf(1)},
         AppLocale::it,
         {"Ingresso UHF2", "AMPLIF", "ALTO", "MEDIO"}},
        {{Section::Input, "UHF2", Setting::Amplification, PreviewValue::stepOf(1), PreviewValue::stepOf(2)},
         AppLocale::fr,
         {"Entrée UHF2", "GAIN", "MOYEN", "OFF"}},
        {{Section::Input, "UHF2", Setting::Amplification, PreviewValue::stepOf(0), PreviewValue::stepOf(1)},
         AppLocale::en,
         {"Input UHF2", "AMPLI", "HIGH", "MID"}},
        {{Section::Input, "VHF/UHF", Setting::Dc, kOff, kOn}, AppLocale::it, {"Ingresso VHF/UHF", "DC", "OFF", "ON"}},
        {{Section::Input, "UHF2", Setting::Threshold, text("70dBuV"), text("75dBuV")},
         AppLocale::it,
         {"Ingresso UHF2", "SOGLIA", "70dBuV", "75dBuV"}},
        {{Section::Input, "UHF2", Setting::Dab, kOn, kOff}, AppLocale::fr, {"Entrée UHF2", "DAB", "ON", "OFF"}},
        // An output's control is named in the installer's language.
        {{Section::Output, "OUT", Setting::Attenuation, text("-0dB"), text("-4dB")},
         AppLocale::fr,
         {"Sortie OUT", "ATT", "-0dB", "-4dB"}},
        {{Section::Output, "OUT", Setting::Level, text("105dBuV"), text("100dBuV")},
         AppLocale::it,
         {"Uscita OUT", "LIV", "105dBuV", "100dBuV"}},
        {{Section::Output, "OUT", Setting::Amplification, kOn, kOff},
         AppLocale::en,
         {"Output OUT", "AMP", "ON", "OFF"}},
        {{Section::Output, "OUT", Setting::Slope, text("-0dB"), text("-3dB")},
         AppLocale::fr,
         {"Sortie OUT", "PENTE", "-0dB", "-3dB"}},
        {{Section::Output, "OUT", Setting::VhfAttenuation, text("-0dB"), text("-2dB")},
         AppLocale::en,
         {"Output OUT", "VHF ATT", "-0dB", "-2dB"}},
        {{Section::Filter, "4", Setting::Enable, kOn, kOff}, AppLocale::en, {"Filter 4", "Enable", "ON", "OFF"}},
        {{Section::Filter, "4", Setting::Enable, kOn, kOff}, AppLocale::it, {"Filtro 4", "Abilita", "ON", "OFF"}},
        {{Section::Filter, "3", Setting::FilterInput, text("UHF2"), text("UHF3")},
         AppLocale::fr,
         {"FILTRE 3", "Entrée", "UHF2", "UHF3"}},
        {{Section::Filter, "1", Setting::Channels, text("E08 -> E08"), text("E08 -> E10")},
         AppLocale::it,
         {"Filtro 1", "CH", "E08 -> E08", "E08 -> E10"}},
        {{Section::Filter, "2", Setting::Width, PreviewValue::widthOf({"8MHz", "1"}),
          PreviewValue::widthOf({"24MHz", "3"})},
         AppLocale::en,
         {"Filter 2", "BW", "8MHz (1 Mux)", "24MHz (3 Mux)"}},
        {{Section::Filter, "2", Setting::Width, PreviewValue::widthOf({"8MHz", "1"}), text("--")},
         AppLocale::fr,
         {"FILTRE 2", "BW", "8MHz (1 CANAL)", "--"}},
        {{Section::Filter, "4", Setting::Width, PreviewValue::widthOf({"STANDARD/AUTO", ""}), text("--")},
         AppLocale::it,
         {"Filtro 4", "BW", "STANDARD/AUTO", "--"}},
        {{Section::Filter, "4", Setting::FrequencyShift, text("0KHz"), text("125KHz")},
         AppLocale::en,
         {"Filter 4", "FREQ ADJ", "0KHz", "125KHz"}},
        {{Section::Filter, "4", Setting::FrequencyShift, text("0KHz"), text("125KHz")},
         AppLocale::fr,
         {"FILTRE 4", "AJUST FRÉQ", "0KHz", "125KHz"}},
        {{Section::Filter, "4", Setting::LevelShift, text("0dB"), text("--")},
         AppLocale::it,
         {"Filtro 4", "REG LIV", "0dB", "--"}},
        {{Section::Filter, "4", Setting::LevelShift, text("0dB"), text("--")},
         AppLocale::en,
         {"Filter 4", "LEV ADJ", "0dB", "--"}},
        {{Section::Extras, "", Setting::Plan, text("CCIR"), text("OIRT")},
         AppLocale::en,
         {"Extras", "PLAN", "CCIR", "OIRT"}},
        // The plans the models offer are named in the installer's language.
        {{Section::Extras, "", Setting::Plan, text("Europe (CCIR)"), text("UK")},
         AppLocale::it,
         {"Extras", "PIANO", "Europa (CCIR)", "Regno Unito"}},
        {{Section::Extras, "", Setting::Plan, text("UK"), text("Eastern Europe (OIRT)")},
         AppLocale::fr,
         {"Extras", "PLAN", "Royaume-Uni", "Europe de l'Est (OIRT)"}},
        {{Section::Extras, "", Setting::Plan, text("UK"), text("Eastern Europe (OIRT)")},
         AppLocale::en,
         {"Extras", "PLAN", "UK", "Eastern Europe (OIRT)"}},
        {{Section::Extras, "", Setting::RemoteSupply, text("12V"), text("24V")},
         AppLocale::it,
         {"Extras", "TELEALIM", "12V", "24V"}},
        {{Section::Extras, "", Setting::RemoteSupply, text("12V"), text("24V")},
         AppLocale::en,
         {"Extras", "REMOTE SUPPLY", "12V", "24V"}},
        {{Section::Extras, "", Setting::Threshold, text("80dBuV"), text("85dBuV")},
         AppLocale::fr,
         {"Extras", "SEUIL", "80dBuV", "85dBuV"}},
        {{Section::Extras, "", Setting::FastAgc, kOff, kOn}, AppLocale::it, {"Extras", "AGC VELOCE", "OFF", "ON"}},
        {{Section::Extras, "", Setting::FastAgc, kOff, kOn}, AppLocale::en, {"Extras", "FAST AGC", "OFF", "ON"}},
        {{Section::Extras, "", Setting::Monitor, kOff, kOn}, AppLocale::fr, {"Extras", "MONITEUR", "OFF", "ON"}},
        {{Section::Extras, "", Setting::Monitor, kOff, kOn}, AppLocale::en, {"Extras", "MONITOR", "OFF", "ON"}},
        {{Section::Extras, "", Setting::FilterShape, text("SHARP"), text("SMOOTH")},
         AppLocale::it,
         {"Extras", "FORMA FILTRO", "SHARP", "SMOOTH"}},
        {{Section::Extras, "", Setting::FilterShape, text("SHARP"), text("SMOOTH")},
         AppLocale::fr,
         {"Extras", "LARGEUR DU FILTRE", "SHARP", "SMOOTH"}},
        {{Section::Extras, "", Setting::Lte, text("OFF"), text("5G")}, AppLocale::en, {"Extras", "LTE", "OFF", "5G"}},
    };
    for (const Case& c : cases) {
        // Section and setting do not single out a row, as several share both; the values and the
        // language in the failure message tell which one it is.
        SCOPED_TRACE(c.words.section + " " + c.words.setting);
        // Compares the four texts at once; on a mismatch both sides are printed through PrintTo
        // above.
        EXPECT_EQ(settingChangeWords(c.change, Translations::of(c.locale)), c.words);
    }
}

// Guards the language shared by the whole process. The destructor does the work, so English also
// comes back when a failed ASSERT leaves the test early.
struct RestoreEnglish {
    // Sets English outright and does not bring back an earlier language, so a test that uses this
    // guard must be content to leave English behind.
    ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
};

// The dialog's table speaks the language in force when it opens.
TEST(WritePreviewWords, TheDialogShowsTheRowsInTheLanguageInForce)
{
    // Declared first and so destroyed last, after the parent widget and the preview.
    RestoreEnglish restore;
    WritePreview preview;
    // The order matters: the slope change is row 0 and the enable change row 1 in the checks
    // below. The changes hold no translated words, so one preview serves both languages.
    preview.changes = {{Section::Output, "OUT", Setting::Slope, text("-0dB"), text("-3dB")},
                       {Section::Filter, "4", Setting::Enable, kOn, kOff}};
    // A QWidget can only be made while a QApplication exists, so this test has to run under one.
    QWidget parent;
    // Each list holds a whole table row from left to right: section, setting, before, after.
    const struct {
        AppLocale locale;
        QStringList slope;
        QStringList enable;
    } cases[] = {
        {AppLocale::en,
         {QStringLiteral("Output OUT"), QStringLiteral("SLOPE"), QStringLiteral("-0dB"), QStringLiteral("-3dB")},
         {QStringLiteral("Filter 4"), QStringLiteral("Enable"), QStringLiteral("ON"), QStringLiteral("OFF")}},
        {AppLocale::it,
         {QStringLiteral("Uscita OUT"), QStringLiteral("PENDENZA"), QStringLiteral("-0dB"), QStringLiteral("-3dB")},
         {QStringLiteral("Filtro 4"), QStringLiteral("Abilita"), QStringLiteral("ON"), QStringLiteral("OFF")}},
    };
    for (const auto& c : cases) {
        // Has to come before the dialog is built, because the language is not handed to it. The
        // other way round, the Italian round would build its dialog while English was still in
        // force.
        LocaleSettings::setLocale(c.locale);
        // Built anew in each round to pick up the new language. It lives on the stack although it
        // has a parent: it is destroyed at the end of the round, before the parent, and so takes
        // itself off the parent's list of children and is not deleted twice.
        WritePreviewDialog dialog(&parent, preview, WritePreviewDialog::Purpose::ConfirmWrite);
        EXPECT_EQ(dialog.rowTexts(0), c.slope);
        EXPECT_EQ(dialog.rowTexts(1), c.enable);
    }
}

// Why the list is missing is said in the installer's language; the plain
// English reason stays for the log.
TEST(WritePreviewWords, WhyTheChangesCannotBeListedIsInTheLanguageInForce)
{
    // Needed here as well: the last round leaves French in force, and the ASSERT below can end the
    // test early.
    RestoreEnglish restore;
    const VekDeviceDsp model;
    const cfg_version layout;
    // Images of 40 and 41 bytes with the same fill: the length is the only difference, and it is
    // enough to stop the listing, so the default model and layout serve here.
    const WritePreview preview = previewWrite(ByteImage(40, 1), ByteImage(41, 1), model, layout, nullptr);
    // Ends the test if the changes were listed after all, since the gap and the note have a
    // meaning only when they were not.
    ASSERT_FALSE(preview.listed());
    // The gap tells the reason as a kind, free of any language, which is what a translated note
    // can be chosen by.
    EXPECT_EQ(preview.gap, WritePreview::Gap::LengthsDiffer);
    // Computed once, before the rounds below change the language, and the same preview is then
    // used for all of them.
    EXPECT_EQ(preview.unavailable, "the two configurations differ in length");
    QWidget parent;
    // Each note is a translated heading, a line break and the translated reason. The English
    // reason has the same words as preview.unavailable; the other two show that the dialog does
    // not simply copy that text.
    const struct {
        AppLocale locale;
        QString note;
    } cases[] = {
        {AppLocale::en, QStringLiteral("The changes cannot be listed:\nthe two configurations differ in length")},
        {AppLocale::it,
         QStringLiteral("Le modifiche non possono essere elencate:\nle due configurazioni hanno lunghezze diverse")},
        {AppLocale::fr,
         QStringLiteral(
             "Les modifications ne peuvent pas être listées :\nles deux configurations n'ont pas la même longueur")},
    };
    for (const auto& c : cases) {
        // As in the test above, the language is set before the dialog is built.
        LocaleSettings::setLocale(c.locale);
        WritePreviewDialog dialog(&parent, preview, WritePreviewDialog::Purpose::ConfirmWrite);
        // Compares the heading and the reason as one text, so a note with only one of them
        // translated fails.
        EXPECT_EQ(dialog.note(), c.note);
    }
}

}  // namespace
}  // namespace vek::ui
