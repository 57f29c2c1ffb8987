// Every control of the window that takes the keyboard tells a screen
// reader what it is: an accessible name in the window's language, or the
// text it shows. Walked on the catalogue and on a device page, in English
// and in Italian.

#include "app_window_rig.h"
#include "core/i18n/locale_settings.h"
#include "logic/devices_browser/devices_browser_bloc.h"
#include "ui/shell/app_bar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

using testing::AppWindowRig;

struct Control {
    QString where;
    QString name;
};

QString where(const QWidget* widget, const QWidget* top)
{
    QStringList path;
    for (const QWidget* up = widget; up && up != top; up = up->parentWidget())
        path.prepend(QString::fromLatin1(up->metaObject()->className()) +
                     (up->objectName().isEmpty() ? QString() : QLatin1Char('#') + up->objectName()));
    return path.join(QLatin1Char('/'));
}

// The text a control shows, which a screen reader reads when it has no
// accessible name of its own.
QString shownText(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        text = combo->currentText();
    else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
        text = tabs->tabText(tabs->currentIndex());
    return text.remove(QLatin1Char('&')).trimmed();
}

// Every control that takes the focus (the keyboard's or a click's) and is
// shown, in the window's order, with the name a screen reader gives it.
std::vector<Control> controls(const QWidget& top)
{
    std::vector<Control> out;
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&top))
            continue;
        const QString name = widget->accessibleName().isEmpty() ? shownText(widget) : widget->accessibleName();
        out.push_back({where(widget, &top), name});
    }
    return out;
}

// Whether a name is made of words (which a language says its own way), not
// only of models' names, numbers and tokens every language writes alike.
bool inWords(QString name)
{
    static const QRegularExpression models(QStringLiteral("\\bVX-\\S*"));
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    static const QStringList tokens = {"USB", "NFC", "PDF", "PIN", "PSW",  "DSP",  "MSP",
                                       "DAB", "LTE", "VHF", "UHF", "KOVR", "RELAY"};
    name.remove(models);
    for (auto it = word.globalMatch(name); it.hasNext();)
        if (!tokens.contains(it.next().captured()))
            return true;
    return false;
}

// What the window's controls are called on the catalogue and on the page
// of `model`, in `locale`.
struct PageControls {
    std::vector<Control> catalogue;
    std::vector<Control> devicePage;
};

PageControls pageControls(const CustomDefaults& flavor, const std::string& model, AppLocale locale)
{
    LocaleSettings::setLocale(locale);
    AppWindowRig rig(flavor);
    PageControls out;
    out.catalogue = controls(*rig.window);
    rig.openDevice(model);
    out.devicePage = controls(*rig.window);
    return out;
}

// The tiles' names that Italian writes as English does, as the
// translation table's Italian has them.
const QStringList kItalianAsEnglish = {"Info", "Extras"};

void expectNamedInBothLanguages(const std::vector<Control>& english, const std::vector<Control>& italian)
{
    ASSERT_EQ(english.size(), italian.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english[i].where.toStdString());
        ASSERT_EQ(english[i].where, italian[i].where);
        EXPECT_FALSE(english[i].name.isEmpty());
        EXPECT_FALSE(italian[i].name.isEmpty());
        if (inWords(english[i].name) && !kItalianAsEnglish.contains(english[i].name)) {
            EXPECT_NE(italian[i].name, english[i].name);
        }
    }
}

struct RestoreEnglish {
    ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
};

// The USB build (bottom bar with READ and WRITE) and the NFC build (the
// floating NFC button), each on its catalogue and on a model's page.
TEST(AccessibleNames, EveryControlOfTheCatalogueAndOfADevicePageIsNamedInTheLanguage)
{
    const RestoreEnglish restore;
    const std::pair<const CustomDefaults*, const char*> builds[] = {{&VekUsbDefaults(), "VX-11 USB"},
                                                                    {&DummyDefaults(), "VX-40"}};
    for (const auto& [flavor, model] : builds) {
        SCOPED_TRACE(model);
        const PageControls english = pageControls(*flavor, model, AppLocale::en);
        const PageControls italian = pageControls(*flavor, model, AppLocale::it);
        // The pages were reached: the catalogue's cards, the device's tiles.
        EXPECT_GE(english.catalogue.size(), 5u);
        EXPECT_GE(english.devicePage.size(), 10u);
        expectNamedInBothLanguages(english.catalogue, italian.catalogue);
        expectNamedInBothLanguages(english.devicePage, italian.devicePage);
    }
}

// The names a screen reader says for the icon buttons, in English and
// Italian, and that a switch of language renews them on the page shown.
TEST(AccessibleNames, IconButtonsAreNamedAndRenamedOnALanguageSwitch)
{
    const RestoreEnglish restore;
    LocaleSettings::setLocale(AppLocale::en);
    AppWindowRig rig(DummyDefaults());
    rig.openDevice("VX-40");
    const auto named = [&rig](const char* objectName) {
        const auto* widget = rig.window->findChild<QWidget*>(QString::fromLatin1(objectName));
        return widget ? widget->accessibleName() : QStringLiteral("(missing)");
    };
    struct Case {
        const char* objectName;
        const char* english;
        const char* italian;
    };
    const Case cases[] = {
        {"fabOpen", "NFC actions", "Azioni NFC"},
        {"fabClose", "Close the NFC actions", "Chiudi le azioni NFC"},
        {"channelChartButton", "Channel chart", "Mappa dei canali"},
        {"manualButton", "Manual", "Manuale"},
        {"passwordButton", "Change PIN", "Cambia PIN"},
        {"resetButton", "Restore defaults", "Ripristina i valori predefiniti"},
        {"settingsList", "Settings of the device", "Impostazioni del dispositivo"},
        {"slotTile", "Filter 1", "Filtro 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(named(c.objectName), QString::fromUtf8(c.english)) << c.objectName;
    LocaleSettings::setLocale(AppLocale::it);
    testing::settle();
    for (const Case& c : cases)
        EXPECT_EQ(named(c.objectName), QString::fromUtf8(c.italian)) << c.objectName;
    const auto* back = rig.window->appBar()->findChildren<QToolButton*>().value(0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("Indietro"));
}

}  // namespace
}  // namespace vek::ui
