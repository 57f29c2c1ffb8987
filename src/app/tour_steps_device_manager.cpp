// The tour's pictures of the device manager: a model as the catalogue opens
// it, the same model after READ with the outcome toast, an exchange in
// progress, and the filters further down the list.

#include "tour_step.h"

#include "device_manager/device_manager_bloc.h"
#include "flavor/custom_defaults.h"
#include "screens/device_manager/device_manager_screen.h"
#include "screens/device_manager/usb_progress_panel.h"
#include "settings/device_dsp_manager.h"
#include "shell/main_window.h"
#include "shell/navigator.h"
#include "sim/simulated_usb_bus.h"

#include <QScrollArea>
#include <QScrollBar>

#include <chrono>

namespace vek::ui {
namespace {

constexpr int kModel = 101;

DeviceManagerScreen* openDeviceManager(TourContext& tour)
{
    tour.home();
    RouteArgs args;
    args.title = QStringLiteral("VX-11 USB");
    args.customValues = &FlavorDefaults();
    args.device = std::make_shared<VekDevice>("VX-11 USB", kModel, VekDeviceType::DSPUSB);
    auto* screen = qobject_cast<DeviceManagerScreen*>(tour.navigator.pushNamed(QStringLiteral("device_manager"), args));
    if (screen)
        TourContext::waitUntil([screen] { return screen->settingsList() != nullptr; });
    TourContext::settle(300);
    return screen;
}

void setLatency(TourContext& tour, std::chrono::milliseconds latency)
{
    if (auto amplifier = tour.bus.amplifier(kModel)) {
        sim::AmplifierFaults faults;
        faults.latency = latency;
        amplifier->setFaults(faults);
    }
}

const TourStepRegistration loaded{50, "device-manager", [](TourContext& tour) { openDeviceManager(tour); }};

const TourStepRegistration afterRead{
    51, "device-manager-read", [](TourContext& tour) {
        DeviceManagerScreen* screen = openDeviceManager(tour);
        if (!screen)
            return;
        QCoro::Task<void> reading = screen->read();
        Q_UNUSED(reading);
        TourContext::waitUntil([screen] { return !screen->usbFlows().running() && !screen->bloc().isBusy(); });
        TourContext::settle(300);
    }};

const TourStepRegistration progress{
    52, "device-manager-progress", [](TourContext& tour) {
        DeviceManagerScreen* screen = openDeviceManager(tour);
        if (!screen)
            return;
        setLatency(tour, std::chrono::milliseconds(60));
        QCoro::Task<void> writing = screen->write();
        Q_UNUSED(writing);
        TourContext::waitUntil([screen] { return screen->progressPanel()->stepText().contains(QLatin1String("/10")); });
        TourContext::settle(150);
    }};

const TourStepRegistration filters{53, "device-manager-filters", [](TourContext& tour) {
                                       setLatency(tour, std::chrono::milliseconds(0));
                                       DeviceManagerScreen* screen = openDeviceManager(tour);
                                       if (!screen || !screen->settingsList())
                                           return;
                                       QScrollBar* bar = screen->settingsList()->scrollArea()->verticalScrollBar();
                                       bar->setValue(bar->maximum());
                                       TourContext::settle(200);
                                   }};

}  // namespace
}  // namespace vek::ui
