#include "logic/nfc/nfc_bloc.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_headers.h"
#include "logic/nfc/nfc_answer_flows.h"
#include "logic/nfc/nfc_configuration_flows.h"
#include "logic/nfc/nfc_model_catalogue.h"
#include "logic/nfc/nfc_session_texts.h"

#include <QPointer>

namespace vek {

namespace {

// Runs a flow to its end: whatever happens in it (an exception included),
// its operation ends with a result state.
QCoro::Task<void> runToResult(std::shared_ptr<NfcOperation> op, QCoro::Task<void> flow, std::shared_ptr<int> running)
{
    ++*running;
    const std::shared_ptr<void> counted(nullptr, [running](void*) { --*running; });
    try {
        co_await flow;
    } catch (const std::exception& e) {
        op->fail(NfcFailure::sessionFailed, std::string("the operation failed: ") + e.what(),
                 nfcStopError(&Translations::wrongsomething));
    }
    if (!op->finished())
        op->fail(NfcFailure::sessionFailed, "the operation ended without a result",
                 nfcStopError(&Translations::wrongsomething));
}

}  // namespace

NfcBloc::NfcBloc(NfcBlocSetup setup)
    : Bloc(NfcState_Idle{}),
      setup_(std::move(setup)),
      models_(std::make_shared<NfcModelCatalogue>(setup_.assets, setup_.flavor))
{
    if (!setup_.service)
        throw std::invalid_argument("the NFC state machine needs the tag service");
    // A machine closed while an operation waits gives the tag back at once.
    QObject::connect(this, &ClosableBloc::closed, this, [this] { abandonOperation(); });
}

NfcBloc::~NfcBloc()
{
    abandonOperation();
}

void NfcBloc::launch(std::shared_ptr<NfcOperation> op, QCoro::Task<void> flow)
{
    // Fire and forget: the coroutine owns the operation until it ends.
    runToResult(std::move(op), std::move(flow), runningFlows_);
}

bool NfcBloc::operationRunning() const
{
    return current_ && !current_->finished();
}

void NfcBloc::deliver(NfcState state)
{
    emitState(std::move(state));
}

std::shared_ptr<NfcOperation> NfcBloc::beginOperation(const std::string& name)
{
    if (operationRunning()) {
        logWarning(name + " refused: " + current_->name() + " is running", kLogTag);
        emitState(NfcState_CommKO{NfcFailure::busy, "another NFC operation is running (" + current_->name() + ")"});
        return nullptr;
    }
    const std::uint64_t id = ++nextId_;
    QPointer<NfcBloc> self(this);
    auto op = std::make_shared<NfcOperation>(
        name, setup_.service,
        [self](NfcState state) {
            if (self)
                self->deliver(std::move(state));
        },
        [self, id] {
            if (self)
                self->operationEnded(id);
        });
    current_ = op;
    currentId_ = id;
    return op;
}

void NfcBloc::operationEnded(std::uint64_t id)
{
    if (id != currentId_)
        return;
    current_.reset();
    currentId_ = 0;
}

void NfcBloc::abandonOperation()
{
    if (const std::shared_ptr<NfcOperation> op = current_)
        op->abandon(nfcStopError(&Translations::canceledbyuser));
}

void NfcBloc::cancelOperation()
{
    std::string detail = "no NFC operation was running";
    if (const std::shared_ptr<NfcOperation> op = current_; op && !op->finished()) {
        detail = op->name() + " cancelled";
        if (op->writeStarted())
            detail += " after its frame began to be written: the device may hold it; read it to check";
        op->abandon(nfcStopError(&Translations::canceledbyuser));
    }
    emitState(NfcState_CommKO{NfcFailure::cancelled, detail});
}

QCoro::Task<void> NfcBloc::startSession()
{
    const NfcFlowContext context{setup_.service,           models_,       setup_.prompts, setup_.backup,
                                 setup_.flavor.customerId, setup_.timings};
    QCoro::Task<NfcAvailability> asking = nfc_flow::availability(context);
    const NfcAvailability available = co_await asking;
    if (!available.available)
        emitState(NfcState_NotAvailable{available.message, available.why});
    // Every flow of the session builds its headers with the flavor's
    // customer number (the context's).
    const NfcHeaders headers(context.customerId);
    logInfo("customerID is " + std::to_string(headers.writecfgHeader.customerId()) + " from flavor " +
                std::to_string(setup_.flavor.customerId),
            kLogTag);
}

QCoro::Task<void> NfcBloc::mapEventToState(NfcEvent event)
{
    logInfo("NfcBloc <mapEventToState> event is <" + event.text() + ">", kLogTag);
    const NfcFlowContext context{setup_.service,           models_,       setup_.prompts, setup_.backup,
                                 setup_.flavor.customerId, setup_.timings};
    using nfc_flow::Road;

    if (event.is<NfcEvent_StartSession>()) {
        emitState(NfcState_Idle{});
        QCoro::Task<void> starting = startSession();
        co_await starting;
    } else if (event.is<NfcEvent_StartTestSession>()) {
        emitState(NfcState_Idle{});
        if (auto op = beginOperation("NFC test"))
            launch(op, nfc_flow::testTag(op, context));
    } else if (event.is<NfcEvent_StartSearchSession>()) {
        if (auto op = beginOperation("relay identification"))
            launch(op, nfc_flow::identifyThroughRelay(op, context));
    } else if (event.is<NfcEvent_StartReadSession>()) {
        // A model without NFC on board: nothing can be read from it.
        emitState(NfcState_OpInProgress{NfcStep::read});
        emitState(
            NfcState_CommKO{NfcFailure::noNfcOnBoard, "the model has no NFC of its own: it cannot be read over NFC"});
    } else if (event.is<NfcEvent_StartWriteSession>()) {
        emitState(NfcState_OpInProgress{NfcStep::write});
        emitState(NfcState_CommKO{NfcFailure::noNfcOnBoard,
                                  "the model has no NFC of its own: it cannot be written over NFC"});
    } else if (const auto* read = event.as<NfcEvent_ReadDirect>()) {
        if (auto op = beginOperation("direct read")) {
            emitState(NfcState_OpInProgress{NfcStep::read});
            launch(op, nfc_flow::readConfiguration(
                           op, context, {read->deviceId, Road::direct, false, true, read->support, read->fwmin}));
        }
    } else if (const auto* read = event.as<NfcEvent_ReadThroughKOVR>()) {
        if (auto op = beginOperation("read through the relay programmer")) {
            emitState(NfcState_OpInProgress{NfcStep::read});
            nfc_flow::ReadRequest request;
            request.deviceId = read->deviceId;
            request.road = Road::relay;
            request.size = read->size;
            request.address = read->address;
            launch(op, nfc_flow::readConfiguration(op, context, request));
        }
    } else if (const auto* read = event.as<NfcEvent_ReadForPsw>()) {
        if (auto op = beginOperation("read for the password change")) {
            emitState(NfcState_OpInProgress{NfcStep::read});
            launch(op, nfc_flow::readConfiguration(op, context, {read->deviceId, Road::direct, true}));
        }
    } else if (const auto* write = event.as<NfcEvent_WriteDirect>()) {
        if (auto op = beginOperation("direct write")) {
            emitState(NfcState_OpInProgress{NfcStep::write});
            nfc_flow::WriteRequest request;
            request.deviceId = write->deviceId;
            request.image = write->data;
            request.skipAck = write->jumpNfcAck;
            request.checkLibrary = true;
            request.support = write->support;
            request.fwmin = write->fwmin;
            launch(op, nfc_flow::writeConfiguration(op, context, std::move(request)));
        }
    } else if (const auto* write = event.as<NfcEvent_WriteThroughKOVR>()) {
        if (auto op = beginOperation("write through the relay programmer")) {
            emitState(NfcState_OpInProgress{NfcStep::write});
            nfc_flow::WriteRequest request;
            request.deviceId = write->deviceId;
            request.road = Road::relay;
            request.image = write->data;
            request.skipAck = write->jumpNfcAck;
            request.size = write->size;
            request.address = write->address;
            launch(op, nfc_flow::writeConfiguration(op, context, std::move(request)));
        }
    } else if (const auto* password = event.as<NfcEvent_SetUserPsw>()) {
        if (auto op = beginOperation("password write")) {
            emitState(NfcState_OpInProgress{NfcStep::pinWrite});
            launch(op,
                   nfc_flow::setUserPassword(op, context, {password->password, password->jumpNfcAck, password->unit}));
        }
    } else if (const auto* ack = event.as<NfcEvent_GoToWaitWrAck>()) {
        if (auto op = beginOperation("acknowledgement wait"))
            launch(op, nfc_flow::waitForAcknowledgement(op, context, ack->data));
    } else if (event.is<NfcEvent_ReadValue>()) {
        if (auto op = beginOperation("value read"))
            launch(op, nfc_flow::readValue(op, context));
    } else if (event.is<NfcEvent_WaitReadValue>()) {
        logInfo("NfcBloc-> Wait data from device", kLogTag);
        emitState(NfcState_WaitReadedValue{});
    } else if (event.is<NfcEvent_GoToIdle>()) {
        emitState(NfcState_Idle{});
    } else if (event.is<NfcEvent_OpCanceledByUser>()) {
        emitState(NfcState_Idle{});
        cancelOperation();
    }
}

}  // namespace vek
