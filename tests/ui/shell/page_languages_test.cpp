// No English left on the pages an installer sees, in Italian and in French:
// the catalogue, a USB model's page, the input, output, filter and extras
// editors, the channel chart, the write preview and the shared questions.
// Every text a page shows is read in English, then in Italian and French
// (the running page switched to the language, and the page opened in it),
// and a text that is still its English self, or that still holds an English
// word of the page, is reported with the page and the widget it is on.

#include "app_window_rig.h"
#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
#include "core/log/debug_console.h"
#include "editors/editor_harness.h"
#include "logic/device/write_preview.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/files/report_details_dialog.h"
#include "ui/screens/channel_chart/channel_chart_page.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/device_manager/write_preview_dialog.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/output_dsp_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/widgets/shown_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#undef slots

namespace vek::ui {
namespace {

using testing::AppWindowRig;
using testing::EditorHarness;
using testing::settle;

// The allow-list: words every language writes alike, which a text may hold
// in any language.
const QStringList kAlike = {
    // Units, bands, switches and the technical abbreviations an installer
    // reads as they are.
    "dB", "dBuV", "MHz", "KHz", "kHz", "ON", "OFF", "DAB", "LTE", "FM", "VHF", "UHF", "BIII", "AUX", "USB", "NFC",
    "PIN", "PDF", "OK", "DC", "CH", "SN", "HW", "FW", "BW", "Ctrl",
    // The maker's and the builds' names, the product lines; the names the
    // models' descriptions give their inputs, outputs and filter shapes; the
    // plans' standards.
    "VEK", "DUMMY", "DSP", "MSP", "KOVR", "OUT", "BAND", "STANDARD", "AUTO", "MAN", "CCIR", "OIRT"};

// Words a language writes as English does, as the translation table has
// them in that language.
const std::map<AppLocale, QStringList> kWrittenAsEnglish = {
    {AppLocale::it, {"Info", "Extras", "Mux", "File", "ATTEN", "PSW", "RESET", "MONITOR", "NO"}},
    {AppLocale::fr, {"Info", "Extras", "RESET", "PLAN", "Plan", "Europe", "Site"}},
};

// The language menu names each language in its own words.
const QStringList kLanguageNames = {"English", "Italiano", "Français"};

// The words of a text that tell its language: two letters or more, no digit
// (a token with a digit is a channel, a value or an input's name: "E21",
// "55dBuV", "UHF1"), without the models' names and the words every
// language writes alike.
QStringList languageWords(QString text)
{
    static const QRegularExpression models(QStringLiteral("\\bVX-\\S*"));
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}'’]+"));
    static const QRegularExpression digit(QStringLiteral("\\p{N}"));
    text.remove(models);
    QStringList out;
    for (const QString& word : text.split(separators, Qt::SkipEmptyParts))
        if (word.size() >= 2 && !word.contains(digit) && !kAlike.contains(word))
            out << word;
    return out;
}

// The words the translation table itself uses in `locale`: a word of the
// page's English that the language's own column uses too ("configuration"
// in French) is that language's word as well.
QSet<QString> ownWords(AppLocale locale)
{
    QSet<QString> out;
    const Translations& texts = Translations::of(locale);
    for (const std::string_view key : Translations::keys())
        if (const auto text = texts.lookup(key))
            for (const QString& word : languageWords(QString::fromStdString(*text)))
                out.insert(word.toLower());
    return out;
}

struct Scene {
    QString page;
    QList<ShownText> texts;
};

// Every visible text of the application's windows.
QList<ShownText> shownNow()
{
    settle();
    return shownTextsOfAllWindows();
}

// The pages are walked three times: in English, switching each page to
// Italian and French while it is shown (and back); then opened in Italian,
// and opened in French.
class Sweep {
public:
    enum class Walk { switching, openedInItalian, openedInFrench };

    explicit Sweep(Walk walk) : walk_(walk) {}

