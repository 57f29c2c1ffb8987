/*
 * Runs the read, write and PIN change of a model over NFC as coroutines on top of NfcBloc, a state
 * machine driven by events. An operation picks the event that suits the model and sends it through
 * runToResult(), which suspends until onState() sees a state that ends the request; that state
 * becomes an NfcOpResult, failures by way of failureOf(). running_ spans the whole operation, PIN
 * questions included, and turns further operations away, while awaiting_ is true only while one
 * request to the machine is open. The object may be destroyed during a suspension, so a QPointer
 * is tested after each co_await before members are used again.
 */
#include "logic/device_manager/nfc_device_operations.h"

#include "core/assets/asset_store.h"
#include "core/log/debug_console.h"
#include "core/models/relay_address.h"
#include "core/models/vek_device_dsp.h"
#include "logic/device/device_pin.h"
#include "logic/nfc/nfc_frame_rules.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace vek {

namespace {

// States that tell what the machine waits for; every other state but Idle
// ends an operation.
bool isProgress(const NfcState& state)
{
    // A waiting state added to the machine must be listed here too: onState() takes an unlisted
    // one for the end of the request, and failureOf() would then report it as sessionFailed. Idle
    // is listed because runToResult() asks for it after each result, and that return to idle must
    // not end a request that follows at once, such as the acknowledgement wait of a write.
    return state.is<NfcState_Idle>() || state.is<NfcState_OpInProgress>() || state.is<NfcState_TestNfc>() ||
           state.is<NfcState_SearchNfc>() || state.is<NfcState_ChangeAlert>() || state.is<NfcState_WaitReadedValue>();
}

NfcOpResult outcome(NfcOpOutcome kind, NfcFailure failure, std::string detail = {})
{
    NfcOpResult result;
    result.outcome = kind;
    result.failure = failure;
    result.detail = std::move(detail);
    return result;
}

NfcOpResult cancelled(std::string detail = {})
{
    return outcome(NfcOpOutcome::Cancelled, NfcFailure::cancelled, std::move(detail));
}

// A failure after which the user is asked to try again.
NfcOpResult failedRetry(NfcFailure failure, std::string detail)
{
    NfcOpResult result = outcome(NfcOpOutcome::Failed, failure, std::move(detail));
    result.retry = true;
    return result;
}

// A model's name as the log gives it.
std::string logName(const NfcModelName& model)
{
    // The log stays in English whatever language the front end uses.
    return nfcModelNameText(model, Translations::of(AppLocale::en));
}

// The image inside a configuration frame read from the device.
ByteImage imageOfFrame(const NfcBytes& frame, const cfg_version& layout)
{
    // The image follows the header, and bytes after it are ignored. If the header took 10 bytes
    // and the image 500, a frame of 509 bytes would give an empty image and one of 512 would give
    // bytes 10 to 509. Empty therefore means a short frame, and the callers must test for it
    // before using the image.
    const std::size_t start = nfc_frame::kHeaderSize;
    if (frame.size() < start + layout.imageSize())
        return {};
    return ByteImage(frame.begin() + static_cast<std::ptrdiff_t>(start),
                     frame.begin() + static_cast<std::ptrdiff_t>(start + layout.imageSize()));
}

}  // namespace

NfcDeviceOperations::NfcDeviceOperations(NfcBlocSetup setup, QObject* parent, StartCheck check)
    : QObject(parent), setup_(std::move(setup))
{
    // The listener is attached before the session start is requested, so that a NotAvailable state
    // it brings reaches onState() and is remembered. With any other StartCheck no start is
    // requested here.
    bloc_ = std::make_shared<NfcBloc>(setup_);
    bloc_->listen(this, [this](const NfcState& state) { onState(state); });
    if (check == StartCheck::AtOnce)
        bloc_->add(NfcEvent_StartSession{});
}

NfcDeviceOperations::~NfcDeviceOperations()
{
    // An operation still running is abandoned and gives the tag back.
    bloc_->close();
}

