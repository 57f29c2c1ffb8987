#pragma once
// The factory operations against a simulated NFC amplifier on a simulated
// reader, with the production log in a folder of the test's own.

#include "../logic_test_support.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "logic/factory/special_command_exchange.h"
#include "logic/factory/unit_serial_reading.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <memory>

namespace vek::testing {

// Runs the event loop for a while (to give a stale session every chance to act).
inline void spinFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

inline ExchangeTimings factoryTestTimings()
{
    ExchangeTimings timings;
    // Long enough for a loaded machine; a unit that does not answer is
    // waited for this long.
    timings.answerTimeout = std::chrono::milliseconds(400);
    timings.pollInterval = std::chrono::milliseconds(10);
    return timings;
}

struct FactoryRig {
    static constexpr int kModel = 40;

    std::shared_ptr<const AssetStore> assets =
        std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
    CustomDefaults flavor = DummyDefaults();
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    // A unit at the end of the line: no serial yet (its other bytes as a
    // real unit's).
    std::shared_ptr<sim::NfcAmplifierDevice> device = sim::makeVirtualNfcAmplifier(*assets, flavor, kModel, fresh());
    std::shared_ptr<sim::EmulatedNfcTag> tag = sim::makeTagFor(device);
    QTemporaryDir dataDir;

    ~FactoryRig() { readers->takeAway(); }

    static sim::VirtualAmplifierIdentity fresh()
    {
        sim::VirtualAmplifierIdentity identity;
        identity.serial = 0;
        return identity;
    }
    // The layouts of the shipped models, as the factory tool looks them up.
    ModelLayoutLookup layouts() const { return layoutLookupOf(std::make_shared<NfcModelCatalogue>(assets, flavor)); }

    void present() { readers->present(tag); }
    // Another unit off the line takes the place of the one on the reader.
    void presentAnotherUnit()
    {
        device = sim::makeVirtualNfcAmplifier(*assets, flavor, kModel, fresh());
        tag = sim::makeTagFor(device);
        readers->present(tag);
    }

    // How many reader commands reading the unit's serial takes (the look
    // before anything is written), counted on a unit of its own.
    static int commandsToReadTheSerial()
    {
        FactoryRig rig;
        rig.present();
        std::atomic<int> commands{-1};
        rig.service->startSession(
            [&](const NfcTag&) {
                readUnitSerial([&](std::size_t count) { return rig.service->readNfcRaw(count); }, rig.layouts());
                commands = rig.tag->commandsAnswered();
                rig.service->stopSession();
            },
            std::nullopt, [](const NfcError&) {});
        runEventLoopUntil([&] { return commands >= 0; });
        return commands;
    }

    cfg_version layout() const
    {
        const auto description = VekDevice::getFromJsonAsset(*assets, VekDevice::descriptionPath(kModel), flavor);
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(*assets);
        return layouts.getVersionFromName(description->cfgversion);
    }
    ByteImage image() const
    {
        const auto bytes = device->image();
        return ByteImage(bytes.begin(), bytes.end());
    }
    std::string barcodeInImage() const
    {
        const cfg_version l = layout();
        const ByteImage img = image();
        std::string text;
        for (int i = 0; i < l.barcode->nbytes && img[l.barcode->start + i] != 0; ++i)
            text += static_cast<char>(img[l.barcode->start + i]);
        return text;
    }
};

}  // namespace vek::testing