    // Reads the page shown now; `retranslates`: a page that follows a switch
    // of language (a dialog keeps the words it opened with).
    void look(const QString& page, bool retranslates = true)
    {
        if (walk_ == Walk::openedInItalian) {
            italian.push_back({page, shownNow()});
            return;
        }
        if (walk_ == Walk::openedInFrench) {
            french.push_back({page, shownNow()});
            return;
        }
        english.push_back({page, shownNow()});
        if (!retranslates)
            return;
        LocaleSettings::setLocale(AppLocale::it);
        italian.push_back({page + QStringLiteral(" (switched)"), shownNow()});
        LocaleSettings::setLocale(AppLocale::fr);
        french.push_back({page + QStringLiteral(" (switched)"), shownNow()});
        LocaleSettings::setLocale(AppLocale::en);
        settle();
    }

    std::vector<Scene> english;
    std::vector<Scene> italian;
    std::vector<Scene> french;

private:
    Walk walk_;
};

// ---- the pages ----

template <typename Tile>
Tile* firstTile(DeviceManagerScreen* screen)
{
    if (!screen || !screen->settingsList())
        return nullptr;
    for (QWidget* widget : screen->settingsList()->tiles())
        if (auto* tile = qobject_cast<Tile*>(widget))
            return tile;
    return nullptr;
}

// The editor a tile opens, read and left with the back arrow.
template <typename Tile>
void lookAtEditorOf(Sweep& sweep, AppWindowRig& rig, DeviceManagerScreen* screen, const QString& page)
{
    Tile* tile = firstTile<Tile>(screen);
    ASSERT_NE(tile, nullptr) << page.toStdString();
    tile->tap();
    settle();
    ASSERT_NE(rig.window->navigator()->current(), screen) << page.toStdString();
    sweep.look(page);
    rig.window->navigator()->pop();
    settle();
}

// The catalogue, the page of "VX-11 USB", the editors its tiles open and its
// channel chart, in the USB build's window.
void walkTheWindow(Sweep& sweep)
{
    AppWindowRig rig(VekUsbDefaults());
    sweep.look(QStringLiteral("catalogue"));
    rig.openDevice("VX-11 USB");
    auto* screen = qobject_cast<DeviceManagerScreen*>(rig.window->navigator()->current());
    ASSERT_NE(screen, nullptr);
    sweep.look(QStringLiteral("device page"));
    lookAtEditorOf<InputDspWidget>(sweep, rig, screen, QStringLiteral("input editor"));
    lookAtEditorOf<OutputDspWidget>(sweep, rig, screen, QStringLiteral("output editor"));
    lookAtEditorOf<SlotDspWidget>(sweep, rig, screen, QStringLiteral("filter editor"));
    lookAtEditorOf<ExtrasDspWidget>(sweep, rig, screen, QStringLiteral("extras editor"));

    if (screen->showChannelChart()) {
        settle();
        // A filter chosen with the keyboard: its description shows under the chart.
        if (auto* widget = rig.window->findChild<ChannelChartWidget*>()) {
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Right);
        }
        sweep.look(QStringLiteral("channel chart"));
        rig.window->navigator()->pop();
        settle();
    } else {
        ADD_FAILURE() << "the channel chart did not open";
    }
}

// The NFC build's catalogue and the page of one of its models (its NFC
// actions open).
void walkTheNfcWindow(Sweep& sweep)
{
    AppWindowRig rig(DummyDefaults());
    sweep.look(QStringLiteral("NFC catalogue"));
    rig.openDevice("VX-40");
    if (auto* open = rig.window->findChild<QAbstractButton*>(QStringLiteral("fabOpen")))
        open->click();
    sweep.look(QStringLiteral("NFC device page"));
}