void NfcDeviceOperations::setRunning(bool running)
{
    // The signal goes out on a real change only: the second request of one operation calls this
    // with true again and must not announce a new start.
    if (running_ == running)
        return;
    running_ = running;
    emit runningChanged();
}

void NfcDeviceOperations::cancel()
{
    // This only asks the machine to stop. The operation goes on until the machine answers with an
    // ending state, and running_ stays true until then. While a PIN question is open no request is
    // awaited, so the question has to be answered or left by itself.
    if (running_)
        bloc_->add(NfcEvent_OpCanceledByUser{});
}

void NfcDeviceOperations::onState(const NfcState& state)
{
    logSuccess("[LISTENER][NfcBloc] _DeviceManagerScreenV2.BUILD state=" + state.text(), kLogTag);
    // The state is kept because a later CommKO with noReader ends the operation itself, and
    // failureOf() then takes the reason to tell the user from here.
    if (const auto* absent = state.as<NfcState_NotAvailable>()) {
        // Told when the machine starts, not as the end of an operation: an
        // operation started meanwhile ends with its own result.
        unavailable_ = *absent;
        logWarning("NFC not available: " + absent->message, kLogTag);
        return;
    }
    // The step is passed on with the device type of the request under way, and only while one is
    // awaited: a late progress state must not bring the waiting panel back.
    if (const auto* progress = state.as<NfcState_OpInProgress>()) {
        if (awaiting_)
            emit waiting(NfcWaitingPanel{waitingType_, progress->step});
        return;
    }
    if (isProgress(state) || !awaiting_)
        return;
    // The flag is cleared and the state stored before the signals go out, because resultArrived()
    // lets the coroutine go on, which takes result_ and may start the next request, setting
    // awaiting_ again. waitingEnded() comes first so that the old panel is closed before the next
    // one is announced. A second ending state finds awaiting_ false and is dropped.
    awaiting_ = false;
    result_ = state;
    emit waitingEnded();
    emit resultArrived();
}

bool NfcDeviceOperations::accepts(const NfcDeviceTarget& target) const
{
    // The operations dereference record and shown right after this check, so both must be there.
    return !running_ && target.record && target.shown;
}

QCoro::Task<std::optional<NfcState>> NfcDeviceOperations::runToResult(VekDeviceType type, NfcEvent event, NfcStep step)
{
    QPointer<NfcDeviceOperations> self(this);
    // Nothing here sets it back to false: the operation does so when it is over. That keeps others
    // out between two requests of one operation, for instance while changePin() asks for the new
    // PIN.
    setRunning(true);
    waitingType_ = type;
    result_.reset();
    // This must be set before the event is added, since onState() drops ending states while it is
    // false. The old result is cleared first for the same reason: what is found after the wait
    // belongs to this request.
    awaiting_ = true;
    emit waiting(NfcWaitingPanel{type, step});
    bloc_->add(std::move(event));
    co_await qCoro(this, &NfcDeviceOperations::resultArrived);
    if (!self)
        co_return std::nullopt;
    // Taking the state out leaves result_ empty for the next request. An empty optional tells the
    // caller that no result came, which it reports as cancelled.
    std::optional<NfcState> result = std::exchange(result_, std::nullopt);
    // The machine goes back to idle so that the next request is accepted.
    bloc_->add(NfcEvent_GoToIdle{});
    co_return result;
}

std::shared_ptr<VekDevice> NfcDeviceOperations::catalogueRecord(int modelId) const
{
    // The catalogue is read afresh at each call and the first device with the id wins. The record
    // returned is a new one with name, id and type only. An unreadable catalogue is logged and
    // gives null, as an unknown id does, so the failure being reported still reaches the user,
    // just without a model to switch to.
    try {
        const auto catalogue = VekDeviceCategoryList::getFromJsonAsset(*setup_.assets, setup_.flavor.assetDevicesList);
        for (const auto& category : catalogue.categories)
            for (const auto& device : category.devices)
                if (device && device->deviceId == modelId)
                    return std::make_shared<VekDevice>(device->name, device->deviceId, device->type);
    } catch (const std::exception& e) {
        logError(std::string("The catalogue cannot be read: ") + e.what(), kLogTag);
    }
    return nullptr;
}

