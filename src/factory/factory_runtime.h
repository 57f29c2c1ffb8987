#pragma once
// Everything the factory tool is made of: the NFC tag service (a PC/SC
// reader, or a simulated reader holding a virtual NFC amplifier), the
// global-password rule in force, the production programmer with its log and
// the special-value senders. The program's entry point, its one-unit mode
// and the factory tour build it the same way.
//
// With a simulated amplifier and a simulation image file, the amplifier
// starts from the image in the file (when the file exists) and every change
// a unit confirmed is stored back into the file, whole or not at all; vekcfg
// --simulate --sim-image reads the same file.

#include "core/flavor/custom_defaults.h"
#include "core/i18n/phrase.h"
#include "logic/factory/production_programmer.h"
#include "logic/factory/special_value_sender.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vek {
class AssetStore;
namespace sim {
class NfcAmplifierDevice;
class SimulatedNfcReaders;
}  // namespace sim
}  // namespace vek

namespace vek::factory {

// Why the tool cannot start, and what to do about it (when there is more to
// say than the reason); what() is the reason's English.
class FactorySetupError : public PhrasedError {
public:
    explicit FactorySetupError(Phrase reason, Phrase advice = {})
        : PhrasedError(std::move(reason)), advice_(std::move(advice))
    {
    }
    const Phrase& advice() const { return advice_; }

private:
    Phrase advice_;
};

struct FactoryOptions {
    bool simulate = false;
    QString simImage;         // with simulate: the amplifier's image file
    int simModel = 40;        // with simulate: the amplifier's model
    QString simFault;         // with simulate: no-answer, refuse, removed
    QString dataFolder;       // the production log's folder; empty: the user's data folder
    QString passwordRule;     // overrides the setting: "standard" or "keyed"
    QString passwordKeyFile;  // overrides the setting
};

class FactoryRuntime {
public:
    // Throws FactorySetupError with the reason (unknown model, unreadable
    // image, password key missing, production log unreadable).
    explicit FactoryRuntime(const FactoryOptions& options);
    ~FactoryRuntime();

    const CustomDefaults& flavor() const { return flavor_; }
    std::shared_ptr<NfcTagService> service() const { return service_; }
    std::shared_ptr<const GlobalPasswordRule> rule() const { return rule_; }
    ProductionProgrammer& programmer() { return *programmer_; }
    SpecialValueSender& extraValues() { return *extraValues_; }
    SpecialValueSender& factoryTest() { return *factoryTest_; }
    bool simulation() const { return readers_ != nullptr; }
    sim::NfcAmplifierDevice* simulatedAmplifier() const { return device_.get(); }

    // Stores the simulated amplifier's image into the simulation image file
    // (when there is one and the image changed). Errors are logged.
    void saveSimulatedImage();

private:
    void simulate(const FactoryOptions& options);

    CustomDefaults flavor_;
    std::shared_ptr<const AssetStore> assets_;
    std::shared_ptr<sim::SimulatedNfcReaders> readers_;
    std::shared_ptr<sim::NfcAmplifierDevice> device_;
    QString simImage_;
    std::vector<std::uint8_t> savedImage_;
    std::shared_ptr<NfcTagService> service_;
    std::shared_ptr<const GlobalPasswordRule> rule_;
    std::unique_ptr<ProductionProgrammer> programmer_;
    std::unique_ptr<SpecialValueSender> extraValues_;
    std::unique_ptr<SpecialValueSender> factoryTest_;
};

}  // namespace vek::factory
