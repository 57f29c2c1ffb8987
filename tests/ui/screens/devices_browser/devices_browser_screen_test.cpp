// The catalogue screen: tabs, cards and marks, following the bus, and
// opening a model.

#include "ui/screens/devices_browser/devices_browser_screen.h"
#include "core/log_lines.h"
#include "core/usb/usb_utils.h"
#include "logic/devices_browser/devices_browser_bloc.h"
#include "logic/usb/usb_presence.h"
#include "platform/sim/amplifier_device.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/shell/navigator.h"
#include "ui/shell/route_generator.h"
#include "ui/shell/text_scale.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

namespace vek::ui {
namespace {

std::shared_ptr<sim::AmplifierDevice> amplifier(int productId)
{
    return std::make_shared<sim::AmplifierDevice>(productId, UsbBytes(sim::AmplifierDevice::kImageSize, 0));
}

// The catalogue screen of a flavor, on a simulated bus with model 101, in a
// navigation stack.
struct BrowserRig {
    explicit BrowserRig(const char* catalogue = "ui/catalogue_tabs.json")
    {
        flavor.assetDevicesList = catalogue;
        services.assets = testing::fixtureAssets();
        services.flavor = &flavor;
        bus->plug(amplifier(101));
        services.usb = std::make_shared<VekUsb>(bus);
    }
    ~BrowserRig()
    {
        navigator.reset();
        if (services.presence)
            services.presence->stop();
    }
    BrowserRig(const BrowserRig&) = delete;
    BrowserRig& operator=(const BrowserRig&) = delete;

    void followBus()
    {
        ASSERT_TRUE(services.usb->VekUsbInitialize());
        services.presence = std::make_shared<UsbPresence>(*services.usb);
        services.presence->start();
    }

    DevicesBrowserScreen* openBrowser()
    {
        auto* page = navigator->pushNamed("devices_browser", RouteArgs{"Home", &flavor});
        auto* browser = dynamic_cast<DevicesBrowserScreen*>(page);
        EXPECT_TRUE(testing::waitFor([&] { return browser->isLoaded(); }));
        return browser;
    }

    std::map<std::string, DeviceCard::Mark> marks(const DevicesBrowserScreen* browser) const
    {
        std::map<std::string, DeviceCard::Mark> out;
        for (const DeviceCard* card : browser->cards())
            out[card->device()->name] = card->mark();
        return out;
    }

    CustomDefaults flavor = VekUsbDefaults();
    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    AppServices services;
    RouteGenerator routes{services};
    QStackedWidget stack;
    std::unique_ptr<Navigator> navigator = std::make_unique<Navigator>(
        &stack, [this](const QString& name, const RouteArgs& args) { return routes.generateRoute(name, args); });
};

class DevicesBrowserTest : public ::testing::Test, public BrowserRig {
protected:
    explicit DevicesBrowserTest(const char* catalogue = "ui/catalogue_tabs.json") : BrowserRig(catalogue) {}
};

TEST_F(DevicesBrowserTest, OneTabPerCategoryExceptNoNfcWithMarksForUsbModels)
{
    followBus();
    DevicesBrowserScreen* browser = openBrowser();

    QStringList tabs;
    for (int i = 0; i < browser->tabs()->count(); ++i)
        tabs << browser->tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"USB", "NFC", "RELAY"}));
    EXPECT_EQ(browser->title(), "Home");

    using Mark = DeviceCard::Mark;
    const std::map<std::string, Mark> expected{
        {"VX-11 USB", Mark::Attached},
        {"VX-12 USB", Mark::Detached},
        {"VX-7 NFC", Mark::None},
        // A USB model outside a "USB" category is never registered.
        {"VX-USB-LOOSE", Mark::Detached},
        {"KOVR-02", Mark::None},
    };
    EXPECT_EQ(marks(browser), expected);
    EXPECT_GT(systemTextScale(browser), 0.0);

    std::vector<std::string> registered;
    for (const VekDeviceUsb& record : services.usb->vekDeviceUsbList())
        registered.push_back(record.name);
    EXPECT_EQ(registered, (std::vector<std::string>{"VX-11 USB", "VX-12 USB"}));
}

TEST_F(DevicesBrowserTest, MarksFollowPluggingAndUnpluggingWithoutUserAction)
{
    followBus();
    DevicesBrowserScreen* browser = openBrowser();
    using Mark = DeviceCard::Mark;
    ASSERT_EQ(marks(browser)["VX-12 USB"], Mark::Detached);

    bus->plug(amplifier(102));
    ASSERT_TRUE(testing::waitFor([&] { return marks(browser)["VX-12 USB"] == Mark::Attached; }));

    bus->unplug(101);
    ASSERT_TRUE(testing::waitFor([&] { return marks(browser)["VX-11 USB"] == Mark::Detached; }));
    EXPECT_EQ(marks(browser)["VX-12 USB"], Mark::Attached);
}

