#pragma once
// The application's window as an installer starts it: the catalogue of a
// build (USB or NFC) over the simulated bus, with model 101 ("VX-11 USB")
// plugged in, and a model's page opened from its card.

#include "core/usb/usb_utils.h"
#include "logic/usb/usb_exchange_runner.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "ui/screens/devices_browser/device_card.h"
#include "ui/screens/devices_browser/devices_browser_screen.h"
#include "ui/shell/app_routes.h"
#include "ui/shell/app_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/route_generator.h"
#include "ui_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vek::ui::testing {

struct AppWindowRig {
    explicit AppWindowRig(const CustomDefaults& flavor)
    {
        services.assets = sourceAssets();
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
        EXPECT_TRUE(browser && waitFor([&] { return browser->isLoaded(); }));
        settle();
    }
    ~AppWindowRig() { window.reset(); }

    // Opens the page of the model called `name` from its card, with the
    // keyboard.
    void openDevice(const std::string& name)
    {
        for (DeviceCard* card : browser->cards())
            if (card->device()->name == name) {
                card->setFocus();
                QTest::keyClick(card, Qt::Key_Return);
            }
        EXPECT_TRUE(waitFor([&] { return window->navigator()->current() != browser; }));
        settle();
        QTest::qWait(300);
    }

    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    AppServices services;
    RouteGenerator routes{services};
    std::unique_ptr<MainWindow> window;
    DevicesBrowserScreen* browser = nullptr;
};

}  // namespace vek::ui::testing
