#include "logic/nfc/nfc_configuration_flows.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_headers.h"
#include "core/usb/usb_log_format.h"
#include "logic/bloc/worker_task.h"
#include "logic/device/device_pin.h"
#include "logic/device/write_preparation.h"
#include "logic/device/write_preview.h"
#include "logic/nfc/nfc_frame_rules.h"

namespace vek::nfc_flow {

namespace {

NfcFailure failureOf(DeviceOpError error)
{
    return error == DeviceOpError::OutsideLimits ? NfcFailure::outsideLimits : NfcFailure::wrongImage;
}

// Keeps the unit's configuration (`device`, as just read) as a backup
// before anything is sent: its path (empty when none is kept, as the user
// chose or with no backup folder), or nothing after the operation failed.
QCoro::Task<std::optional<std::string>> keepUnitBackup(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                       DeviceTarget target, ByteImage device)
{
    std::string backupPath;
    if (!context.backup)
        co_return backupPath;
    QCoro::Task<DeviceBackupOutcome> keeping = keepDeviceBackup(context.backup, target, device);
    const DeviceBackupOutcome backup = co_await keeping;
    if (op->finished())
        co_return std::nullopt;
    if (backup.kept()) {
        logInfo("Backup of the device's settings kept in " + backup.path.toStdString(), kNfcLogTag);
        co_return backup.path.toStdString();
    }
    logError("No backup of the device's settings: " + backup.failure, kNfcLogTag);
    bool writeAnyway = false;
    if (context.prompts) {
        QCoro::Task<bool> asking = context.prompts->askWriteWithoutBackup(backup.problem);
        writeAnyway = co_await asking;
        if (op->finished())
            co_return std::nullopt;
    }
    if (!writeAnyway) {
        op->fail(NfcFailure::backupFailed, "no backup: " + backup.failure + "; nothing written",
                 nfcStopError(&Translations::backupfailed));
        co_return std::nullopt;
    }
    logWarning("Writing without a backup, as the user chose", kNfcLogTag);
    co_return backupPath;
}

// Opens a protected unit with its PIN while the tag stays on the reader,
// then reads the unit again: the configuration must be the one the PIN was
// asked for. The unit's frame, or nothing after the operation ended.
QCoro::Task<std::optional<NfcBytes>> openWithPin(std::shared_ptr<NfcOperation> op, NfcFlowContext context,
                                                 NfcModel model, UnitFrameRequest request, NfcBytes frame)
{
    const ByteImage device = imageOf(frame, model);
    const std::optional<DevicePasswords> passwords = devicePasswordsOf(model.target.layout, device);
    if (!passwords) {
        op->fail(NfcFailure::wrongImage, "the passwords cannot be read from the device's configuration",
                 nfcStopError(&Translations::wrongsomething));
        co_return std::nullopt;
    }
    if (!passwords->isProtected())
        co_return frame;
    logInfo("The device has a user PIN: asking for it (the device stays on the reader)", kNfcLogTag);
    if (!context.prompts) {
        op->fail(NfcFailure::pinNotGiven, "the device is protected and no PIN can be asked",
                 nfcStopError(&Translations::canceledbyuser));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<int>> asking = context.prompts->askPin(PinRequest::Current);
    const std::optional<int> pin = co_await asking;
    if (op->finished())
        co_return std::nullopt;
    if (!pin) {
        op->fail(NfcFailure::pinNotGiven, "no PIN given: nothing written", nfcStopError(&Translations::canceledbyuser));
        co_return std::nullopt;
    }
    if (!passwords->opens(*pin)) {
        op->fail(NfcFailure::wrongPin, "the PIN opens neither password of the device: nothing written",
                 nfcStopError(&Translations::password_wrong));
        co_return std::nullopt;
    }
    logInfo("PIN accepted: reading the device again", kNfcLogTag);
    QCoro::Task<std::optional<NfcBytes>> reading = readUnitFrame(op, context, model, request);
    std::optional<NfcBytes> again = co_await reading;
    if (!again)
        co_return std::nullopt;
    if (imageOf(*again, model) != device) {
        op->fail(NfcFailure::otherUnit, "the configuration read after the PIN differs from the one read before",
                 nfcStopError(&Translations::wrongsomething));
        co_return std::nullopt;
    }
    co_return again;
}

// The request frame of a configuration write.
NfcBytes configurationRequest(const NfcFlowContext& context, const WriteRequest& request, const ByteImage& image,
                              NfcGeneralHeader& header)
{
    const NfcHeaders headers(context.customerId);
    header = request.road == Road::relay ? headers.WritecfgKOVRHeader : headers.writecfgHeader;
    header.setDeviceID(request.deviceId);
    if (request.road == Road::relay) {
        // The relay programmer takes the length's low byte and the address
        // in the amplifier's memory from the header.
        header.SetValue(request.size);
        header.SetDSQstartAddress(request.address);
    }
    header.SetCFGsize(static_cast<int>(image.size()) - 1);
    // The image carries the passwords: its CRC is not logged.
    return header.frameWith(image, CrcLogging::Withheld);
}

}  // namespace

QCoro::Task<void> readConfiguration(std::shared_ptr<NfcOperation> op, NfcFlowContext context, ReadRequest request)
{
    const bool relay = request.road == Road::relay;
    logInfo(relay ? "NfcBloc-> Start Nfc READ through KOVR" : "NfcBloc-> Start Nfc DIRECT READ", kNfcLogTag);
    QCoro::Task<std::optional<NfcModel>> loading = loadModel(op, context, request.deviceId);
    const std::optional<NfcModel> model = co_await loading;
    if (!model || op->finished())
        co_return;
    QCoro::Task<bool> starting =
        startSession(op, nfcSessionText(request.forPassword ? &Translations::writing : &Translations::reading));
    if (!co_await starting)
        co_return;
    if (relay)
        logInfo("READ from KOVR [Header 16 bytes][Payload " + std::to_string(model->payloadLenght()) + " bytes]",
                kNfcLogTag);

    UnitFrameRequest unit{request.deviceId, request.road, request.checkLibrary, request.support,
                          request.fwmin,    request.size, request.address};
    QCoro::Task<std::optional<NfcBytes>> reading = readUnitFrame(op, context, *model, unit);
    const std::optional<NfcBytes> frame = co_await reading;
    if (!frame)
        co_return;

    if (request.forPassword) {
        logWarning("reading for password", kNfcLogTag);
        op->finish(NfcState_ReadForPsw{*frame}, nfcStopSuccess(&Translations::readcompleted));
        co_return;
    }
    logSuccess("NfcBloc-> Emit state <NfcState_ReadedContent> (direction=" +
                   std::to_string((*frame)[nfc_frame::kDirectionByte]) + ")",
               kNfcLogTag);
    if (holdsDeviceFrame(*frame)) {
        logSuccess("Take all buffer", kNfcLogTag);
        op->finish(NfcState_ReadedContent{*frame}, nfcStopSuccess(&Translations::readcompleted));
    } else {
        logError("Direction is from wrong device", kNfcLogTag);
        op->finish(NfcState_PreviousOpError{}, nfcStopError(&Translations::wrongsomething));
    }
    if (relay)
        logInfo("END of READ procedure through KOVR", kNfcLogTag);
}

QCoro::Task<void> writeConfiguration(std::shared_ptr<NfcOperation> op, NfcFlowContext context, WriteRequest request)
{
    const bool relay = request.road == Road::relay;
    logInfo(relay ? "NfcBloc-> Start Nfc WRITE through KOVR" : "NfcBloc-> Start Nfc DIRECT WRITE", kNfcLogTag);
    // Skipping the device's acknowledgement is worth a warning; waiting for
    // it is the normal road.
    if (request.skipAck)
        logWarning("ACK Dialog is bypassed! (true)", kNfcLogTag);
    else
        logInfo("ACK Dialog is NOT bypassed! (false)", kNfcLogTag);
    QCoro::Task<std::optional<NfcModel>> loading = loadModel(op, context, request.deviceId);
    const std::optional<NfcModel> model = co_await loading;
    if (!model || op->finished())
        co_return;
    ByteImage image(request.image.begin(), request.image.end());
    if (logEnabled(LogLevel::Debug))
        logDebug("Image to write, " + std::to_string(image.size()) +
                     " bytes: " + UsbImageSecrets::ofLayout(model->target.layout).formatImageBytes(image, 0),
                 kNfcLogTag);
    // Nothing that is not the model's own configuration within its limits
    // goes to a device.
    if (auto refused = refuseImageFor(model->target, image)) {
        op->fail(failureOf(refused->error), refused->detail, {});
        co_return;
    }

    QCoro::Task<bool> starting = startSession(op, nfcSessionText(&Translations::writing));
    if (!co_await starting)
        co_return;

    // The unit as it is now: its identity is kept and its configuration
    // backed up.
    UnitFrameRequest unit{request.deviceId, request.road, request.checkLibrary, request.support,
                          request.fwmin,    request.size, request.address};
    QCoro::Task<std::optional<NfcBytes>> reading = readUnitFrame(op, context, *model, unit);
    std::optional<NfcBytes> frame = co_await reading;
    if (!frame)
        co_return;
    if (!holdsDeviceFrame(*frame)) {
        // A request still in the memory is not the unit's configuration: its
        // identity cannot be taken from it.
        logError("Direction is from wrong device: the memory holds no configuration of the device", kNfcLogTag);
        op->finish(NfcState_PreviousOpError{}, nfcStopError(&Translations::wrongsomething));
        co_return;
    }
    QCoro::Task<std::optional<NfcBytes>> opening = openWithPin(op, context, *model, unit, *frame);
    frame = co_await opening;
    if (!frame)
        co_return;
    const ByteImage device = imageOf(*frame, *model);
    // The unit's own image with only the bytes the settings move: every other
    // byte, identity and passwords included, stays the unit's.
    QCoro::Task<DeviceOpResult> patching = patchOfUnit(model->target, device, std::move(image), nullptr, nullptr);
    DeviceOpResult patched = co_await patching;
    if (op->finished())
        co_return;
    if (!patched.ok()) {
        op->fail(failureOf(patched.error), patched.detail, nfcStopError(&Translations::encodefailed));
        co_return;
    }
    image = std::move(patched.image);

    // What the write changes on this unit, before anything is kept or sent.
    if (context.prompts && model->target.model) {
        // Both images are decoded for the list: worker work, as for USB.
        QCoro::Task<WritePreview> previewing = runOnWorker(
            [device, image, description = model->target.model, layout = model->target.layout,
             plans = model->target.plans]() { return previewWrite(device, image, *description, layout, plans); });
        const WritePreview preview = co_await previewing;
        if (op->finished())
            co_return;
        QCoro::Task<bool> asking = context.prompts->confirmWrite(preview);
        const bool confirmed = co_await asking;
        if (op->finished())
            co_return;
        if (!confirmed) {
            op->fail(NfcFailure::cancelled, "the write was declined after its preview: nothing written",
                     nfcStopError(&Translations::canceledbyuser));
            co_return;
        }
    }

    QCoro::Task<std::optional<std::string>> keeping = keepUnitBackup(op, context, model->target, device);
    const std::optional<std::string> kept = co_await keeping;
    if (!kept)
        co_return;
    const std::string backupPath = *kept;

    NfcGeneralHeader header = NfcHeaders(context.customerId).writecfgHeader;
    const NfcBytes outgoing = configurationRequest(context, request, image, header);
    logInfo(std::string(relay ? "Sending WR request to KOVR: " : "NfcBloc-> Go to Write Step2 with ") +
                (relay ? bytesText(header.buff()) : std::to_string(image.size()) + " saved raw bytes"),
            kNfcLogTag);
    op->noteWriteStarted();
    QCoro::Task<NfcTagSession::WriteResult> writing = op->session().write(outgoing);
    const NfcTagSession::WriteResult written = co_await writing;
    if (op->finished())
        co_return;
    logInfo("NfcBloc-> Stop Nfc WRITE Step2 Session for real", kNfcLogTag);
    if (!written.written) {
        failTagOperation(*op, written.error, NfcFailure::writeFailed);
        co_return;
    }
    if (relay) {
        // The relay programmer passes the request on; the device's
        // acknowledgement is waited for with NfcEvent_GoToWaitWrAck.
        op->finish(NfcState_WrittenContentMaybe{backupPath}, NfcStopMessage::success("OK"));
        co_return;
    }
    if (request.skipAck) {
        // The model leaves no answer: whether the unit took the settings is
        // not known, and a write is never told as done on a guess.
        op->fail(NfcFailure::notConfirmed,
                 "the model does not acknowledge configuration writes: the unit may not hold the settings; read "
                 "it to check",
                 nfcStopError(&Translations::nfc_notconfirmed));
        co_return;
    }

    // The device stores the configuration, then leaves its answer in the memory.
    QCoro::Task<std::optional<NfcBytes>> waiting = awaitAcknowledgement(
        op, context, "the device did not acknowledge the configuration in time: it may not hold it; read it to check",
        context.timings.configurationAckDelay, std::array<std::uint8_t, 2>{header.buff()[0], header.buff()[1]});
    const std::optional<NfcBytes> ack = co_await waiting;
    if (!ack)
        co_return;
    if ((*ack)[nfc_frame::kDirectionByte] == nfc_frame::kAnswer && answerHeaderSound(*ack)) {
        logSuccess("NfcBloc-> ACK ok", kNfcLogTag);
        op->finish(NfcState_WrittenContent{NfcBytes(image.begin(), image.end()), backupPath},
                   NfcStopMessage::success("OK"));
    } else if ((*ack)[nfc_frame::kDirectionByte] == nfc_frame::kNotForMe && answerHeaderSound(*ack)) {
        // A refusal, not a broken answer: the unit keeps its settings.
        logError("NfcBloc-> device answered <it is not for me>", kNfcLogTag);
        op->fail(NfcFailure::refused, "the device answered the configuration with 187: addressed to another model",
                 nfcStopError(&Translations::nfc_refused));
    } else {
        logError("NfcBloc-> ACK not ok (" + std::to_string((*ack)[nfc_frame::kDirectionByte]) +
                     (answerHeaderSound(*ack) ? ")" : ", header CRC does not hold)"),
                 kNfcLogTag);
        op->finish(NfcState_CRCerror{}, nfcStopError(&Translations::crc_error));
    }
}

QCoro::Task<void> setUserPassword(std::shared_ptr<NfcOperation> op, NfcFlowContext context, PasswordRequest request)
{
    logInfo("NfcBloc-> Start Nfc Write password Session for real", kNfcLogTag);
    if (request.password < 0 || request.password > kMaxPin) {
        op->fail(NfcFailure::badValue, "a PIN has three digits, from 0 to 999 (the value given is not repeated)", {});
        co_return;
    }
    if (request.unit.size() <= nfc_frame::kIdByte) {
        op->fail(NfcFailure::badValue, "no frame of the unit read for the password change", {});
        co_return;
    }
    const int modelId = request.unit[nfc_frame::kIdByte];
    QCoro::Task<std::optional<NfcModel>> loading = loadModel(op, context, modelId);
    const std::optional<NfcModel> model = co_await loading;
    if (!model || op->finished())
        co_return;
    const ByteImage unitImage = imageOf(request.unit, *model);
    if (unitImage.empty()) {
        op->fail(NfcFailure::badValue, "the frame of the unit read for the password change is too short", {});
        co_return;
    }

    QCoro::Task<bool> starting =
        startSession(op, nfcSessionText(&Translations::pswwriting), NfcFailureWording::pinSession);
    if (!co_await starting)
        co_return;
    // The password goes only to the unit that was read (and opened) for it.
    QCoro::Task<std::optional<NfcBytes>> reading =
        readUnitFrame(op, context, *model, UnitFrameRequest{modelId, Road::direct});
    const std::optional<NfcBytes> frame = co_await reading;
    if (!frame)
        co_return;
    if (imageOf(*frame, *model) != unitImage) {
        op->fail(NfcFailure::otherUnit, "the device on the reader is not the one read for the password change",
                 nfcStopError(&Translations::wrongsomething));
        co_return;
    }

    // The unit as it is now is kept first, as before a configuration write.
    QCoro::Task<std::optional<std::string>> keeping = keepUnitBackup(op, context, model->target, unitImage);
    if (!co_await keeping)
        co_return;

    NfcGeneralHeader header = NfcHeaders(context.customerId).setPswHeader;
    header.setDeviceID(nfc_frame::kSpecialCommandId);
    const NfcBytes outgoing = header.passwordFrame(request.password);
    logDebug("NfcBloc.SendSpecialCmd -> header+data: " + bytesText(header.buff()) +
                 " + 2 password bytes and their CRC (not shown)",
             kNfcLogTag);
    op->noteWriteStarted();
    QCoro::Task<NfcTagSession::WriteResult> writing = op->session().write(outgoing);
    const NfcTagSession::WriteResult written = co_await writing;
    if (op->finished())
        co_return;
    if (!written.written) {
        // A password the device never received is not changed.
        failTagOperation(*op, written.error, NfcFailure::writeFailed);
        co_return;
    }
    if (request.skipAck) {
        // No answer to check the new PIN against: it is not told as set (and
        // not recorded), the unit may still hold the old one.
        op->fail(NfcFailure::notConfirmed,
                 "the model does not acknowledge a new PIN: the unit may still hold the old one; read it to check",
                 nfcStopError(&Translations::nfc_notconfirmed));
        co_return;
    }

    op->armAnswerTimer(context.timings.answerTimeout, [raw = op.get()] {
        raw->fail(NfcFailure::answerTimeout, "the device did not confirm the new password in time",
                  nfcStopError(&Translations::timeout));
    });
    QCoro::Task<NfcTagSession::ReadResult> polling =
        pollForAnswer(op, context, nfc_frame::kHeaderSize, std::chrono::milliseconds(0),
                      std::array<std::uint8_t, 2>{outgoing[0], outgoing[1]});
    const NfcTagSession::ReadResult ack = co_await polling;
    if (op->finished())
        co_return;
    op->disarmAnswerTimer();
    if (!ack.ok()) {
        logInfo("ACK is null", kNfcLogTag);
        failTagOperation(*op, ack.error, NfcFailure::answerMissing, NfcFailureWording::somethingWrong);
        co_return;
    }
    // The device answers with the password it now holds in bytes 0..1 (low
    // byte first). Neither the answer nor the comparison is logged.
    if ((ack.bytes[nfc_frame::kPasswordAnswerByte + 1] << 8 | ack.bytes[nfc_frame::kPasswordAnswerByte]) ==
        request.password) {
        logSuccess("NfcBloc-> password confirmed by the device", kNfcLogTag);
        op->finish(NfcState_OpDone{}, nfcStopSuccess(&Translations::pswwritten));
    } else {
        op->fail(NfcFailure::notConfirmed, "the device's answer does not carry the new password",
                 nfcStopSuccess(&Translations::wrongsomething));
    }
}

}  // namespace vek::nfc_flow
