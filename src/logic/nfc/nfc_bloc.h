#pragma once
// The NFC session state machine: every NFC operation of the program (read
// and write an amplifier's configuration directly or through the relay
// programmer, set its user password, identify the amplifier behind the
// relay programmer, wait for an acknowledgement, read a measured value, the
// NFC test). A screen sends events and follows the states.
//
// Each operation event shows its progress state (OpInProgress and the like)
// and returns at once; the operation then runs on its own, with its own
// values and its own session with the tag service, and always ends in one
// result state (see nfc_state.h): a device that does not answer within the
// answer time, a session error, a failed read or write, a cancellation all
// end with a state of their own. One operation runs at a time: another
// operation event meanwhile is refused with CommKO(busy), while
// NfcEvent_OpCanceledByUser, NfcEvent_GoToIdle and the others are handled
// at once.
//
// The tag service calls back on its own thread; the machine takes its tags
// and errors over on its own thread (see NfcTagSession), so it must live on
// a thread with an event loop. Nothing here waits on the calling thread.
//
// Writes never send what the installer did not mean: an image of another
// model or with values outside the model's limits is refused before the
// device is touched; the unit is read first (its PIN is asked through
// DevicePrompts when it has one), its identity kept and its configuration
// backed up; success is told only once the device acknowledged. No password,
// password frame or CRC over a password reaches the log.
//
//   auto nfc = std::make_shared<NfcBloc>(setup);
//   nfc->listen(screen, [](const NfcState& state) { ... });
//   nfc->add(NfcEvent_StartSession{});
//   nfc->add(NfcEvent_ReadDirect{40, false, true, 30});

#include "core/flavor/custom_defaults.h"
#include "logic/bloc/closable_bloc.h"
#include "logic/device/device_prompts.h"
#include "logic/nfc/nfc_event.h"
#include "logic/nfc/nfc_operation.h"
#include "logic/nfc/nfc_state.h"

#include <cstdint>
#include <memory>

namespace vek {

class AssetStore;
class ConfigBackup;
class NfcModelCatalogue;

struct NfcBlocSetup {
    std::shared_ptr<NfcTagService> service;
    // The flavor's assets: model descriptions, layouts, channel plans.
    std::shared_ptr<const AssetStore> assets;
    // The flavor in force: its customer number goes into every request
    // header, its description folder names the models.
    CustomDefaults flavor;
    // Asks the PIN of a protected device before a write, and whether to
    // write when no backup could be kept. Null: such writes are refused.
    std::shared_ptr<DevicePrompts> prompts;
    // Where writes keep the unit's configuration first. Null: no backup.
    std::shared_ptr<const ConfigBackup> backup;
    NfcTimings timings;
};

class NfcBloc : public Bloc<NfcEvent, NfcState> {
public:
    static constexpr const char* kLogTag = "bloc_nfc";

    explicit NfcBloc(NfcBlocSetup setup);
    ~NfcBloc() override;

    std::string blocName() const override { return "NfcBloc"; }

    // An operation runs (from its event to its result state).
    bool operationRunning() const;
    // A flow still runs: an operation's coroutine that has not returned yet
    // (after its result it may still be handing the tag back).
    bool flowsRunning() const { return *runningFlows_ > 0; }

protected:
    QCoro::Task<void> mapEventToState(NfcEvent event) override;

private:
    // Starts an operation: refuses it with CommKO(busy) while another runs.
    std::shared_ptr<NfcOperation> beginOperation(const std::string& name);
    void operationEnded(std::uint64_t id);
    // Runs `flow` to its end in the background; its operation always ends
    // with a result state.
    void launch(std::shared_ptr<NfcOperation> op, QCoro::Task<void> flow);
    void deliver(NfcState state);
    void cancelOperation();
    void abandonOperation();
    QCoro::Task<void> startSession();

    NfcBlocSetup setup_;
    std::shared_ptr<const NfcModelCatalogue> models_;
    std::shared_ptr<NfcOperation> current_;
    std::uint64_t currentId_ = 0;
    std::uint64_t nextId_ = 0;
    // Shared with the flows, which may outlive the machine.
    std::shared_ptr<int> runningFlows_ = std::make_shared<int>(0);
};

}  // namespace vek