NfcOpResult NfcDeviceOperations::failureOf(const NfcState& state, bool writing) const
{
    // The same state can mean different things by direction, hence `writing`: a read that fails
    // has changed nothing, while after a write the unit may already hold the new data. Callers
    // pass true once data or a PIN was sent.
    if (const auto* wrong = state.as<NfcState_WrongDevice>()) {
        logInfo("Required: " + logName(wrong->requiredName) + " Read: " + logName(wrong->readName) + " (" +
                    std::to_string(wrong->readId) + ")",
                kLogTag);
        NfcOpResult result = outcome(NfcOpOutcome::WrongDevice, NfcFailure::otherUnit);
        result.requiredName = wrong->requiredName;
        result.readName = wrong->readName;
        // The model found, as the catalogue lists it (its type decides how it is programmed).
        result.switchTo = catalogueRecord(wrong->readId);
        return result;
    }
    if (const auto* wrong = state.as<NfcState_WrongDeviceToKOVR>()) {
        logInfo("Required: " + logName(wrong->requiredName) + " Read: " + logName(wrong->readName) + " (" +
                    std::to_string(wrong->readId) + ") behind the relay programmer",
                kLogTag);
        NfcOpResult result = outcome(NfcOpOutcome::WrongDevice, NfcFailure::otherUnit);
        result.requiredName = wrong->requiredName;
        result.readName = wrong->readName;
        // The amplifier behind the relay programmer is programmed through it
        // (named as the catalogue names it when its description did not).
        if (const std::shared_ptr<VekDevice> record = catalogueRecord(wrong->readId)) {
            // The name read from the unit wins when it is known, otherwise the catalogue's is
            // used: a unit known as "X" becomes "(KOVR) --> X". The type is set to DSPKOVR
            // whatever the catalogue says, since read() and write() choose the relay route by it.
            // Without a catalogue record switchTo stays unset.
            const std::string& name = wrong->readName.naming == NfcNaming::known ? wrong->readName.name : record->name;
            result.switchTo = std::make_shared<VekDevice>("(KOVR) --> " + name, wrong->readId, VekDeviceType::DSPKOVR);
        }
        return result;
    }
    if (const auto* absent = state.as<NfcState_NotAvailable>()) {
        NfcOpResult result = outcome(NfcOpOutcome::NotAvailable, NfcFailure::noReader);
        result.reason = absent->message;
        result.unavailable = absent->why;
        return result;
    }
    if (const auto* ko = state.as<NfcState_CommKO>()) {
        NfcOpResult result = outcome(NfcOpOutcome::Failed, ko->failure, ko->detail);
        result.wording = ko->wording;
        switch (ko->failure) {
            // Both become a plain Cancelled result, so a PIN left unanswered inside the machine
            // looks to the caller just like a cancelled operation.
            case NfcFailure::cancelled:
            case NfcFailure::pinNotGiven:
                return cancelled(ko->detail);
            case NfcFailure::refused:
                // The unit said no: trying again as it stands does not help.
                return result;
            case NfcFailure::noReader:
                result.outcome = NfcOpOutcome::NotAvailable;
                if (unavailable_) {
                    result.reason = unavailable_->message;
                    result.unavailable = unavailable_->why;
                }
                return result;
            case NfcFailure::answerTimeout:
            case NfcFailure::answerMissing:
            case NfcFailure::notConfirmed:
                // The frame went to the device; whether it took it is not known.
                if (writing)
                    return outcome(NfcOpOutcome::NotConfirmed, NfcFailure::notConfirmed, ko->detail);
                break;
            default:
                break;
        }
        // Reached by failures that left the switch with break. An answerTimeout during a read
        // comes here and may be retried, while during a write it has already returned as
        // NotConfirmed. Bad input is not offered again, because the same input would fail the same
        // way.
        result.retry = !isBadInput(ko->failure);
        return result;
    }
    if (state.is<NfcState_CRCerror>()) {
        if (writing)
            return outcome(NfcOpOutcome::NotConfirmed, NfcFailure::notConfirmed,
                           "the device's answer to the write fails its CRC check: it did not confirm the write");
        return failedRetry(NfcFailure::crcError, "a CRC does not hold");
    }
    if (state.is<NfcState_PreviousOpError>())
        return outcome(NfcOpOutcome::Failed, NfcFailure::noConfiguration,
                       "the memory holds no configuration of the device");
    if (state.is<NfcState_UnKwnownError>())
        return outcome(NfcOpOutcome::Failed, NfcFailure::releaseZero, "the device reports release 0");
    // Any state not handled above ends here, also a success state that belongs to another
    // operation, such as OpDone in answer to a read.
    return outcome(NfcOpOutcome::Failed, NfcFailure::sessionFailed, "the operation ended with " + state.text());
}

