// The factory tool in one language: each screen, dialog and message of
// vekfactory is made in English, Italian and French in the same states, and
// no English text of a state (a whole text, or two words or more of one)
// shows in the Italian or French rendering of that state.

#include "../ui_test_support.h"
#include "factory_unit_rig.h"

#include "core/i18n/locale_settings.h"
#include "ui/factory/dsp_factory_test_screen.h"
#include "ui/factory/extra_values_screen.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_window.h"
#include "ui/factory/production_panel.h"
#include "ui/factory/special_value_row.h"
#include "ui/factory/startup_notice.h"
#include "ui/widgets/shown_texts.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vek;
using namespace vek::ui;
using vek::ui::testing::FactoryUnitRig;
using vek::ui::testing::shortTimings;

namespace {

// Words every language writes alike: the unit's names of its values, the
// releases, units and technical tokens, the testers', customers' and
// products' names, and the button every language calls OK.
const QStringList kSharedWords = {
    "PIN",      "USB",      "NFC",     "DSP",      "HW",    "FW",      "GBL_PSW", "USR_PSW",  "PREATT",
    "PWM",      "INTERST",  "BI",      "LEGACY",   "MAX",   "UBs",     "AGC",     "TEMP",     "ms",
    "OK",       "XXX",      "VEK",     "BERTOLDI", "LANZA", "ARDUINI", "CORSINI", "EMILIANI", "FANTONI",
    "RIGHETTI", "GUERRINI", "MAZZONI", "ALTAIR",   "NORDA", "SIRIO",   "TERRA",   "POLARIS",  "vekfactory"};
// Whole texts that are names: the program's window title.
const QStringList kNames = {"VEK Factory"};
// The production floor's Italian words that the English rendering keeps:
// the Italian one shows them as they are.
const QStringList kItalianInEnglish = {"COLLAUDATORE:",
                                       "BANCO:",
                                       "CLIENTE:",
                                       "PRODOTTO:",
                                       "SERIALE :",
                                       "INVIA SERIE&BC",
                                       "AVVICINATI",
                                       "LEGGI TEMPERATURA",
                                       "NON MODIFICABILE DA QUI!",
                                       "COLLAUDO",
                                       "Valore da inviare (max"};

// The words of a text that tell its language: two letters or more, no
// digit, not one of the shared words.
QStringList languageWords(QString text)
{
    // The codes of the lists ("[BF]") and the products' names ("VX-PRG/N").
    static const QRegularExpression codes(QStringLiteral("\\[[^\\]]*\\]|\\bVX-\\S*"));
    text.remove(codes);
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}_'’-]+"));
    static const QRegularExpression letters(QStringLiteral("\\p{L}.*\\p{L}"));
    static const QRegularExpression digit(QStringLiteral("\\p{N}"));
    QStringList out;
    for (const QString& word : text.split(separators, Qt::SkipEmptyParts))
        if (word.contains(letters) && !word.contains(digit) && !kSharedWords.contains(word))
            out << word;
    return out;
}

bool technical(const QString& text)
{
    return kNames.contains(text) || languageWords(text).isEmpty();
}

// The pieces of a text between its punctuation that hold two words or more.
QStringList fragments(const QString& text)
{
    static const QRegularExpression punctuation(QStringLiteral("[.:;,!?()\\[\\]\\n]"));
    QStringList out;
    for (const QString& piece : text.split(punctuation, Qt::SkipEmptyParts))
        if (languageWords(piece).size() >= 2)
            out << piece.trimmed();
    return out;
}

struct Scene {
    std::string name;
    QList<ShownText> texts;
};

// The English texts of `english` found in `other` (the same states in
// another language), each with its state and place.
QStringList englishLeftIn(const std::vector<Scene>& english, const std::vector<Scene>& other, AppLocale locale)
{
    QStringList found;
    for (std::size_t i = 0; i < english.size() && i < other.size(); ++i) {
        QStringList whole;
        QStringList pieces;
        for (const ShownText& shown : english[i].texts) {
            if (technical(shown.text))
                continue;
            const bool italian = std::any_of(kItalianInEnglish.begin(), kItalianInEnglish.end(),
                                             [&](const QString& kept) { return shown.text.startsWith(kept); });
            if (italian && locale == AppLocale::it)
                continue;
            whole << shown.text;
            pieces << fragments(shown.text);
        }
        for (const ShownText& shown : other[i].texts) {
            if (technical(shown.text))
                continue;
            QString english;
            if (whole.contains(shown.text, Qt::CaseInsensitive))
                english = shown.text;
            for (const QString& piece : pieces)
                if (english.isEmpty() && shown.text.contains(piece, Qt::CaseInsensitive))
                    english = piece;
            if (!english.isEmpty())
                found << QStringLiteral("%1 [%2] %3: \"%4\" (English \"%5\")")
                             .arg(QString::fromStdString(other[i].name), QLatin1String(languageTag(locale).data()),
                                  shown.place, shown.text, english);
        }
    }
    return found;
}

