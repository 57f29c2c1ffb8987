#include "factory/factory_runtime.h"

#include "core/log/debug_console.h"
#include "logic/device/unit_locks.h"
#include "logic/factory/factory_settings.h"
#include "logic/factory/keyed_global_password_rule.h"
#include "logic/factory/unit_serial_reading.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_lite_system.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "ui/shell/qt_resource_asset_store.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace vek::factory {
namespace {

constexpr const char* kTag = "vekfactory";

// The simulated amplifiers answer at once; a real unit gets more time.
ExchangeTimings timingsFor(bool simulate)
{
    ExchangeTimings timings;
    if (simulate)
        timings.answerTimeout = std::chrono::milliseconds(1500);
    return timings;
}

FactorySetupError cannotSimulate(int model, const std::exception& why)
{
    return FactorySetupError(
        Phrase(&Translations::fac_sim_model, {Phrase::plain(std::to_string(model)), Phrase::plain(why.what())}));
}

}  // namespace

FactoryRuntime::FactoryRuntime(const FactoryOptions& options)
    : flavor_(DummyDefaults()), assets_(std::make_shared<ui::QtResourceAssetStore>())
{
    if (options.simulate) {
        simulate(options);
    } else {
        if (!options.simImage.isEmpty() || !options.simFault.isEmpty())
            throw FactorySetupError(Phrase(&Translations::fac_sim_needs_simulate));
        auto pcsc = std::make_shared<PcscTagService>(std::make_shared<PcscLiteSystem>());
        // vekusb and vekcfg are told this program holds the reader.
        pcsc->setReaderHolding(readerHoldingOf(std::make_shared<const UnitLocks>(UnitLocks::defaultFolder())));
        service_ = pcsc;
    }

    QSettings settings;
    PasswordRuleChoice choice = PasswordRuleChoice::load(settings);
    if (!options.passwordRule.isEmpty())
        choice.rule = options.passwordRule;
    if (!options.passwordKeyFile.isEmpty())
        choice.keyFile = options.passwordKeyFile;
    const Phrase keyAdvice(&Translations::fac_key_advice);
    try {
        rule_ = choice.makeRule();
    } catch (const PasswordKeyError& e) {
        throw FactorySetupError(e.reason(), keyAdvice);
    } catch (const std::invalid_argument&) {
        throw FactorySetupError(Phrase(&Translations::fac_rule_unknown, {Phrase::plain(choice.rule.toStdString())}),
                                keyAdvice);
    }
    logInfo("global password rule: " + rule_->name(), kTag);

    ProductionSetup setup;
    setup.service = service_;
    setup.customerId = flavor_.customerId;
    setup.rule = rule_;
    setup.logFolder = options.dataFolder.isEmpty() ? ProductionLog::defaultFolder() : options.dataFolder;
    setup.timings = timingsFor(options.simulate);
    setup.layoutOf = layoutLookupOf(std::make_shared<const NfcModelCatalogue>(assets_, flavor_));
    try {
        programmer_ = std::make_unique<ProductionProgrammer>(setup);
    } catch (const ProductionLogError& e) {
        throw FactorySetupError(e.reason(), Phrase(&Translations::fac_log_unreadable_advice));
    }
    extraValues_ = std::make_unique<SpecialValueSender>(service_, flavor_.customerId, setup.timings);
    // SERIAL and BARCODE of the extra values keep the production log.
    extraValues_->keepProductionLog(setup.logFolder, setup.layoutOf);
    factoryTest_ = std::make_unique<SpecialValueSender>(service_, flavor_.customerId, setup.timings);
    if (device_) {
        QObject::connect(programmer_.get(), &ProductionProgrammer::finished, programmer_.get(),
                         [this](const ProductionResult&) { saveSimulatedImage(); });
        for (SpecialValueSender* sender : {extraValues_.get(), factoryTest_.get()})
            QObject::connect(sender, &SpecialValueSender::finished, sender,
                             [this](const SpecialValueResult&) { saveSimulatedImage(); });
    }
}

FactoryRuntime::~FactoryRuntime()
{
    if (readers_)
        readers_->takeAway();
}

void FactoryRuntime::simulate(const FactoryOptions& options)
{
    const NfcModel model = [&] {
        try {
            return NfcModelCatalogue(assets_, flavor_).load(options.simModel);
        } catch (const NfcModelError& e) {
            throw cannotSimulate(options.simModel, e);
        }
    }();
    simImage_ = options.simImage;
    try {
        if (!simImage_.isEmpty() && QFile::exists(simImage_)) {
            QFile file(simImage_);
            if (!file.open(QIODevice::ReadOnly))
                throw FactorySetupError(
                    Phrase(&Translations::fac_sim_image_unreadable,
                           {Phrase::plain(simImage_.toStdString()), Phrase::plain(file.errorString().toStdString())}));
            const QByteArray bytes = file.readAll();
            if (static_cast<std::size_t>(bytes.size()) != model.target.layout.imageSize())
                throw FactorySetupError(
                    Phrase(&Translations::fac_sim_image_size,
                           {Phrase::plain(simImage_.toStdString()), Phrase::plain(std::to_string(bytes.size())),
                            Phrase::plain(std::to_string(options.simModel)),
                            Phrase::plain(std::to_string(model.target.layout.imageSize()))}));
            device_ = std::make_shared<sim::NfcAmplifierDevice>(options.simModel, NfcBytes(bytes.begin(), bytes.end()),
                                                                flavor_.customerId);
            device_->setIdentityPlaces(sim::identityPlacesOf(model.target.layout));
        } else {
            // A unit at the end of the line: it carries no serial yet.
            sim::VirtualAmplifierIdentity fresh;
            fresh.serial = 0;
            device_ = sim::makeVirtualNfcAmplifier(*assets_, flavor_, options.simModel, fresh);
        }
    } catch (const FactorySetupError&) {
        throw;
    } catch (const std::exception& e) {
        throw cannotSimulate(options.simModel, e);
    }
    savedImage_ = device_->image();
    sim::NfcDeviceFaults deviceFaults;
    sim::NfcTagFaults tagFaults;
    if (options.simFault == QLatin1String("no-answer"))
        deviceFaults.noAnswer = true;
    else if (options.simFault == QLatin1String("refuse"))
        deviceFaults.refuseRequests = true;
    else if (options.simFault == QLatin1String("removed"))
        tagFaults.removedAtCommand = 3;
    else if (!options.simFault.isEmpty())
        throw FactorySetupError(
            Phrase(&Translations::fac_sim_fault_unknown, {Phrase::plain(options.simFault.toStdString())}));
    device_->setFaults(deviceFaults);
    auto tag = sim::makeTagFor(device_);
    tag->setFaults(tagFaults);
    readers_ = std::make_shared<sim::SimulatedNfcReaders>();
    readers_->present(tag);
    service_ = std::make_shared<PcscTagService>(readers_);
    logInfo("simulation: the NFC tag of model " + std::to_string(options.simModel) + " is on the reader", kTag);
}

void FactoryRuntime::saveSimulatedImage()
{
    if (!device_ || simImage_.isEmpty())
        return;
    const NfcBytes image = device_->image();
    if (image == savedImage_ && QFile::exists(simImage_))
        return;
    QSaveFile file(simImage_);
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logError("cannot write --sim-image " + simImage_.toStdString() + ": " + file.errorString().toStdString(), kTag);
        return;
    }
    savedImage_ = image;
}

}  // namespace vek::factory