QCoro::Task<std::optional<NfcOpResult>> NfcDeviceOperations::checkPin(const NfcDeviceTarget& target,
                                                                      const ByteImage& image)
{
    logInfo("Password check....", kLogTag);
    // An empty return means the operation may go on; a value is the refusal to hand to the user.
    // Target and image are references, so the caller has to keep both alive while the PIN question
    // is open, which read() and changePin() do by awaiting this at once.
    const std::optional<DevicePasswords> passwords = devicePasswordsOf(target.layout, image);
    if (!passwords)
        co_return outcome(NfcOpOutcome::Failed, NfcFailure::wrongImage, "the passwords cannot be read from the image");
    // An image without protection passes without a question, and so needs no prompts.
    if (!passwords->isProtected())
        co_return std::nullopt;
    if (!setup_.prompts)
        co_return cancelled("no PIN can be asked");
    QPointer<NfcDeviceOperations> self(this);
    QCoro::Task<std::optional<int>> asking = setup_.prompts->askPin(PinRequest::Current);
    const std::optional<int> pin = co_await asking;
    if (!self || !pin)
        co_return cancelled("the PIN entry was left");
    // The PIN is compared with the passwords inside the image just read; nothing is sent to the
    // unit for it.
    if (!passwords->opens(*pin)) {
        logError("_checkPassword = false", kLogTag);
        co_return outcome(NfcOpOutcome::Failed, NfcFailure::wrongPin, "the PIN opens neither password");
    }
    co_return std::nullopt;
}

