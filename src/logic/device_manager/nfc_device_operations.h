#pragma once
// READ, WRITE and PIN change of an NFC model, as the device manager runs
// them: on the page's own NFC session machine, directly over the
// amplifier's NFC memory or through the relay programmer as the model's
// catalogue entry and description say. Each operation is one coroutine from
// the request to an outcome the screen only has to show:
//
//   - while the machine waits for the device, `waiting` names the panel to
//     show (what is done, the model's type: the screen makes the words and
//     picks the hand picture) and `waitingEnded` takes it away;
//   - a READ asks the PIN of a protected device before its image is handed
//     back; a wrong or missing PIN hands nothing back;
//   - a WRITE keeps the unit's identity, shows what changes, backs the unit
//     up first (all inside the machine) and is Done only once the device
//     confirmed it; a write that went out without the device's confirmation
//     is NotConfirmed, never Done. A write through the relay programmer
//     needs a READ through it of the same model on this page first;
//   - a PIN change reads the unit, asks its current PIN when it has one and
//     the new PIN twice, and is Done (with the new PIN) only once the device
//     confirmed it: nothing on screen changes before;
//   - another model on the reader gives WrongDevice with the catalogue
//     record to open instead (its type taken from the catalogue entry).
//
// An outcome says what happened in kinds and data; the screen makes the
// user's words from them. One operation at a time: a request while one runs
// answers Ignored.

#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device.h"
#include "logic/device/device_prompts.h"
#include "logic/device_manager/nfc_op_result.h"
#include "logic/nfc/nfc_bloc.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace vek {

class Channel_Plans;
class VekDeviceDsp;

// The panel shown while the machine waits for the device: what the
// operation does, and the type of the model (its hand picture).
struct NfcWaitingPanel {
    VekDeviceType type = VekDeviceType::DSPNFC;
    NfcStep step = NfcStep::read;

    bool operator==(const NfcWaitingPanel&) const = default;
};

class NfcDeviceOperations : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "device_manager";

    // Whether the machine checks at once that NFC can be used (a page that
    // tells it before anything is asked), or only once an operation needs it
    // (the command line, which says nothing while all goes well).
    enum class StartCheck { AtOnce, WhenNeeded };

    // `setup.prompts` also answers the PIN questions of READ and of the PIN
    // change.
    explicit NfcDeviceOperations(NfcBlocSetup setup, QObject* parent = nullptr, StartCheck check = StartCheck::AtOnce);
    ~NfcDeviceOperations() override;

    NfcBloc& bloc() const { return *bloc_; }
    bool running() const { return running_; }
    // Why NFC cannot be used, as the machine said when it started; nothing
    // when it can (or it has not answered yet).
    const std::optional<NfcState_NotAvailable>& unavailable() const { return unavailable_; }

    QCoro::Task<NfcOpResult> read(NfcDeviceTarget target);
    // `image` is the settings on screen encoded with the target's layout.
    QCoro::Task<NfcOpResult> write(NfcDeviceTarget target, ByteImage image);
    QCoro::Task<NfcOpResult> changePin(NfcDeviceTarget target);
    // The waiting panel's cancel button.
    void cancel();

signals:
    void waiting(const vek::NfcWaitingPanel& panel);
    void waitingEnded();
    void runningChanged();
    // A result state reached the operation (internal: the coroutines wait for it).
    void resultArrived();

private:
    // Whether an operation on `target` may start: none is running and a
    // model is on screen.
    bool accepts(const NfcDeviceTarget& target) const;
    // One step of an operation on a model of `type`: marks the operation
    // running, shows the model's waiting panel for `step`, sends `event` and
    // waits for the machine's result state (nothing when the object went
    // away).
    QCoro::Task<std::optional<NfcState>> runToResult(VekDeviceType type, NfcEvent event, NfcStep step);
    void onState(const NfcState& state);
    void setRunning(bool running);
    // The result of a state that is not the one hoped for.
    NfcOpResult failureOf(const NfcState& state, bool writing) const;
    std::shared_ptr<VekDevice> catalogueRecord(int modelId) const;
    // Asks the current PIN when `image` is protected: nothing when it opens
    // the device (or there is none), else the result to hand back.
    QCoro::Task<std::optional<NfcOpResult>> checkPin(const NfcDeviceTarget& target, const ByteImage& image);

    NfcBlocSetup setup_;
    std::shared_ptr<NfcBloc> bloc_;
    bool running_ = false;
    bool awaiting_ = false;
    VekDeviceType waitingType_ = VekDeviceType::DSPNFC;
    std::optional<NfcState> result_;
    std::optional<NfcState_NotAvailable> unavailable_;
    // The model last read through the relay programmer on this page.
    std::optional<int> relayReadModel_;
};

}  // namespace vek
