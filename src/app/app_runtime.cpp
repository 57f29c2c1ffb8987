#include "app/app_runtime.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/models/image_identity.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "logic/bloc/custom_bloc_observer.h"
#include "logic/bloc/worker_task.h"
#include "logic/device/unit_locks.h"
#include "platform/dvb/dvb_plan_sources.h"
#include "platform/nfc/pcsc_lite_system.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/simulated_usb_faults.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "ui/shell/app_routes.h"
#include "ui/shell/app_settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/qt_resource_asset_store.h"
#include "ui/shell/route_generator.h"
#include "ui/shell/theme.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>
#include "core/usb/usb_utils.h"
#include "logic/usb/usb_exchange_runner.h"
#include "logic/usb/usb_presence.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "platform/usb/libusb_transport.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <map>

namespace vek::ui {

namespace {
constexpr const char* kLogTag = "main VEK USB";
}

AppRuntime::AppRuntime(const AppOptions& options)
{
    services_.assets = std::make_shared<QtResourceAssetStore>();
    services_.flavor = options.flavor ? options.flavor : &VekUsbDefaults();
    services_.simulation = options.simulate;
    services_.planSources = std::make_shared<const DvbPlanSources>();
    services_.settings =
        options.settingsFile.isEmpty() ? AppSettings::forUser() : std::make_shared<AppSettings>(options.settingsFile);
    // The language the user chose last time, over the system's.
    if (const std::optional<AppLocale> language = services_.settings->language())
        LocaleSettings::setLocale(*language);
    if (!options.simulate && (!options.simImage.isEmpty() || !options.simFault.isEmpty()))
        throw std::invalid_argument("--sim-image and --sim-fault need --simulate");
    if (options.simulate) {
        bus_ = std::make_shared<sim::SimulatedUsbBus>();
        transport_ = bus_;
        plugVirtualAmplifiers(options);
    } else {
        transport_ = std::make_shared<LibusbTransport>();
        services_.unitLocks = std::make_shared<const UnitLocks>(UnitLocks::defaultFolder());
    }
    services_.usb = std::make_shared<VekUsb>(transport_);
    makeNfcService(options.simulate);
    services_.exchanges = std::make_shared<UsbExchangeRunner>(*services_.usb);
    routes_ = std::make_unique<RouteGenerator>(services_);
    registerAppRoutes(*routes_);
}

AppRuntime::~AppRuntime()
{
    // Pages go before the services they use.
    window_.reset();
    storeSimulatedImage();
}

int AppRuntime::modelOfImage(const ByteImage& image) const
{
    try {
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(*services_.assets);
        const auto catalogue =
            VekDeviceCategoryList::getFromJsonAsset(*services_.assets, services_.flavor->assetDevicesList);
        for (const auto& category : catalogue.categories)
            for (const auto& model : category.devices) {
                if (!model)
                    continue;
                const auto description = VekDevice::getFromJsonAsset(
                    *services_.assets, VekDevice::descriptionPath(model->deviceId), *services_.flavor);
                if (description &&
                    !imageMismatch(image, layouts.getVersionFromName(description->cfgversion), model->deviceId))
                    return model->deviceId;
            }
    } catch (const std::exception& e) {
        logError(std::string("simulation: the catalogue cannot be read: ") + e.what(), kLogTag);
    }
    return 0;
}

void AppRuntime::plugVirtualAmplifiers(const AppOptions& options)
{
    const CustomDefaults& flavor = *services_.flavor;
    std::optional<ByteImage> startImage;
    if (!options.simImage.isEmpty()) {
        QFile file(options.simImage);
        if (!file.open(QIODevice::ReadOnly))
            throw std::invalid_argument("--sim-image " + options.simImage.toStdString() + ": " +
                                        file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        startImage = ByteImage(bytes.begin(), bytes.end());
        simImageModel_ = modelOfImage(*startImage);
        if (simImageModel_ == 0)
            throw std::invalid_argument("--sim-image " + options.simImage.toStdString() +
                                        ": no configuration image of a model of the catalogue");
        simImagePath_ = options.simImage;
    }
    std::optional<sim::UsbFaultKind> fault;
    if (!options.simFault.isEmpty()) {
        fault = sim::usbFaultNamed(options.simFault.toStdString());
        if (!fault)
            throw std::invalid_argument("unknown --sim-fault " + options.simFault.toStdString() + " (" +
                                        sim::usbFaultNameList() + ")");
    }
    for (auto& amplifier : sim::makeVirtualAmplifiersForCatalogue(*services_.assets, flavor)) {
        const bool chosen = amplifier->productId() == simImageModel_;
        if (chosen && startImage) {
            amplifier = sim::makeVirtualAmplifier(simImageModel_, *startImage);
            logInfo("simulation: virtual amplifier " + std::to_string(simImageModel_) + " starts from " +
                        simImagePath_.toStdString(),
                    kLogTag);
        }
        bus_->plug(amplifier);
        if (fault && (chosen || !startImage))
            sim::applyUsbFault(*bus_, *amplifier, *fault);
        logInfo("simulation: virtual amplifier " + std::to_string(amplifier->productId()) + " plugged in", kLogTag);
    }
}

void AppRuntime::storeSimulatedImage() const
{
    if (simImagePath_.isEmpty() || !bus_)
        return;
    const auto amplifier = bus_->amplifier(simImageModel_);
    if (!amplifier || amplifier->imagesStored() == 0)
        return;
    const UsbBytes image = amplifier->image();
    QSaveFile file(simImagePath_);
    // A unit's image holds its PINs: the file is its owner's.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size())) !=
            static_cast<qint64>(image.size()) ||
        !file.commit())
        logError("simulation: the image cannot be stored in " + simImagePath_.toStdString() + ": " +
                     file.errorString().toStdString(),
                 kLogTag);
}

void AppRuntime::makeNfcService(bool simulate)
{
    std::shared_ptr<PcscTagService> service;
    if (!simulate) {
        service = std::make_shared<PcscTagService>(std::make_shared<PcscLiteSystem>());
        service->setReaderHolding(readerHoldingOf(services_.unitLocks));
    } else {
        service = std::make_shared<PcscTagService>(makeSimulatedNfcReaders());
        // The simulated amplifiers answer at once: no pause before their
        // answer is read, and a short wait for it.
        services_.nfcTimings.answerTimeout = std::chrono::milliseconds(3000);
        services_.nfcTimings.configurationAckDelay = std::chrono::milliseconds(0);
        services_.nfcTimings.answerPollInterval = std::chrono::milliseconds(50);
    }
    // The reader the user chose last time, if it is there; else the first.
    if (services_.settings)
        service->setPreferredReader(services_.settings->nfcReader().toStdString());
    services_.chooseNfcReader = [service, settings = services_.settings](const std::string& reader) {
        service->setPreferredReader(reader);
        if (settings)
            settings->setNfcReader(QString::fromStdString(reader));
    };
    services_.nfc = service;
}

std::shared_ptr<sim::SimulatedNfcReaders> AppRuntime::makeSimulatedNfcReaders()
{
    // One simulated reader per virtual NFC amplifier (and the relay
    // programmer), named after the model on it: choosing a reader puts that
    // model under the application's NFC.
    nfcReaders_ = std::make_shared<sim::SimulatedNfcReaders>();
    nfcAmplifiers_ = sim::makeVirtualNfcAmplifiersForCatalogue(*services_.assets, *services_.flavor);
    std::map<int, std::string> names;
    try {
        const auto catalogue =
            VekDeviceCategoryList::getFromJsonAsset(*services_.assets, services_.flavor->assetDevicesList);
        for (const auto& category : catalogue.categories)
            for (const auto& model : category.devices)
                if (model)
                    names[model->deviceId] = model->name;
    } catch (const std::exception& e) {
        logError(std::string("simulation: the catalogue cannot be read: ") + e.what(), kLogTag);
    }
    if (nfcAmplifiers_.empty())
        return nfcReaders_;
    nfcReaders_->unplugReader(sim::SimulatedNfcReaders::kDefaultReader);
    int index = 0;
    for (const auto& amplifier : nfcAmplifiers_) {
        if (amplifier->isRelayProgrammer()) {
            // The relay programmer serves the first amplifier that has NFC of its own.
            for (const auto& served : nfcAmplifiers_)
                if (!served->isRelayProgrammer()) {
                    amplifier->actAsRelayProgrammer(served->modelId());
                    break;
                }
        }
        const auto name = names.find(amplifier->modelId());
        char number[12];  // room for any int
        std::snprintf(number, sizeof number, "%02d", index++);
        const std::string reader = std::string("VEK Simulated NFC Reader ") + number + " 00 (" +
                                   (name != names.end() ? name->second : std::to_string(amplifier->modelId())) + ")";
        nfcReaders_->plugReader(reader);
        nfcReaders_->present(sim::makeTagFor(amplifier), reader);
        logInfo("simulation: the NFC tag of model " + std::to_string(amplifier->modelId()) + " is on " + reader,
                kLogTag);
    }
    return nfcReaders_;
}

QCoro::Task<void> AppRuntime::initializeUsb()
{
    std::shared_ptr<VekUsb> usb = services_.usb;
    QCoro::Task<bool> initializing = runOnWorker([usb]() { return usb->VekUsbInitialize(); });
    bool ready = false;
    try {
        ready = co_await initializing;
    } catch (const std::exception& e) {
        logError(std::string("USB initialisation failed: ") + e.what(), kLogTag);
    }
    // Without a first listing of the bus nothing is followed (the marks stay
    // "not attached"); otherwise plugging and unplugging redraw the screens.
    if (ready && services_.usb->attachedUsbDevices()) {
        services_.presence = std::make_shared<UsbPresence>(*services_.usb);
        services_.presence->start();
    }
}

MainWindow* AppRuntime::showWindow()
{
    BlocObserver::install(std::make_shared<CustomBlocObserver>());
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        Theme(*services_.flavor).apply(*app);
    window_ = std::make_unique<MainWindow>(services_, *routes_);
    const QByteArray geometry = services_.settings ? services_.settings->windowGeometry() : QByteArray();
    if (!geometry.isEmpty())
        window_->restoreGeometry(geometry);
    RouteArgs home;
    home.title = QStringLiteral("Home");
    home.customValues = services_.flavor;
    window_->navigator()->pushNamed(QStringLiteral("devices_browser"), home);
    window_->show();
    return window_.get();
}

}  // namespace vek::ui
