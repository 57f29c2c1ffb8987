#include "logic/nfc/nfc_flow_support.h"

#include "core/log/debug_console.h"
#include "core/models/model_label.h"
#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_headers.h"
#include "logic/bloc/worker_task.h"
#include "logic/nfc/nfc_frame_rules.h"

#include <QCoro/QCoroTimer>

namespace vek::nfc_flow {

namespace {

// The name of a model; its number when it has no description.
QCoro::Task<NfcModelName> nameOrNumber(NfcFlowContext context, int modelId)
{
    QCoro::Task<std::optional<std::string>> naming = modelName(context, modelId);
    const std::optional<std::string> name = co_await naming;
    if (name)
        co_return NfcModelName{*name};
    co_return NfcModelName{std::to_string(modelId), NfcNaming::unknown};
}

// Names the model the device on the reader is taken for.
QCoro::Task<NfcModelName> readModelName(NfcFlowContext context, int requiredId, int readId)
{
    if (readId > 199) {
        // The id byte is not trusted this high: the device is named after
        // the family it most likely belongs to.
        logError("I'm not confident here", kNfcLogTag);
        co_return NfcModelName{requiredId == 101 ? "VX-40" : "VX-7Q", NfcNaming::likely};
    }
    QCoro::Task<NfcModelName> naming = nameOrNumber(context, readId);
    co_return co_await naming;
}

}  // namespace

std::string bytesText(std::span<const std::uint8_t> bytes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        out += std::to_string(bytes[i]);
    }
    return out + "]";
}

QCoro::Task<std::optional<NfcModel>> loadModel(std::shared_ptr<NfcOperation> op, NfcFlowContext context, int modelId)
{
    struct Loaded {
        std::optional<NfcModel> model;
        std::string failure;
    };
    QCoro::Task<Loaded> loading = runOnWorker([models = context.models, modelId]() {
        Loaded loaded;
        try {
            loaded.model = models->load(modelId);
        } catch (const std::exception& e) {
            loaded.failure = e.what();
        }
        return loaded;
    });
    Loaded loaded = co_await loading;
    if (!loaded.model)
        op->fail(NfcFailure::noDescription, loaded.failure, {});
    co_return std::move(loaded.model);
}

QCoro::Task<std::optional<std::string>> modelName(NfcFlowContext context, int modelId)
{
    QCoro::Task<std::optional<std::string>> naming =
        runOnWorker([models = context.models, modelId]() { return models->nameOf(modelId); });
    co_return co_await naming;
}

QCoro::Task<NfcAvailability> availability(NfcFlowContext context)
{
    QCoro::Task<NfcAvailability> asking =
        runOnWorker([service = context.service]() { return service->availability(); });
    NfcAvailability answer = co_await asking;
    logError(std::string("Checking if NFC is available --> ") + (answer.available ? "true" : "false"), "nfc_helper");
    co_return answer;
}

bool openSession(NfcOperation& op, std::optional<std::string> alert, NfcFailureWording refused)
{
    try {
        op.session().open(std::move(alert));
        return true;
    } catch (const NfcServiceError& e) {
        logError(std::string("NfcBloc-> Exception ") + e.what(), kNfcLogTag);
        op.fail(nfcFailureOf(e.error().kind), e.error().message, nfcStopError(&Translations::wrongsomething), refused);
    } catch (const std::exception& e) {
        logError(std::string("NfcBloc-> Exception ") + e.what(), kNfcLogTag);
        op.fail(NfcFailure::sessionFailed, e.what(), nfcStopError(&Translations::wrongsomething), refused);
    }
    return false;
}

