#pragma once
// What the factory screens' tests work on: a simulated reader, a virtual
// NFC amplifier of model 40 fresh from the line (no serial yet), the
// production programmer with its log in a folder of its own and the two
// special-value senders, all with short answer times.

#include "../ui_test_support.h"

#include "core/flavor/custom_defaults.h"
#include "logic/factory/production_programmer.h"
#include "logic/factory/special_value_sender.h"
#include "logic/factory/unit_serial_reading.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace vek::ui::testing {

inline ExchangeTimings shortTimings()
{
    ExchangeTimings timings;
    timings.answerTimeout = std::chrono::milliseconds(400);
    timings.pollInterval = std::chrono::milliseconds(10);
    return timings;
}

// Lets the event loop run for `ms`.
inline void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct FactoryUnitRig {
    CustomDefaults flavor = DummyDefaults();
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    // A unit at the end of the line: no serial yet.
    std::shared_ptr<sim::NfcAmplifierDevice> device =
        sim::makeVirtualNfcAmplifier(*sourceAssets(), flavor, 40, sim::VirtualAmplifierIdentity{0});
    QTemporaryDir data;
    std::shared_ptr<const GlobalPasswordRule> rule = std::make_shared<StandardGlobalPasswordRule>();
    ProductionProgrammer programmer{
        ProductionSetup{service, flavor.customerId, rule, data.path(), shortTimings(),
                        layoutLookupOf(std::make_shared<NfcModelCatalogue>(sourceAssets(), flavor))}};
    SpecialValueSender sender{service, flavor.customerId, shortTimings()};

    ~FactoryUnitRig() { readers->takeAway(); }
    void present() { readers->present(sim::makeTagFor(device)); }
};

}  // namespace vek::ui::testing