QMessageBox* openMessageBox()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

// The language in force for one test, English again after it.
class InLanguage {
public:
    explicit InLanguage(AppLocale locale) { LocaleSettings::setLocale(locale); }
    ~InLanguage() { LocaleSettings::setLocale(AppLocale::en); }
};

// Every screen of the window in one language, each brought into the states
// an operator meets (waiting, cancelled, programmed, held back, refused,
// answered), with the dialogs open at the time, and the start-up notices.
std::vector<Scene> factoryScenes(AppLocale locale)
{
    const InLanguage language(locale);
    FactoryUnitRig rig;
    rig.sender.keepProductionLog(rig.data.path(), layoutLookupOf(std::make_shared<NfcModelCatalogue>(
                                                      vek::ui::testing::sourceAssets(), rig.flavor)));
    SpecialValueSender factoryTest(rig.service, rig.flavor.customerId, shortTimings());
    FactoryWindowParts parts;
    parts.programmer = &rig.programmer;
    parts.extraValues = &rig.sender;
    parts.factoryTest = &factoryTest;
    parts.rule = rig.rule;
    parts.flavor = &rig.flavor;
    parts.simulation = true;
    FactoryWindow window(parts);
    window.resize(1100, 780);
    window.show();
    auto& prompts = static_cast<QtFactoryPrompts&>(window.prompts());

    std::vector<Scene> scenes;
    const auto look = [&scenes](std::string name) {
        vek::ui::testing::settle();
        scenes.push_back({std::move(name), shownTextsOfAllWindows()});
    };
    const auto idle = [&] {
        return vek::ui::testing::waitFor(
            [&] { return !rig.programmer.busy() && !rig.sender.busy() && !factoryTest.busy(); });
    };
    ProductionPanel* panel = window.productionPanel();
    look("production");

    panel->sendButton()->click();
    look("production, waiting for a unit");
    if (prompts.dialog())
        prompts.dialog()->reject();
    idle();
    look("production, cancelled");

    rig.present();
    panel->sendButton()->click();
    idle();
    look("production, unit programmed");

    panel->sendButton()->click();
    vek::ui::testing::waitFor([] { return openMessageBox() != nullptr; });
    look("production, re-program question");
    if (QMessageBox* box = openMessageBox())
        box->escapeButton()->click();
    idle();
    look("production, unit held back");

    panel->factoryTestButton()->click();
    idle();
    look("production, factory test");

    // A fresh unit that takes the serial and never answers.
    rig.readers->takeAway();
    rig.device = sim::makeVirtualNfcAmplifier(*vek::ui::testing::sourceAssets(), rig.flavor, 40,
                                              sim::VirtualAmplifierIdentity{0});
    sim::NfcDeviceFaults silent;
    silent.noAnswer = true;
    rig.device->setFaults(silent);
    rig.present();
    panel->sendButton()->click();
    idle();
    look("production, no answer");
    rig.device->setFaults({});

    window.showRoute(QStringLiteral("dsp-collaudo-extravalues"));
    ExtraValuesScreen* values = window.extraValuesScreen();
    look("extra values");
    rig.device->setTemperature(35, 41);
    values->row(SpecialValue::Temperature)->readButton()->click();
    idle();
    look("extra values, temperature read");
    SpecialValueRowWidget* barcode = values->row(SpecialValue::Barcode);
    barcode->input()->setText(QStringLiteral("BF100"));
    barcode->sendButton()->click();
    look("extra values, barcode refused");
    rig.readers->takeAway();
    values->row(SpecialValue::PreAttenuator)->sendButton()->click();
    look("extra values, waiting for a unit");
    if (prompts.dialog())
        prompts.dialog()->reject();
    idle();
    look("extra values, cancelled");
    rig.present();
    values->row(SpecialValue::Upgrade)->sendButton()->click();
    idle();
    look("extra values, upgrade");

    window.showRoute(QStringLiteral("dsp-collaudo"));
    look("DSP factory test");
    window.dspFactoryTestScreen()->enableButton()->click();
    idle();
    look("DSP factory test, enabled");

    window.showRoute(QStringLiteral("collaudo-graphics"));
    look("NFC dialogs");

    // The start-up notices: a production log that cannot be written (its
    // folder lies under a file), no reader, a fatal one.
    QFile blocker(rig.data.filePath(QStringLiteral("a-file")));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    ProductionProgrammer blocked(ProductionSetup{rig.service,
                                                 rig.flavor.customerId,
                                                 rig.rule,
                                                 rig.data.filePath(QStringLiteral("a-file/log")),
                                                 shortTimings(),
                                                 {}});
    const QString problem = blocked.logProblem() ? QString::fromStdString(blocked.logProblem()->in(t())) : QString();
    for (const StartupNotice& notice :
         {StartupNotice{problem, productionLogAdvice(), false}, StartupNotice{QString(), readerAdvice(), false},
          StartupNotice{QString::fromStdString(Phrase(&Translations::fac_key_not_set).in(t())),
                        QString::fromStdString(Phrase(&Translations::fac_key_advice).in(t())), true}}) {
        QMessageBox* box = notice.box(&window);
        box->show();
        look(notice.fatal ? "start-up, cannot start" : "start-up, nothing sent yet");
        box->close();
        vek::ui::testing::settle();
    }
    return scenes;
}