QCoro::Task<bool> awaitTag(std::shared_ptr<NfcOperation> op)
{
    QCoro::Task<NfcTagSession::Outcome> waiting = op->session().waitForTag();
    const NfcTagSession::Outcome outcome = co_await waiting;
    if (op->finished())
        co_return false;
    if (outcome.error) {
        const NfcError& error = *outcome.error;
        logError("NFC session error: " + nfcErrorKindName(error.kind) + ": " + error.message, kNfcLogTag);
        op->fail(nfcFailureOf(error.kind), error.message, nfcStopError(&Translations::error));
        co_return false;
    }
    if (!outcome.tag) {
        op->fail(NfcFailure::sessionFailed, "the NFC session ended without a tag", nfcStopError(&Translations::error));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> startSession(std::shared_ptr<NfcOperation> op, std::optional<std::string> alert,
                               NfcFailureWording refused)
{
    if (!openSession(*op, std::move(alert), refused))
        co_return false;
    QCoro::Task<bool> waiting = awaitTag(op);
    co_return co_await waiting;
}

QCoro::Task<bool> startSessionIfAvailable(std::shared_ptr<NfcOperation> op, NfcFlowContext context, NfcState waiting,
                                          std::optional<std::string> alert)
{
    QCoro::Task<NfcAvailability> asking = availability(context);
    const NfcAvailability available = co_await asking;
    if (op->finished())
        co_return false;
    if (!available.available) {
        op->finish(NfcState_NotAvailable{available.message, available.why});
        co_return false;
    }
    op->show(std::move(waiting));
    QCoro::Task<bool> starting = startSession(op, std::move(alert));
    co_return co_await starting;
}

void failTagOperation(NfcOperation& op, const std::optional<NfcError>& error, NfcFailure fallback,
                      NfcFailureWording wording)
{
    const std::string detail = error ? error->message : std::string("the tag did not answer");
    if (error) {
        switch (error->kind) {
            case NfcErrorKind::tagRemoved:
            case NfcErrorKind::sessionTimeout:
            case NfcErrorKind::noReader:
                op.fail(nfcFailureOf(error->kind), detail, nfcStopError(&Translations::wrongsomething));
                return;
            default:
                break;
        }
    }
    op.fail(fallback, detail, nfcStopError(&Translations::wrongsomething), wording);
}

ByteImage imageOf(const NfcBytes& frame, const NfcModel& model)
{
    const std::size_t size = model.target.layout.imageSize();
    if (frame.size() < nfc_frame::kHeaderSize + size)
        return {};
    return ByteImage(frame.begin() + nfc_frame::kHeaderSize,
                     frame.begin() + static_cast<std::ptrdiff_t>(nfc_frame::kHeaderSize + size));
}

QCoro::Task<std::optional<NfcTagSession::ReadResult>> askConfiguration(std::shared_ptr<NfcOperation> op,
                                                                       NfcFlowContext context, NfcModel model,
                                                                       UnitFrameRequest unit)
{
    const int deviceId = unit.requiredId;
    const NfcHeaders headers(context.customerId);
    NfcGeneralHeader header = unit.road == Road::relay ? headers.ReadcfgKOVRHeader : headers.readcfgHeader;
    header.setDeviceID(deviceId);
    if (unit.road == Road::relay) {
        // As for a write through the relay: the length's low byte and the
        // address in the amplifier's memory.
        header.SetValue(unit.relaySize);
        header.SetDSQstartAddress(unit.relayAddress);
    }
    const NfcBytes request(header.buff().begin(), header.buff().end());
    QCoro::Task<NfcTagSession::WriteResult> writing = op->session().write(request);
    const NfcTagSession::WriteResult written = co_await writing;
    if (op->finished())
        co_return std::nullopt;
    if (!written.written) {
        failTagOperation(*op, written.error, NfcFailure::writeFailed);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<NfcBytes>> waiting =
        awaitAcknowledgement(op, context, "the device did not answer the request for its configuration in time",
                             std::chrono::milliseconds(0), std::array<std::uint8_t, 2>{request[0], request[1]});
    const std::optional<NfcBytes> answer = co_await waiting;
    if (!answer)
        co_return std::nullopt;
    QCoro::Task<NfcTagSession::ReadResult> reading = op->session().read(model.frameSize());
    NfcTagSession::ReadResult read = co_await reading;
    if (op->finished())
        co_return std::nullopt;
    if (!read.ok()) {
        failTagOperation(*op, read.error, NfcFailure::readFailed);
        co_return std::nullopt;
    }
    if (!holdsConfigurationFrame(read.bytes)) {
        const int direction =
            read.bytes.size() > nfc_frame::kDirectionByte ? read.bytes[nfc_frame::kDirectionByte] : -1;
        if (direction == nfc_frame::kNotForMe) {
            // The unit refuses a request for another model: that one is not on the reader.
            const std::string asked = deviceId == model.target.modelId ? modelLabel(model.target.modelName, deviceId)
                                                                       : "model " + std::to_string(deviceId);
            op->fail(NfcFailure::otherUnit,
                     "the device on the reader refused the request for the configuration of " + asked +
                         ": it is another model",
                     nfcStopError(&Translations::wrongsomething));
        } else {
            logError("The device did not answer with its configuration", kNfcLogTag);
            op->finish(NfcState_PreviousOpError{}, nfcStopError(&Translations::wrongsomething));
        }
        co_return std::nullopt;
    }
    co_return read;
}

QCoro::Task<std::optional<NfcBytes>> readUnitFrame(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                   NfcModel model, UnitFrameRequest request)
{
    QCoro::Task<NfcTagSession::ReadResult> reading = op->session().read(model.frameSize());
    NfcTagSession::ReadResult read = co_await reading;
    if (op->finished())
        co_return std::nullopt;
    logInfo("NfcBloc-> Stop Nfc DIRECT READ", kNfcLogTag);
    if (!read.ok()) {
        failTagOperation(*op, read.error, NfcFailure::readFailed);
        co_return std::nullopt;
    }
    if (!holdsConfigurationFrame(read.bytes)) {
        // The memory holds the answer to another command (a PIN change, an
        // identification): the unit, or the relay programmer, is asked for
        // the configuration, which is what is read then. Nothing of the old
        // answer is taken for it.
        logInfo("The memory holds no configuration: asking the device for it", kNfcLogTag);
        QCoro::Task<std::optional<NfcTagSession::ReadResult>> asking = askConfiguration(op, context, model, request);
        std::optional<NfcTagSession::ReadResult> asked = co_await asking;
        if (!asked)
            co_return std::nullopt;
        read = std::move(*asked);
    }
    NfcBytes frame = std::move(read.bytes);
    if (logEnabled(LogLevel::Debug))
        logDebug("Read from tag: " + frameLogText(frame, model.target.layout), kNfcLogTag);

    const NfcFrameVerdict verdict = checkFrameRead(frame, model.payloadLenght(), request.requiredId);
    switch (verdict.problem) {
        case NfcFrameProblem::none:
            break;
        case NfcFrameProblem::tooShort:
            op->fail(NfcFailure::shortFrame, verdict.detail, nfcStopError(&Translations::wrongsomething));
            co_return std::nullopt;
        case NfcFrameProblem::headerCrc:
        case NfcFrameProblem::imageCrc:
            logError(verdict.detail, kNfcLogTag);
            op->finish(NfcState_CRCerror{}, nfcStopError(&Translations::crc_error));
            co_return std::nullopt;
        case NfcFrameProblem::releasesZero:
            op->finish(NfcState_UnKwnownError{}, nfcStopError(&Translations::errorunknown));
            co_return std::nullopt;
        case NfcFrameProblem::otherModel: {
            const int readId = frame[nfc_frame::kIdByte];
            logError("wrong device", kNfcLogTag);
            logInfo(std::string(request.road == Road::relay ? "Required device: required=" : "Required device: ") +
                        std::to_string(request.requiredId) + "->" + model.target.modelName,
                    kNfcLogTag);
            QCoro::Task<NfcModelName> naming = readModelName(context, request.requiredId, readId);
            const NfcModelName readName = co_await naming;
            logInfo("Read device: " + std::to_string(readId) + "->" +
                        nfcModelNameText(readName, Translations::of(AppLocale::en)),
                    kNfcLogTag);
            const NfcModelName requiredName{model.target.modelName};
            if (request.road == Road::relay)
                op->finish(NfcState_WrongDeviceToKOVR{requiredName, readName, readId},
                           nfcStopError(&Translations::wrongsomething));
            else
                op->finish(NfcState_WrongDevice{requiredName, readName, readId},
                           nfcStopError(&Translations::wrongsomething));
            co_return std::nullopt;
        }
    }

    if (request.checkLibrary && !firmwareFitsLibrary(request.support, request.fwmin, getFWrel(frame))) {
        // The device belongs to the other generation of the model: the older
        // model id n, the newer 10 n.
        const int id = request.requiredId;
        const int shown = request.support ? id : id * 10;
        const int other = request.support ? id * 10 : id;
        QCoro::Task<NfcModelName> namingOther = nameOrNumber(context, other);
        const NfcModelName requiredName = co_await namingOther;
        QCoro::Task<NfcModelName> namingShown = nameOrNumber(context, shown);
        const NfcModelName readName = co_await namingShown;
        op->finish(NfcState_WrongDevice{requiredName, readName, shown}, nfcStopError(&Translations::wrongsomething));
        co_return std::nullopt;
    }
    co_return frame;
}

QCoro::Task<NfcTagSession::ReadResult> pollForAnswer(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                     std::size_t count, std::chrono::milliseconds firstDelay,
                                                     std::optional<std::array<std::uint8_t, 2>> requestStart)
{
    if (firstDelay.count() > 0)
        co_await op->pause(firstDelay);
    // The reader takes the memory a block at a time and the device may write
    // its answer in between: a header whose CRC does not hold may be half
    // request, half answer. It is read again at once, and taken as the answer
    // only when the same bytes come back.
    std::optional<NfcBytes> unsoundHeader;
    while (!op->finished()) {
        QCoro::Task<NfcTagSession::ReadResult> reading = op->session().read(count);
        NfcTagSession::ReadResult read = co_await reading;
        if (op->finished())
            break;
        if (read.ok()) {
            const bool moved = read.bytes.size() > nfc_frame::kDirectionByte &&
                               read.bytes[nfc_frame::kDirectionByte] != nfc_frame::kRequest;
            const bool rewritten = requestStart && read.bytes.size() >= 2 &&
                                   (read.bytes[0] != (*requestStart)[0] || read.bytes[1] != (*requestStart)[1]);
            if (moved || rewritten) {
                const bool torn = read.bytes.size() >= nfc_frame::kHeaderSize && !answerHeaderSound(read.bytes) &&
                                  unsoundHeader != read.bytes;
                if (!torn)
                    co_return read;
                unsoundHeader = read.bytes;
                continue;
            }
        } else if (read.error &&
                   (read.error->kind == NfcErrorKind::tagRemoved || read.error->kind == NfcErrorKind::sessionTimeout ||
                    read.error->kind == NfcErrorKind::noReader)) {
            co_return read;
        } else {
            logWarning(
                "The device's answer could not be read yet" + (read.error ? ": " + read.error->message : std::string()),
                kNfcLogTag);
        }
        co_await op->pause(context.timings.answerPollInterval);
    }
    co_return NfcTagSession::ReadResult{};
}

QCoro::Task<std::optional<NfcBytes>> awaitAcknowledgement(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                          std::string timeoutDetail,
                                                          std::chrono::milliseconds firstDelay,
                                                          std::optional<std::array<std::uint8_t, 2>> requestStart)
{
    op->armAnswerTimer(context.timings.answerTimeout, [raw = op.get(), detail = std::move(timeoutDetail)] {
        raw->fail(NfcFailure::answerTimeout, detail, nfcStopError(&Translations::timeout));
    });
    QCoro::Task<NfcTagSession::ReadResult> polling =
        pollForAnswer(op, context, nfc_frame::kHeaderSize, firstDelay, requestStart);
    NfcTagSession::ReadResult ack = co_await polling;
    if (op->finished())
        co_return std::nullopt;
    op->disarmAnswerTimer();
    logInfo("NfcBloc-> Stop WriteACK Session for real", kNfcLogTag);
    if (!ack.ok()) {
        failTagOperation(*op, ack.error, NfcFailure::answerMissing);
        co_return std::nullopt;
    }
    if (ack.bytes.size() < nfc_frame::kHeaderSize) {
        op->fail(NfcFailure::answerMissing,
                 "the device's answer has " + std::to_string(ack.bytes.size()) + " bytes, not a whole header",
                 nfcStopError(&Translations::wrongsomething));
        co_return std::nullopt;
    }
    logDebug("NfcBloc-> ACK: " + bytesText(ack.bytes), kNfcLogTag);
    co_return std::move(ack.bytes);
}

bool answerHeaderSound(const NfcBytes& answer)
{
    if (answer.size() < nfc_frame::kHeaderSize)
        return false;
    const std::uint16_t stored =
        static_cast<std::uint16_t>(answer[nfc_frame::kHeaderCrcByte] | answer[nfc_frame::kHeaderCrcByte + 1] << 8);
    return Crc16Helper::calcCrc16(std::span(answer).first(nfc_frame::kHeaderCrcByte), CrcLogging::Silent) == stored;
}

}  // namespace vek::nfc_flow