TEST_F(DevicesBrowserTest, TouchingAModelOpensItsDeviceManagerOnceAboveTheBrowser)
{
    int opens = 0;
    RouteArgs opened;
    routes.registerRoute("device_manager", [&](const RouteArgs& args, AppServices&) -> Page* {
        ++opens;
        opened = args;
        return new Page;
    });
    DevicesBrowserScreen* browser = openBrowser();
    QPointer<DevicesBrowserScreen> alive = browser;
    DeviceCard* card = browser->cards().at(1);
    ASSERT_EQ(card->device()->name, "VX-12 USB");

    emit card->activated(card->device());
    EXPECT_EQ(navigator->depth(), 2);
    ASSERT_NE(opened.device, nullptr);
    EXPECT_EQ(opened.device->deviceId, 102);
    EXPECT_EQ(opened.customValues, &flavor);

    // A second click (a double click, a key held) opens no second page.
    emit card->activated(card->device());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(navigator->depth(), 2);

    // Back leads to the catalogue, still there.
    navigator->pop();
    testing::settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(navigator->current(), browser);
}

TEST_F(DevicesBrowserTest, AModelWithNothingToConfigureOverUsbOpensItsCataloguePage)
{
    QString route;
    const auto record = [&route](const QString& name) {
        return [&route, name](const RouteArgs&, AppServices&) -> Page* {
            route = name;
            return new Page;
        };
    };
    routes.registerRoute("device_manager", record("device_manager"));
    routes.registerRoute("model_info", record("model_info"));
    DevicesBrowserScreen* browser = openBrowser();
    DeviceCard* card = browser->cards().at(0);

    emit card->activated(std::make_shared<VekDevice>("VX-F40", 1010, VekDeviceType::Filter));
    EXPECT_EQ(route, "model_info");
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(DevicesBrowserTest, WithoutUsbAccessNoModelIsAttached)
{
    // USB initialisation never ran: no snapshot, nothing followed.
    DevicesBrowserScreen* browser = openBrowser();
    EXPECT_EQ(marks(browser)["VX-11 USB"], DeviceCard::Mark::Detached);
}

class TwoUsbCategories : public DevicesBrowserTest {
protected:
    TwoUsbCategories() : DevicesBrowserTest("ui/catalogue_two_usb.json") {}
};

TEST_F(TwoUsbCategories, RegistryHoldsTheLastUsbCategory)
{
    followBus();
    DevicesBrowserScreen* browser = openBrowser();
    EXPECT_EQ(browser->tabs()->count(), 2);
    std::vector<int> pids;
    for (const VekDeviceUsb& record : services.usb->vekDeviceUsbList())
        pids.push_back(record.pid);
    EXPECT_EQ(pids, (std::vector<int>{102, 103}));
    // The first category's model still shows where it is.
    EXPECT_EQ(marks(browser)["VX-11 USB"], DeviceCard::Mark::Attached);
}

class BrokenCatalogue : public DevicesBrowserTest {
protected:
    BrokenCatalogue() : DevicesBrowserTest("ui/catalogue_truncated.json") {}
};

TEST_F(BrokenCatalogue, KeepsShowingLoading)
{
    auto* browser =
        dynamic_cast<DevicesBrowserScreen*>(navigator->pushNamed("devices_browser", RouteArgs{"Home", &flavor}));
    ASSERT_TRUE(testing::waitFor([&] { return !browser->bloc().isBusy(); }));
    EXPECT_FALSE(browser->isLoaded());
    const auto* loading = browser->findChild<QLabel*>("loadingText");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisibleTo(browser));
}

// Opens the catalogue following the bus.
void openFollowingTheBus()
{
    BrowserRig rig;
    rig.followBus();
    rig.openBrowser();
}

TEST(DevicesBrowserScreenLogLines, TabsCardsAndTouchesAreTold)
{
    vek::testing::expectLogLines({
        {"a category with its own tab", openFollowingTheBus, "[devices_browser] _genTabItem -> Add RELAY category",
         "[devices_browser] _genTabItem -> Add KOVR (NO NFC) category"},
        {"a card in its category", openFollowingTheBus,
         "[devices_browser] _genTabViewItem -> Add VX-7 NFC device in NFC category"},
        // The offscreen screen has the reference 96 dots per inch.
        {"the text scale", openFollowingTheBus, "[devices_browser] User Text scale is: 1.0"},
        {"a model touched",
         [] {
             BrowserRig rig;
             rig.routes.registerRoute("device_manager", [](const RouteArgs&, AppServices&) { return new Page; });
             DevicesBrowserScreen* browser = rig.openBrowser();
             DeviceCard* card = browser->cards().at(1);
             emit card->activated(card->device());
         },
         "[devices_browser] _genTabViewItem -> Touched a device -> go to device_manager with VX-12 USB"},
        {"opened without USB access", [] { BrowserRig().openBrowser(); },
         "[devices_browser] ERRORE initState: USB access is not available"},
        {"a catalogue that cannot be read",
         [] {
             BrowserRig rig("ui/catalogue_truncated.json");
             auto* browser = dynamic_cast<DevicesBrowserScreen*>(
                 rig.navigator->pushNamed("devices_browser", RouteArgs{"Home", &rig.flavor}));
             ASSERT_TRUE(testing::waitFor([&] { return !browser->bloc().isBusy(); }));
         },
         // The reason ends with the JSON parser's own words.
         "[bloc_devices_browser] The device catalogue <ui/catalogue_truncated.json> could not be read: invalid JSON in "
         "ui/catalogue_truncated.json: [json.exception.parse_error.101] parse error at line 2, column 1: syntax error "
         "while parsing object - unexpected end of input; expected '}'"},
    });
}

}  // namespace
}  // namespace vek::ui
