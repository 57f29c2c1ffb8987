#include "logic/nfc/nfc_answer_flows.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_headers.h"
#include "core/nfc/nfc_tag.h"
#include "logic/nfc/ndef_message.h"
#include "logic/nfc/nfc_frame_rules.h"

namespace vek::nfc_flow {

namespace {

constexpr std::uint32_t kIdentifyAddress = 0x7E000;
// The answer to a temperature request, up to the highest temperature.
constexpr std::size_t kValueSize = nfc_frame::kTemperatureHighestByte + 1;

}  // namespace

std::optional<std::string> ndefText(const NfcTag& tag)
{
    try {
        const Json& payload = tag.data.at("ndef").at("cachedMessage").at("records").at(0).at("payload");
        std::string text;
        for (const auto& byte : payload)
            text.push_back(static_cast<char>(byte.get<int>()));
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<void> identifyThroughRelay(std::shared_ptr<NfcOperation> op, NfcFlowContext context)
{
    QCoro::Task<bool> starting =
        startSessionIfAvailable(op, context, NfcState_SearchNfc{}, nfcSessionText(&Translations::reading));
    if (!co_await starting)
        co_return;
    logSuccess("Tag discovered!", kNfcLogTag);
    logDebug(op->session().tag().value_or(NfcTag{}).data.dump(), kNfcLogTag);

    NfcGeneralHeader header = NfcHeaders(context.customerId).askIDHeader;
    header.SetValue(nfc_frame::kIdentifyValue);
    header.SetDSQstartAddress(kIdentifyAddress);
    const NfcBytes request(header.buff().begin(), header.buff().end());
    logDebug("Sending ASK ID request to KOVR: " + bytesText(request), kNfcLogTag);
    QCoro::Task<NfcTagSession::WriteResult> writing = op->session().write(request);
    const NfcTagSession::WriteResult written = co_await writing;
    if (op->finished())
        co_return;
    if (!written.written) {
        failTagOperation(*op, written.error, NfcFailure::writeFailed, NfcFailureWording::unknownError);
        co_return;
    }
    // The user must keep the relay programmer on the reader while it answers.
    op->show(NfcState_ChangeAlert{});
    op->armAnswerTimer(context.timings.answerTimeout, [raw = op.get()] {
        logError("OP Unsuccessful: the relay programmer did not answer in time", kNfcLogTag);
        raw->finish(NfcState_Timeout{}, nfcStopError(&Translations::timeout));
    });
    logInfo("Waiting answer", kNfcLogTag);
    QCoro::Task<NfcTagSession::ReadResult> polling =
        pollForAnswer(op, context, nfc_frame::kHeaderSize, std::chrono::milliseconds(0),
                      std::array<std::uint8_t, 2>{request[0], request[1]});
    const NfcTagSession::ReadResult answer = co_await polling;
    if (op->finished())
        co_return;
    op->disarmAnswerTimer();
    if (!answer.ok()) {
        failTagOperation(*op, answer.error, NfcFailure::readFailed);
        co_return;
    }
    logDebug("READ from KOVR OK: " + bytesText(answer.bytes), kNfcLogTag);
    if (!answerHeaderSound(answer.bytes)) {
        op->fail(NfcFailure::readFailed, "the relay programmer's answer is damaged (its header CRC does not hold)",
                 nfcStopError(&Translations::crc_error));
        co_return;
    }
    if (answer.bytes[nfc_frame::kDirectionByte] != nfc_frame::kAnswer) {
        logError("OP Unsuccessful", kNfcLogTag);
        op->finish(NfcState_Timeout{}, nfcStopError(&Translations::wrongsomething));
        co_return;
    }
    const int id = answer.bytes[nfc_frame::kIdByte];
    QCoro::Task<std::optional<std::string>> naming = modelName(context, id);
    const std::optional<std::string> name = co_await naming;
    if (op->finished())
        co_return;
    if (name) {
        logInfo("Device ID=" + std::to_string(id) + " name=" + *name, kNfcLogTag);
        op->finish(NfcState_DeviceFound{*name, id}, nfcStopSuccess(&Translations::readcompleted));
    } else {
        logError("Device ID=" + std::to_string(id) + " has no catalogue entry", kNfcLogTag);
        op->finish(NfcState_DeviceUnknown{}, nfcStopSuccess(&Translations::readcompleted));
    }
    logInfo("END of READ ID procedure through KOVR", kNfcLogTag);
}

QCoro::Task<void> waitForAcknowledgement(std::shared_ptr<NfcOperation> op, NfcFlowContext context, NfcBytes data)
{
    logInfo("NfcBloc-> Start Nfc WriteACK Session for real", kNfcLogTag);
    QCoro::Task<bool> starting =
        startSession(op, nfcSessionText(&Translations::waiting_device_ack), NfcFailureWording::ackSession);
    if (!co_await starting)
        co_return;
    QCoro::Task<std::optional<NfcBytes>> waiting = awaitAcknowledgement(
        op, context, "the device did not acknowledge the request in time", std::chrono::milliseconds(0), std::nullopt);
    const std::optional<NfcBytes> ack = co_await waiting;
    if (!ack)
        co_return;
    const int direction = (*ack)[nfc_frame::kDirectionByte];
    if (direction == nfc_frame::kAnswer && answerHeaderSound(*ack)) {
        logSuccess("NfcBloc-> ACK ok", kNfcLogTag);
        op->finish(NfcState_WrittenContent{std::move(data), {}}, nfcStopSuccess(&Translations::ackreceived));
    } else if (direction == nfc_frame::kNotForMe) {
        logError("NfcBloc-> device answered <it is not for me>", kNfcLogTag);
        op->finish(NfcState_PreviousOpError{}, nfcStopSuccess(&Translations::ackreceived));
    } else {
        logError("NfcBloc-> ACK not ok", kNfcLogTag);
        op->finish(NfcState_CRCerror{}, nfcStopSuccess(&Translations::ackreceived));
    }
}

QCoro::Task<void> readValue(std::shared_ptr<NfcOperation> op, NfcFlowContext context)
{
    logInfo("NfcBloc-> Start Nfc ReadValue Session for real", kNfcLogTag);
    QCoro::Task<bool> starting = startSession(op, std::nullopt);
    if (!co_await starting)
        co_return;
    QCoro::Task<NfcTagSession::ReadResult> reading = op->session().read(kValueSize);
    const NfcTagSession::ReadResult values = co_await reading;
    if (op->finished())
        co_return;
    logInfo("NfcBloc-> Stop Session for real", kNfcLogTag);
    if (!values.ok()) {
        failTagOperation(*op, values.error, NfcFailure::readFailed, NfcFailureWording::valueRead);
        co_return;
    }
    op->finish(NfcState_ReadedTemp{values.bytes});
}

// Enough memory for the short texts a test tag carries.
constexpr std::size_t kNdefReadSize = 128;

QCoro::Task<void> testTag(std::shared_ptr<NfcOperation> op, NfcFlowContext context)
{
    QCoro::Task<bool> starting =
        startSessionIfAvailable(op, context, NfcState_TestNfc{}, nfcSessionText(&Translations::reading));
    if (!co_await starting)
        co_return;
    const NfcTag tag = op->session().tag().value_or(NfcTag{});
    logSuccess("Tag discovered!", kNfcLogTag);
    logDebug(tag.data.dump(), kNfcLogTag);
    std::optional<std::string> text = ndefText(tag);
    if (!text && (!tag.data.is_object() || tag.data.value("supported", true))) {
        // A reader that does not hand the NDEF message over: read it from
        // the tag's memory.
        QCoro::Task<NfcTagSession::ReadResult> reading = op->session().read(kNdefReadSize);
        const NfcTagSession::ReadResult memory = co_await reading;
        if (op->finished())
            co_return;
        if (memory.ok())
            text = firstNdefRecordPayload(memory.bytes);
    }
    logInfo("tag value=" + text.value_or("Tag not readable\n Your device is ok anymore"), kNfcLogTag);
    op->finish(NfcState_TestNfcOK{std::move(text)}, NfcStopMessage::success("OK"));
}

}  // namespace vek::nfc_flow