TEST(FactoryLanguage, NoScreenOfTheFactoryToolKeepsEnglishInItalianOrFrench)
{
    const std::vector<Scene> english = factoryScenes(AppLocale::en);
    ASSERT_EQ(english.size(), 20u);
    for (const Scene& scene : english)
        EXPECT_FALSE(scene.texts.isEmpty()) << scene.name;
    for (const AppLocale locale : {AppLocale::it, AppLocale::fr}) {
        SCOPED_TRACE(std::string(languageTag(locale)));
        const std::vector<Scene> other = factoryScenes(locale);
        ASSERT_EQ(other.size(), english.size());
        for (std::size_t i = 0; i < english.size(); ++i)
            EXPECT_EQ(other[i].name, english[i].name);
        const QStringList found = englishLeftIn(english, other, locale);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// The states reached are the ones named: the English rendering shows what
// each state is known by.
TEST(FactoryLanguage, TheStatesLookedAtAreTheOnesNamed)
{
    const std::vector<Scene> english = factoryScenes(AppLocale::en);
    const auto shows = [&english](const std::string& scene, const QString& words) {
        for (const Scene& s : english)
            if (s.name == scene)
                for (const ShownText& shown : s.texts)
                    if (shown.text.contains(words))
                        return true;
        return false;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"production, waiting for a unit", "AVVICINATI"},
        {"production, cancelled", "Cancelled: nothing was sent. The counter stays at 00001."},
        {"production, unit programmed", "Unit programmed: serial 00001, barcode "},
        {"production, re-program question", "RE-PROGRAM THIS UNIT"},
        {"production, unit held back", "Not programmed: the unit already carries serial 00001, given on "},
        {"production, factory test", "Factory test enabled on the unit."},
        {"production, no answer", "Not programmed: the unit did not answer within 400 ms. The counter stays at 00002."},
        {"extra values, temperature read", "TEMP: the unit answered [MAX: 41°C][NOW: 35°C]."},
        {"extra values, barcode refused", "BARCODE: a barcode has 19 characters, \"BF100\" has 5"},
        {"extra values, waiting for a unit", "Writing setting"},
        {"extra values, cancelled", "PREATT: cancelled."},
        {"extra values, upgrade", "UPGRADE: the unit confirmed. Upgrade steps confirmed: 2 of 2."},
        {"DSP factory test, enabled", "Factory test enabled: the unit confirmed."},
        {"NFC dialogs", "STAY CLOSER"},
        {"start-up, nothing sent yet", "cannot be written: the folder cannot be created"},
        {"start-up, cannot start", "vekfactory cannot start"},
    };
    for (const auto& [scene, words] : cases)
        EXPECT_TRUE(shows(scene, QString::fromUtf8(words))) << scene << ": " << words;
}

// The comparison itself: English left whole, or inside a sentence of the
// other language, is found; shared names and the Italian the English
// rendering keeps are not.
TEST(FactoryLanguage, EnglishLeftWholeOrInsideASentenceIsFound)
{
    const auto scene = [](std::initializer_list<const char*> texts) {
        Scene out{"panel", {}};
        for (const char* text : texts)
            out.texts.push_back({QStringLiteral("QLabel"), QString::fromUtf8(text)});
        return std::vector<Scene>{out};
    };
    const auto english =
        scene({"Send to device", "Not programmed: the unit did not answer. The counter stays at 00042.", "[B] BERTOLDI",
               "GBL_PSW: ***", "INVIA SERIE&BC", "VEK Factory"});
    const auto french = scene({"SEND TO DEVICE", "Non programmée : the unit did not answer. Le compteur reste à 00042.",
                               "[B] BERTOLDI", "GBL_PSW: ***", "INVIA SERIE&BC", "VEK Factory"});
    const QStringList inFrench = englishLeftIn(english, french, AppLocale::fr);
    ASSERT_EQ(inFrench.size(), 3) << inFrench.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(inFrench[0].contains(QStringLiteral("SEND TO DEVICE")));
    EXPECT_TRUE(inFrench[1].contains(QStringLiteral("(English \"the unit did not answer\")")))
        << inFrench[1].toStdString();
    EXPECT_TRUE(inFrench[2].contains(QStringLiteral("INVIA SERIE&BC")));

    const auto italian = scene({"Invia al dispositivo", "Non programmata: l'unità non ha risposto.", "[B] BERTOLDI",
                                "GBL_PSW: ***", "INVIA SERIE&BC", "VEK Factory"});
    EXPECT_TRUE(englishLeftIn(english, italian, AppLocale::it).isEmpty());
}

}  // namespace