// An input's tile and editor for each kind of attenuation control the models
// have: an attenuator, a gain, a level and three steps.
void walkTheAttenuationKinds(Sweep& sweep)
{
    using vek::testing::kUhf;
    const struct {
        const char* name;
        InputAttenuation att;
    } kinds[] = {
        {"attenuator", {true, true, InputAttenuationType::ATTEN, 0, 20, 1, 0, 5}},
        {"gain", {true, true, InputAttenuationType::AMPLIF, 0, 15, 1, 5, 5}},
        {"level", {true, true, InputAttenuationType::LEVEL, 0, 15, 1, 80, 5}},
        {"three steps, high", {true, true, InputAttenuationType::VALUES4, 0, 2, 1, 0, 0}},
        {"three steps, mid", {true, true, InputAttenuationType::VALUES4, 0, 2, 1, 0, 1}},
    };
    for (const auto& kind : kinds) {
        EditorHarness h;
        h.device->inputs[kUhf].att = kind.att;
        InputDspWidget tile(h.device->inputs[kUhf], h.context());
        tile.resize(360, 240);
        tile.QWidget::show();
        h.open<InputDetailScreen>(h.device->inputs[kUhf]);
        // Outside the window nothing retranslates a page: opened in each language.
        sweep.look(QStringLiteral("input tile and editor, ") + QString::fromLatin1(kind.name), false);
    }
}

PreviewValue text(const char* value)
{
    return PreviewValue::of(value);
}

// The write preview of a change of every kind of row, before a WRITE and as
// the comparison with the device; and the one of a write that changes nothing.
void walkTheWritePreview(Sweep& sweep)
{
    using Section = PreviewSection;
    using Setting = PreviewSetting;
    WritePreview preview;
    preview.changes = {
        {Section::Input, "UHF1", Setting::Attenuation, text("-0dB"), text("-6dB")},
        {Section::Input, "UHF1", Setting::Level, text("90dBuV"), text("80dBuV")},
        {Section::Input, "UHF2", Setting::Amplification, PreviewValue::stepOf(0), PreviewValue::stepOf(1)},
        {Section::Input, "UHF2", Setting::Dc, PreviewValue::onOff(false), PreviewValue::onOff(true)},
        {Section::Input, "UHF2", Setting::Threshold, text("70dBuV"), text("75dBuV")},
        {Section::Filter, "1", Setting::Enable, PreviewValue::onOff(true), PreviewValue::onOff(false)},
        {Section::Filter, "1", Setting::FilterInput, text("UHF1"), text("UHF2")},
        {Section::Filter, "1", Setting::Channels, text("E21 -> E21"), text("E21 -> E24")},
        {Section::Filter, "2", Setting::Width, PreviewValue::widthOf({"8MHz", "1"}),
         PreviewValue::widthOf({"24MHz", "3"})},
        {Section::Filter, "2", Setting::FrequencyShift, text("0KHz"), text("125KHz")},
        {Section::Filter, "2", Setting::LevelShift, text("0dB"), text("2dB")},
        {Section::Output, "OUT", Setting::Attenuation, text("-0dB"), text("-4dB")},
        {Section::Output, "OUT", Setting::Slope, text("-0dB"), text("-3dB")},
        {Section::Output, "OUT", Setting::VhfAttenuation, text("-0dB"), text("-2dB")},
        {Section::Extras, "", Setting::Plan, text("CCIR"), text("OIRT")},
        {Section::Extras, "", Setting::RemoteSupply, text("12V"), text("24V")},
        {Section::Extras, "", Setting::FastAgc, PreviewValue::onOff(false), PreviewValue::onOff(true)},
        {Section::Extras, "", Setting::Monitor, PreviewValue::onOff(false), PreviewValue::onOff(true)},
        {Section::Extras, "", Setting::FilterShape, text("AUTO"), text("MAN")},
    };
    preview.otherBytes = 2;
    QWidget parent;
    parent.resize(1180, 760);
    parent.show();
    const struct {
        const char* name;
        WritePreview preview;
        WritePreviewDialog::Purpose purpose;
    } cases[] = {
        {"write preview", preview, WritePreviewDialog::Purpose::ConfirmWrite},
        {"comparison with the device", preview, WritePreviewDialog::Purpose::Compare},
        {"write preview, nothing changes", WritePreview{}, WritePreviewDialog::Purpose::ConfirmWrite},
    };
    for (const auto& c : cases) {
        WritePreviewDialog dialog(&parent, c.preview, c.purpose);
        dialog.show();
        sweep.look(QString::fromLatin1(c.name), false);
    }
}