QCoro::Task<NfcOpResult> NfcDeviceOperations::read(NfcDeviceTarget target)
{
    if (!accepts(target))
        co_return outcome(NfcOpOutcome::Ignored, NfcFailure::busy);
    QPointer<NfcDeviceOperations> self(this);
    const VekDeviceDsp& shown = *target.shown;
    const VekDeviceType type = target.record->type;
    const int size = static_cast<int>(target.layout.imageSize());
    logInfo("_DeviceManagerScreenV2 -> clicked on READ (payload=" + std::to_string(size + 2) + " bytes)", kLogTag);
    logInfo("> device name = " + target.record->name + ", cfgversion=" + shown.cfgversion, kLogTag);

    // The route depends on two facts. Without nfconboard the plain read session is used, even for
    // a DSPKOVR record; with it, DSPKOVR goes through the relay programmer and needs a
    // configuration address, and other types are read directly.
    NfcEvent event = NfcEvent_StartReadSession{};
    if (shown.nfconboard && type == VekDeviceType::DSPKOVR) {
        // Leaving here for want of an address needs no setRunning(false): running_ is set only
        // once runToResult() is called.
        const std::optional<std::uint32_t> address = relayConfigAddress(shown);
        if (!address)
            co_return outcome(NfcOpOutcome::Failed, NfcFailure::noRelayAddress, "no hexadecimal dsqCfgAddress");
        logInfo(">>>>>> KOVR READ (" + std::to_string(size) + " bytes from " + *shown.dsqCfgAddress + ") <<<<<<",
                kLogTag);
        event = NfcEvent_ReadThroughKOVR{shown.deviceId, shown.jumpNfcAck, size, *address};
    } else if (shown.nfconboard) {
        event = NfcEvent_ReadDirect{shown.deviceId, shown.jumpNfcAck, shown.newLib.support, shown.newLib.fwmin};
    }
    logInfo("FULL PROCEDURE->StartNfcReadSession (nfconboard=" + std::string(shown.nfconboard ? "true" : "false") +
                ", type=" + toString(type) + ", version=" + shown.cfgversion + ")",
            kLogTag);

    QCoro::Task<std::optional<NfcState>> running = runToResult(type, std::move(event), NfcStep::read);
    const std::optional<NfcState> state = co_await running;
    if (!self)
        co_return cancelled();
    NfcOpResult result;
    if (!state) {
        result = cancelled();
    } else if (const auto* read = state->as<NfcState_ReadedContent>()) {
        logSuccess(
            "NfcBloc <LISTENER> -> <NfcState_ReadedContent> (" + std::to_string(read->content.size()) + " bytes)",
            kLogTag);
        ByteImage image = imageOfFrame(read->content, target.layout);
        if (image.empty()) {
            result = failedRetry(NfcFailure::crcError, "short frame");
        } else {
            // The check comes before the image is put into the result, so a wrong or missing PIN
            // returns a refusal without the settings that were read.
            QCoro::Task<std::optional<NfcOpResult>> checking = checkPin(target, image);
            std::optional<NfcOpResult> refused = co_await checking;
            if (!self)
                co_return cancelled();
            if (refused) {
                result = std::move(*refused);
            } else {
                result.outcome = NfcOpOutcome::Done;
                result.image = std::move(image);
                // Recorded only after the PIN check has passed. write() compares this id with the
                // model shown and refuses the relay route when they differ.
                if (type == VekDeviceType::DSPKOVR)
                    relayReadModel_ = shown.deviceId;
            }
        }
    } else {
        result = failureOf(*state, false);
    }
    // Each path that sent a request and still has its object comes through here, failures
    // included; otherwise accepts() would turn away every later operation.
    setRunning(false);
    co_return result;
}

