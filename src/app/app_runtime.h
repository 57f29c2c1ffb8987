#pragma once
// Everything the running application is made of: the assets, the USB access
// (libusb, or a simulated bus with virtual amplifiers), the route table and
// the main window. The program's entry point and the screenshot tour build
// it the same way.

#include "core/layouts/cfg_versions.h"
#include "ui/shell/app_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace vek {
class UsbTransport;
namespace sim {
class NfcAmplifierDevice;
class SimulatedNfcReaders;
class SimulatedUsbBus;
}  // namespace sim
}  // namespace vek

namespace vek::ui {

class MainWindow;
class RouteGenerator;

struct AppOptions {
    bool simulate = false;
    // With `simulate`: the virtual amplifier of the image's own model starts
    // from this image (the file of a unit's configuration), and what a write
    // leaves on it is stored back when the application closes.
    QString simImage;
    // With `simulate`: the USB virtual amplifiers misbehave so (a
    // sim::usbFaultNamed name): the one of simImage, or every one.
    QString simFault;
    // Where the window's geometry, the language and the last folders are
    // remembered: the user's settings when empty, else this file (the
    // screenshot tour keeps the user's settings out of its pictures).
    QString settingsFile;
    // The flavor the program runs as; it lives for the whole run.
    const CustomDefaults* flavor = &VekUsbDefaults();
};

class AppRuntime {
public:
    explicit AppRuntime(const AppOptions& options);
    ~AppRuntime();

    // Starts the USB library and lists the bus on a worker thread; the
    // window stays responsive meanwhile. Failures are logged; the
    // application starts in any case.
    QCoro::Task<void> initializeUsb();

    // Installs the state-machine observer and the theme, builds the window
    // with the catalogue as its only page, gives it the size it had last
    // time, and shows it.
    MainWindow* showWindow();

    AppServices& services() { return services_; }
    RouteGenerator& routes() { return *routes_; }
    MainWindow* window() const { return window_.get(); }
    // The simulated bus, or null when running on libusb.
    sim::SimulatedUsbBus* simulatedBus() const { return bus_.get(); }
    // The simulated NFC reader and the virtual NFC amplifiers whose tags can
    // be put on it; null and empty when running on PC/SC.
    sim::SimulatedNfcReaders* simulatedNfcReaders() const { return nfcReaders_.get(); }
    const std::vector<std::shared_ptr<sim::NfcAmplifierDevice>>& virtualNfcAmplifiers() const { return nfcAmplifiers_; }

private:
    // Throws std::invalid_argument with the reason for a simImage or simFault
    // that cannot be used.
    void plugVirtualAmplifiers(const AppOptions& options);
    // The model of the catalogue whose image `image` is (model and layout
    // bytes), 0 when none.
    int modelOfImage(const ByteImage& image) const;
    void storeSimulatedImage() const;
    void makeNfcService(bool simulate);
    std::shared_ptr<sim::SimulatedNfcReaders> makeSimulatedNfcReaders();

    AppServices services_;
    std::shared_ptr<sim::SimulatedUsbBus> bus_;
    std::shared_ptr<UsbTransport> transport_;
    std::shared_ptr<sim::SimulatedNfcReaders> nfcReaders_;
    std::vector<std::shared_ptr<sim::NfcAmplifierDevice>> nfcAmplifiers_;
    QString simImagePath_;
    int simImageModel_ = 0;
    std::unique_ptr<RouteGenerator> routes_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace vek::ui