void closeDialogs()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            dialog->reject();
    settle();
}

// The question opened, read and closed (as Escape closes it).
template <typename Answer>
void lookAtQuestion(Sweep& sweep, const QString& page, QCoro::Task<Answer> question)
{
    const bool shown = testing::waitFor([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(top) && top->isVisible())
                return true;
        return false;
    });
    EXPECT_TRUE(shown) << page.toStdString();
    sweep.look(page, false);
    closeDialogs();
    EXPECT_TRUE(testing::waitFor([&] { return question.isReady(); })) << page.toStdString();
}

// The shared questions as the device page asks them, an alert and the
// report details the PDF asks for.
void walkTheQuestions(Sweep& sweep)
{
    QWidget anchor;
    anchor.resize(1180, 760);
    anchor.show();
    const auto prompts = makeWindowPrompts(&anchor);
    const auto words = [](const std::string& text) { return QString::fromStdString(text); };
    lookAtQuestion(sweep, QStringLiteral("yes/no question"),
                   prompts->askYesNo(words(t().resetmask()), words(t().areyousure()), {}));
    lookAtQuestion(sweep, QStringLiteral("PIN entry"), prompts->askPassword(words(t().password_insert())));
    lookAtQuestion(sweep, QStringLiteral("unsaved changes"), prompts->askUnsavedChanges());
    lookAtQuestion(sweep, QStringLiteral("another model connected"),
                   prompts->askGoToConnected(QStringLiteral("VX-11 USB"), QStringLiteral("VX-40")));

    prompts->showAlert(words(t().nomanual()), words(t().close()), {});
    sweep.look(QStringLiteral("alert"), false);
    closeDialogs();

    ReportDetailsDialog details(ReportDetails{}, &anchor);
    details.show();
    sweep.look(QStringLiteral("report details"), false);
}

Sweep walk(Sweep::Walk how)
{
    LocaleSettings::setLocale(how == Sweep::Walk::openedInItalian  ? AppLocale::it
                              : how == Sweep::Walk::openedInFrench ? AppLocale::fr
                                                                   : AppLocale::en);
    Sweep sweep(how);
    walkTheWindow(sweep);
    walkTheNfcWindow(sweep);
    walkTheAttenuationKinds(sweep);
    walkTheWritePreview(sweep);
    walkTheQuestions(sweep);
    LocaleSettings::setLocale(AppLocale::en);
    return sweep;
}

// ---- the check ----

QString pageOf(const QString& scene)
{
    QString page = scene;
    return page.remove(QStringLiteral(" (switched)"));
}

