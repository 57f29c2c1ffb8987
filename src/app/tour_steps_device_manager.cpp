// The tour's pictures of the device manager: a model as the catalogue opens
// it, the same model after READ (its PIN typed) with the outcome toast, an
// exchange in progress on an unprotected model, and the filters further down
// the list.

#include "app/tour_step.h"

#include "core/flavor/custom_defaults.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "platform/sim/simulated_usb_bus.h"
#include "ui/screens/device_manager/device_manager_screen.h"
#include "ui/screens/device_manager/usb_progress_panel.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <chrono>

namespace vek::ui {
namespace {

constexpr int kModel = 101;  // protected by the simulation's PIN, 123
constexpr int kOpenModel = 1010;

DeviceManagerScreen* openDeviceManager(TourContext& tour, int model = kModel)
{
    return tour.openModel(model, model == kModel ? QStringLiteral("VX-11 USB") : QStringLiteral("VX-11 USB/N"));
}

void setLatency(TourContext& tour, int model, std::chrono::milliseconds latency)
{
    if (auto amplifier = tour.bus.amplifier(model)) {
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
        // The PIN, typed digit by digit as an installer does.
        if (TourContext::waitUntil([] { return QApplication::activeModalWidget() != nullptr; })) {
            for (const char digit : {'1', '2', '3'}) {
                if (QWidget* focused = QApplication::focusWidget())
                    QTest::keyClick(focused, digit);
                TourContext::settle(50);
            }
        }
        TourContext::waitUntil([screen] { return !screen->deviceOperations().running() && !screen->bloc().isBusy(); });
        TourContext::settle(300);
    }};

const TourStepRegistration progress{
    52, "device-manager-progress", [](TourContext& tour) {
        DeviceManagerScreen* screen = openDeviceManager(tour, kOpenModel);
        if (!screen)
            return;
        setLatency(tour, kOpenModel, std::chrono::milliseconds(60));
        QCoro::Task<void> reading = screen->read();
        Q_UNUSED(reading);
        TourContext::waitUntil([screen] { return screen->progressPanel()->stepText().contains(QLatin1String("/10")); });
        TourContext::settle(150);
    }};

const TourStepRegistration filters{53, "device-manager-filters", [](TourContext& tour) {
                                       setLatency(tour, kOpenModel, std::chrono::milliseconds(0));
                                       DeviceManagerScreen* screen = openDeviceManager(tour);
                                       if (!screen || !screen->settingsList())
                                           return;
                                       QScrollBar* bar = screen->settingsList()->scrollArea()->verticalScrollBar();
                                       bar->setValue(bar->maximum());
                                       TourContext::settle(200);
                                   }};

}  // namespace
}  // namespace vek::ui
