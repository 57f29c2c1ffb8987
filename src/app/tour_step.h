#pragma once
// The steps of the screenshot tour. Each step brings the application into
// one state and names the picture taken of it (the window, or a picture the
// step draws itself, such as a report page). Steps register themselves
// from any file of the tour with a static TourStepRegistration and run in
// the order of their number.
//
//   static const TourStepRegistration home{10, "devices-browser", [](TourContext& tour) {
//       tour.home();
//   }};

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace vek::sim {
class SimulatedUsbBus;
}

namespace vek::ui {

class AppRuntime;
class DeviceManagerScreen;
class MainWindow;
class Navigator;

struct TourContext {
    AppRuntime& runtime;
    MainWindow& window;
    Navigator& navigator;
    sim::SimulatedUsbBus& bus;

    // Back to a single catalogue page with nothing open over it.
    void home();
    // Takes the toasts away (they would cover a picture of something else).
    void clearToasts();
    // From home, the device manager of a USB model, with its settings list
    // shown; the window first takes `windowSize` when one is given.
    DeviceManagerScreen* openModel(int model, const QString& name, QSize windowSize = {});
    // The same, then a READ of the unit, with the READ's toast taken away.
    DeviceManagerScreen* openAndRead(int model, const QString& name);
    // Runs the event loop for `ms` milliseconds (animations, worker results).
    static void settle(int ms = 450);
    // Runs the event loop until `done` holds or `ms` milliseconds passed.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000);
};

struct TourStep {
    int order = 0;
    QString name;  // the picture is <name>.png
    std::function<void(TourContext&)> prepare;
    // Draws the picture instead of taking one of the window (null: the window).
    std::function<QImage(TourContext&)> draw;
};

std::vector<TourStep>& tourSteps();

struct TourStepRegistration {
    TourStepRegistration(int order, const char* name, std::function<void(TourContext&)> prepare)
    {
        tourSteps().push_back(TourStep{order, QString::fromLatin1(name), std::move(prepare), {}});
    }
    TourStepRegistration(int order, const char* name, std::function<void(TourContext&)> prepare,
                         std::function<QImage(TourContext&)> draw)
    {
        tourSteps().push_back(TourStep{order, QString::fromLatin1(name), std::move(prepare), std::move(draw)});
    }
};

}  // namespace vek::ui