// The texts of `scenes` (Italian or French) still in English: equal to an
// English text of the same page, or holding a word of the page's English
// that the language's own words do not have. One line for each: the page,
// how it came to the language, where, the text and what is English in it.
QStringList englishLeftIn(const std::vector<Scene>& english, const std::vector<Scene>& scenes, AppLocale locale,
                          const char* how)
{
    std::map<QString, QStringList> englishTexts;
    std::map<QString, QSet<QString>> englishWords;
    for (const Scene& scene : english)
        for (const ShownText& shown : scene.texts) {
            englishTexts[scene.page] << shown.text;
            for (const QString& word : languageWords(shown.text))
                englishWords[scene.page].insert(word.toLower());
        }
    const QSet<QString> own = ownWords(locale);
    const QString language = QString::fromLatin1(languageTag(locale).data());
    QStringList found;
    for (const Scene& scene : scenes) {
        const QString page = pageOf(scene.page);
        if (!englishTexts.contains(page)) {
            found << QStringLiteral("%1 [%2]: no English reading of this page").arg(scene.page, language);
            continue;
        }
        for (const ShownText& shown : scene.texts) {
            QStringList words = languageWords(shown.text);
            words.removeIf([&](const QString& word) { return kWrittenAsEnglish.at(locale).contains(word); });
            if (words.isEmpty() || kLanguageNames.contains(shown.text))
                continue;
            QString english;
            if (englishTexts[page].contains(shown.text))
                english = QStringLiteral("the English text");
            else
                for (const QString& word : words)
                    if (englishWords[page].contains(word.toLower()) && !own.contains(word.toLower())) {
                        english = QStringLiteral("the English word \"%1\"").arg(word);
                        break;
                    }
            if (!english.isEmpty())
                found << QStringLiteral("%1 [%2, %3] %4: \"%5\" is %6")
                             .arg(scene.page, language, QString::fromLatin1(how), shown.place, shown.text, english);
        }
    }
    found.removeDuplicates();
    return found;
}

struct RestoreEnglish {
    ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
};

TEST(PageLanguages, NoEnglishIsLeftOnAnyPageInItalianOrFrench)
{
    const RestoreEnglish restore;
    const LogCapture quiet;
    const Sweep switching = walk(Sweep::Walk::switching);
    const Sweep italian = walk(Sweep::Walk::openedInItalian);
    const Sweep french = walk(Sweep::Walk::openedInFrench);

    // Every page was reached and shows texts, in each walk alike.
    ASSERT_GE(switching.english.size(), 14u);
    EXPECT_EQ(italian.italian.size(), switching.english.size());
    EXPECT_EQ(french.french.size(), switching.english.size());
    for (const Scene& scene : switching.english)
        EXPECT_GE(scene.texts.size(), 2) << scene.page.toStdString();

    QStringList found;
    found << englishLeftIn(switching.english, switching.italian, AppLocale::it, "switched");
    found << englishLeftIn(switching.english, italian.italian, AppLocale::it, "opened");
    found << englishLeftIn(switching.english, switching.french, AppLocale::fr, "switched");
    found << englishLeftIn(switching.english, french.french, AppLocale::fr, "opened");
    EXPECT_TRUE(found.isEmpty()) << "English left on a page:\n" << found.join(QLatin1Char('\n')).toStdString();
}

// The check itself finds English: a page whose Italian kept one English
// text and one English word is reported for both, and a text made only of
// values, units and names is not.
TEST(PageLanguages, TheCheckReportsAnEnglishTextAndAnEnglishWord)
{
    const std::vector<Scene> english = {{QStringLiteral("page"),
                                         {{QStringLiteral("QLabel"), QStringLiteral("Restore defaults")},
                                          {QStringLiteral("QLabel"), QStringLiteral("ATTEN: -5dB")},
                                          {QStringLiteral("QLabel"), QStringLiteral("HIGH")},
                                          {QStringLiteral("QLabel"), QStringLiteral("VX-11 USB 55dBuV E21 ON")}}}};
    const std::vector<Scene> italian = {
        {QStringLiteral("page"),
         {{QStringLiteral("QLabel \"a\""), QStringLiteral("Restore defaults")},
          {QStringLiteral("QLabel \"b\""), QStringLiteral("Livello: HIGH")},
          {QStringLiteral("QLabel \"c\""), QStringLiteral("Ripristina")},
          {QStringLiteral("QLabel \"d\""), QStringLiteral("VX-11 USB 55dBuV E21 ON")}}}};
    const QStringList found = englishLeftIn(english, italian, AppLocale::it, "opened");
    EXPECT_EQ(found, (QStringList{
                         "page [it, opened] QLabel \"a\": \"Restore defaults\" is the English text",
                         "page [it, opened] QLabel \"b\": \"Livello: HIGH\" is the English word \"HIGH\"",
                     }));
}

}  // namespace
}  // namespace vek::ui
