// Every control of the window that takes the keyboard tells a screen
// reader what it is: an accessible name in the window's language, or the
// text it shows. Walked on the catalogue and on a device page, in English
// and in Italian.

#include "core/i18n/locale_settings.h"
#include "core/usb/usb_utils.h"
#include "logic/devices_browser/devices_browser_bloc.h"
#include "logic/usb/usb_exchange_runner.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/screens/devices_browser/devices_browser_screen.h"
#include "ui/shell/app_bar.h"
#include "ui/shell/app_routes.h"
#include "ui/shell/app_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/route_generator.h"
#include "ui_test_support.h"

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

struct AppWindowRig {
    explicit AppWindowRig(const CustomDefaults& flavor)
    {
        services.assets = testing::sourceAssets();
        services.flavor = &flavor;
        bus->plug(sim::makeVirtualAmplifier(*services.assets, flavor, 101, {}));
        services.usb = std::make_shared<VekUsb>(bus);
        services.usb->VekUsbInitialize();
        services.exchanges = std::make_shared<UsbExchangeRunner>(*services.usb);
        services.nfc = std::make_shared<PcscTagService>(std::make_shared<sim::SimulatedNfcReaders>());
        registerAppRoutes(routes);
        window = std::make_unique<MainWindow>(services, routes);
        window->resize(1180, 760);
        window->navigator()->pushNamed(QStringLiteral("devices_browser"), RouteArgs{"Home", &flavor});
        window->show();
        browser = dynamic_cast<DevicesBrowserScreen*>(window->navigator()->current());
        EXPECT_TRUE(browser && testing::waitFor([&] { return browser->isLoaded(); }));
        testing::settle();
    }
    ~AppWindowRig() { window.reset(); }

    void openDevice(const std::string& name)
    {
        for (DeviceCard* card : browser->cards())
            if (card->device()->name == name) {
                card->setFocus();
                QTest::keyClick(card, Qt::Key_Return);
            }
        EXPECT_TRUE(testing::waitFor([&] { return window->navigator()->current() != browser; }));
        testing::settle();
        QTest::qWait(300);
    }

    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    AppServices services;
    RouteGenerator routes{services};
    std::unique_ptr<MainWindow> window;
    DevicesBrowserScreen* browser = nullptr;
};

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