QCoro::Task<NfcOpResult> NfcDeviceOperations::write(NfcDeviceTarget target, ByteImage image)
{
    if (!accepts(target))
        co_return outcome(NfcOpOutcome::Ignored, NfcFailure::busy);
    QPointer<NfcDeviceOperations> self(this);
    const VekDeviceDsp& shown = *target.shown;
    const VekDeviceType type = target.record->type;
    const int size = static_cast<int>(target.layout.imageSize());
    logInfo("_DeviceManagerScreenV2 -> clicked on WRITE (payload=" + std::to_string(size + 2) + " bytes)", kLogTag);
    logInfo("> device name = " + target.record->name + ", cfgversion=" + shown.cfgversion, kLogTag);
    logInfo("FULL PROCEDURE->StartWriteSession of " + std::to_string(image.size()) + " bytes", kLogTag);

    // A copy is kept beyond the first event because the relay route needs the same bytes again to
    // wait for the acknowledgement.
    const NfcBytes data(image.begin(), image.end());
    NfcEvent event = NfcEvent_StartWriteSession{data};
    // The same condition as in read(), kept in a variable because it also decides below whether
    // the write counts as confirmed.
    const bool relay = shown.nfconboard && type == VekDeviceType::DSPKOVR;
    if (relay) {
        const std::optional<std::uint32_t> address = relayConfigAddress(shown);
        if (!address)
            co_return outcome(NfcOpOutcome::Failed, NfcFailure::noRelayAddress, "no hexadecimal dsqCfgAddress");
        // The relay programmer writes into the amplifier it serves: that
        // amplifier must have been read through it on this page.
        if (relayReadModel_ != shown.deviceId)
            co_return outcome(NfcOpOutcome::Failed, NfcFailure::relayNotRead,
                              "no read through the relay programmer of this model on this page");
        logInfo(">>>>>> KOVR WRITE (" + std::to_string(size) + " bytes from " + *shown.dsqCfgAddress + ") <<<<<<",
                kLogTag);
        event = NfcEvent_WriteThroughKOVR{shown.deviceId, shown.jumpNfcAck, size, *address, data};
    } else if (shown.nfconboard) {
        logNewLib("Writing: 1stLevelID=" + std::to_string(target.record->deviceId) + " deviceID=" +
                      std::to_string(shown.deviceId) + " newlibSupport=" + (shown.newLib.support ? "true" : "false"),
                  kLogTag);
        event = NfcEvent_WriteDirect{shown.deviceId, data, shown.jumpNfcAck, shown.newLib.support, shown.newLib.fwmin};
    }

    QCoro::Task<std::optional<NfcState>> running = runToResult(type, std::move(event), NfcStep::write);
    std::optional<NfcState> state = co_await running;
    if (!self)
        co_return cancelled();
    // Saved apart because `state` is overwritten by the acknowledgement's result, which may carry
    // no backup path. If the first answer names a file and the second has an empty path, the
    // result still names that file.
    std::string backupPath;
    if (state && state->is<NfcState_WrittenContentMaybe>()) {
        // The request is with the relay programmer: the write is confirmed
        // only by the device's acknowledgement, read in a session of its own.
        backupPath = state->as<NfcState_WrittenContentMaybe>()->backupPath;
        QCoro::Task<std::optional<NfcState>> acknowledging =
            runToResult(type, NfcEvent_GoToWaitWrAck{data}, NfcStep::acknowledgementWait);
        state = co_await acknowledging;
        if (!self)
            co_return cancelled();
        // failureOf() would turn a cancelled wait into Cancelled, as if nothing had happened,
        // though the data is already with the relay programmer. Rewritten as notConfirmed it comes
        // out as NotConfirmed.
        if (state && state->is<NfcState_CommKO>() && state->as<NfcState_CommKO>()->failure == NfcFailure::cancelled)
            state =
                NfcState(NfcState_CommKO{NfcFailure::notConfirmed, "the wait for the acknowledgement was cancelled"});
    }
    NfcOpResult result;
    if (!state) {
        result = cancelled();
    } else if (const auto* written = state->as<NfcState_WrittenContent>()) {
        // The image is what the machine reports as written, and it is filled in for NotConfirmed
        // too. A caller must go by the outcome, not by the presence of an image, to know whether
        // the unit holds it.
        result.image = ByteImage(written->content.begin(), written->content.end());
        result.backupPath = written->backupPath.empty() ? backupPath : written->backupPath;
        // With jumpNfcAck set, a direct write ends as NotConfirmed, but one through the relay
        // programmer is Done. With jumpNfcAck unset both are Done.
        if (shown.jumpNfcAck && !relay) {
            // The model does not acknowledge writes: what it holds now is not known.
            result.outcome = NfcOpOutcome::NotConfirmed;
            result.failure = NfcFailure::notConfirmed;
            result.detail = "the model does not acknowledge configuration writes";
        } else {
            result.outcome = NfcOpOutcome::Done;
        }
    } else {
        result = failureOf(*state, true);
    }
    setRunning(false);
    co_return result;
}

QCoro::Task<NfcOpResult> NfcDeviceOperations::changePin(NfcDeviceTarget target)
{
    if (!accepts(target))
        co_return outcome(NfcOpOutcome::Ignored, NfcFailure::busy);
    QPointer<NfcDeviceOperations> self(this);
    const VekDeviceDsp& shown = *target.shown;
    const VekDeviceType type = target.record->type;
    logInfo("Set writecfgHeader size to: " + std::to_string(target.layout.end), kLogTag);
    logInfo("ID=" + std::to_string(shown.deviceId), kLogTag);

    // The unit is read first for two reasons: the current PIN must be checked against the
    // passwords it holds now, not those on screen, and the frame read is needed again to send the
    // new PIN.
    QCoro::Task<std::optional<NfcState>> reading =
        runToResult(type, NfcEvent_ReadForPsw{shown.deviceId, shown.jumpNfcAck}, NfcStep::read);
    const std::optional<NfcState> state = co_await reading;
    if (!self)
        co_return cancelled();
    // Ends the operation and passes the result through. It uses `this`, so it may be called only
    // after the QPointer check; where the object is gone, the code returns cancelled() directly.
    const auto finish = [this](NfcOpResult result) {
        setRunning(false);
        return result;
    };
    if (!state)
        co_return finish(cancelled());
    const auto* unit = state->as<NfcState_ReadForPsw>();
    if (!unit)
        co_return finish(failureOf(*state, false));
    const ByteImage image = imageOfFrame(unit->content, target.layout);
    if (image.empty())
        co_return finish(failedRetry(NfcFailure::crcError, "short frame"));
    QCoro::Task<std::optional<NfcOpResult>> checking = checkPin(target, image);
    const std::optional<NfcOpResult> refused = co_await checking;
    if (!self)
        co_return cancelled();
    if (refused)
        co_return finish(*refused);

    // The new PIN, twice: a typing slip would lock the installer out.
    std::optional<int> pin;
    // Without prompts `pin` stays empty and the operation ends as cancelled just below, so the
    // second question is reached only when prompts exist.
    if (setup_.prompts) {
        QCoro::Task<std::optional<int>> asking = setup_.prompts->askPin(PinRequest::New);
        pin = co_await asking;
        if (!self)
            co_return cancelled();
    }
    if (!pin)
        co_return finish(cancelled("no new PIN given: nothing sent"));
    // Checked before the second question, so that a PIN that cannot be used is not asked for
    // twice. 0 and kMaxPin are accepted, -1 and kMaxPin + 1 are not.
    if (*pin < 0 || *pin > kMaxPin)
        co_return finish(outcome(NfcOpOutcome::Failed, NfcFailure::wrongPin, "a PIN has three digits"));
    QCoro::Task<std::optional<int>> again = setup_.prompts->askPin(PinRequest::NewAgain);
    const std::optional<int> confirmation = co_await again;
    if (!self)
        co_return cancelled();
    if (!confirmation)
        co_return finish(cancelled("the new PIN was not confirmed"));
    // Nothing has been sent to set a PIN yet, so the unit keeps its old one.
    if (*confirmation != *pin)
        co_return finish(outcome(NfcOpOutcome::Failed, NfcFailure::pinMismatch, "the two new PINs differ"));

    // The whole frame as read goes along, header included, not the image cut out of it. `unit`
    // points into `state`, which therefore has to stay unchanged until this event is built.
    QCoro::Task<std::optional<NfcState>> setting =
        runToResult(type, NfcEvent_SetUserPsw{*pin, shown.jumpNfcAck, unit->content}, NfcStep::pinWrite);
    const std::optional<NfcState> done = co_await setting;
    if (!self)
        co_return cancelled();
    if (!done)
        co_return finish(cancelled());
    // A PIN that went out unconfirmed is not told as set, nor recorded.
    if (!done->is<NfcState_OpDone>())
        co_return finish(failureOf(*done, true));
    logInfo("Operation is done!!", kLogTag);
    // The result carries the confirmed PIN and no image: the caller has to bring the PIN into its
    // own settings.
    NfcOpResult result;
    result.outcome = NfcOpOutcome::Done;
    result.pin = *pin;
    co_return finish(std::move(result));
}

}  // namespace vek
