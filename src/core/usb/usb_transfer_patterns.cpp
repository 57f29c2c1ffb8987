#include "core/usb/usb_transfer_patterns.h"

#include "core/log/debug_console.h"

namespace vek {
namespace {

constexpr const char* kTag = "usb_utils";

std::string indexed(const char* prefix, int i)
{
    return std::string(prefix) + std::to_string(i) + "]";
}

// Remembers the first failure of an exchange for the caller.
void noteFailure(UsbExchangeOutcome& outcome, const UsbError& failure, const std::string& what)
{
    if (outcome.failure == UsbFailure::None) {
        outcome.failure = failure.failure();
        outcome.errorName = failure.errorName();
        outcome.error = what;
    }
}

}  // namespace

UsbTransferPatterns::UsbTransferPatterns(UsbDeviceHandle& handle, int outEndpoint, int inEndpoint,
                                         const UsbProgress& progress, const UsbImageSecrets& secrets)
    : handle_(handle), outEndpoint_(outEndpoint), inEndpoint_(inEndpoint), progress_(progress), secrets_(secrets)
{
}

UsbExchangeOutcome UsbTransferPatterns::run(const VekUsbCmd& cmd, const UsbBytes& data)
{
    if (cmd.name == kUsbCmdReadCfgName)
        return readCfg(cmd);
    if (cmd.name == kUsbCmdWriteCfgName)
        return writeCfg(cmd, data);
    if (cmd.name == kUsbCmdGetInfoName)
        return getInfo(cmd);
    logError("[USB COMMAND][" + cmd.name + "] command not managed", kTag);
    UsbExchangeOutcome outcome;
    outcome.failure = UsbFailure::TransferFailed;
    outcome.error = "command " + cmd.name + " is not managed";
    return outcome;
}

std::optional<UsbError> UsbTransferPatterns::sendOut(const UsbBytes& packet)
{
    int sent = 0;
    try {
        sent = handle_.bulkOut(outEndpoint_, packet);
    } catch (const UsbError& e) {
        return e;
    }
    if (sent < 0 || static_cast<std::size_t>(sent) != packet.size())  // a partial packet is as good as none
        return UsbError(UsbFailure::TransferFailed, "PARTIAL_PACKET",
                        std::to_string(sent) + " of " + std::to_string(packet.size()) + " bytes sent");
    return std::nullopt;
}

std::optional<UsbError> UsbTransferPatterns::receiveAcknowledgment(const std::string& what, UsbBytes& ack)
{
    ack.clear();
    try {
        ack = handle_.bulkIn(inEndpoint_, kUsbPacketSize);
    } catch (const UsbError& e) {
        return UsbError(e.failure(), e.errorName(), "the device did not acknowledge " + what);
    }
    // The device answers with whole packets; anything shorter is a
    // truncated or garbled answer, not a confirmation.
    if (ack.size() != kUsbPacketSize)
        return UsbError(UsbFailure::ShortPacket, kUsbShortAcknowledgment,
                        "the acknowledgment of " + what + " came with " + std::to_string(ack.size()) + " of " +
                            std::to_string(kUsbPacketSize) + " bytes");
    return std::nullopt;
}

void UsbTransferPatterns::report(const char* step, int packet, int packetCount) const
{
    if (progress_)
        progress_(step, packet, packetCount);
}

UsbExchangeOutcome UsbTransferPatterns::readCfg(const VekUsbCmd& cmd)
{
    logSuccess("[" + cmd.name + "]", kTag);
    const int n = usbPacketCount(cmd.imageSize);
    UsbExchangeOutcome outcome;

    report(usb_step::kCommand);
    if (auto failed = sendOut(cmd.command)) {
        // Without the command the device sends nothing: do not wait for packets.
        logError("[ERRORE txrx command]: " + failed->errorName(), kTag);
        noteFailure(outcome, *failed, "the read command was not sent");
        return outcome;
    }
    logInfo("imageSize=" + std::to_string(cmd.imageSize) + " packets=" + std::to_string(n) +
                " command=" + formatUsbBytes(cmd.command),
            kTag);

    for (int i = 0; i < n; ++i) {
        report(usb_step::kReadPacket, i, n);
        UsbBytes packet;
        try {
            packet = handle_.bulkIn(inEndpoint_, kUsbPacketSize);
        } catch (const UsbError& e) {
            logError(indexed("[ERRORE txrx #", i) + ": " + e.errorName(), kTag);
            noteFailure(outcome, e, "packet " + std::to_string(i) + " was not received");
            return outcome;
        }
        const std::size_t offset = outcome.data.size();
        if (logEnabled(LogLevel::Debug))  // packet dumps: the --verbose trail
            logDebug(indexed("[RX#", i) + " received: " + secrets_.formatImageBytes(packet, offset), kTag);
        // A short packet in the middle shifts every later byte off its image
        // position. The last packet may be short (firmware may send only the
        // bytes that remain) as long as the image is complete with it.
        const bool imageComplete = offset + packet.size() >= static_cast<std::size_t>(cmd.imageSize);
        if (packet.size() != kUsbPacketSize && !(i == n - 1 && imageComplete)) {
            const std::string what = "packet " + std::to_string(i) + " came with " + std::to_string(packet.size()) +
                                     " of " + std::to_string(kUsbPacketSize) + " bytes";
            logError(indexed("[ERRORE txrx #", i) + ": " + what, kTag);
            noteFailure(outcome, UsbError(UsbFailure::ShortPacket, kUsbShortPacket, what), what);
        }
        outcome.data.insert(outcome.data.end(), packet.begin(), packet.end());
        // The device sends the next packet only once this one came back to it.
        if (auto failed = sendOut(packet)) {
            logError(indexed("[ERRORE txrx #", i) + ": echo not sent: " + failed->errorName(), kTag);
            noteFailure(outcome, *failed, "packet " + std::to_string(i) + " was not acknowledged");
            return outcome;
        }
        if (logEnabled(LogLevel::Debug))  // packet dumps: the --verbose trail
            logDebug(indexed("[ACK#", i) + " ack: " + secrets_.formatImageBytes(packet, offset), kTag);
    }

    report(usb_step::kFinalAck);
    try {
        const UsbBytes ack = handle_.bulkIn(inEndpoint_, kUsbPacketSize);
        logInfo("[FINAL ACK] " + formatUsbBytes(ack), kTag);
    } catch (const UsbError& e) {
        logError("[FINAL ACK] not received: " + e.errorName(), kTag);
        throw UsbExchangeError("the device did not confirm the end of the read (" + e.errorName() + ")", e.failure(),
                               e.errorName());
    }
    outcome.complete = outcome.failure == UsbFailure::None;
    return outcome;
}

UsbExchangeOutcome UsbTransferPatterns::writeCfg(const VekUsbCmd& cmd, const UsbBytes& data)
{
    logSuccess("[" + cmd.name + "]", kTag);
    const int n = usbPacketCount(cmd.imageSize);
    const std::size_t capacity = static_cast<std::size_t>(n) * kUsbPacketSize;
    const int padding = static_cast<int>(capacity) - cmd.imageSize;
    UsbExchangeOutcome outcome;
    outcome.data = {0};

    // A short image would leave the device with zeros where its settings
    // were; a long one does not fit the ten packets. Neither is sent.
    if (data.size() > capacity || data.size() < static_cast<std::size_t>(cmd.imageSize)) {
        const std::string what = "image of " + std::to_string(data.size()) + " bytes not sent: the device takes " +
                                 std::to_string(cmd.imageSize) + " to " + std::to_string(capacity) + " bytes";
        logError("[" + cmd.name + "] " + what, kTag);
        outcome.failure = UsbFailure::TransferFailed;
        outcome.error = what;
        return outcome;
    }
    UsbBytes padded(capacity, 0x00);
    std::copy(data.begin(), data.end(), padded.begin());
    logInfo("Padding bytes: " + std::to_string(padding), kTag);
    if (logEnabled(LogLevel::Debug))  // the padded buffer: the --verbose trail
        logDebug("padded buffer: \n" + secrets_.formatImageBytes(padded, 0), kTag);

    report(usb_step::kCommand);
    if (auto failed = sendOut(cmd.command)) {
        logError("[ERRORE txrx command]: " + failed->errorName(), kTag);
        noteFailure(outcome, *failed, "the write command was not sent");
        return outcome;
    }
    logInfo("data length=" + std::to_string(data.size()) + " packets=" + std::to_string(n) +
                " command=" + formatUsbBytes(cmd.command),
            kTag);
    UsbBytes ack;
    if (auto failed = receiveAcknowledgment("the write command", ack)) {
        logError("[ERRORE txrx command]: no acknowledgment: " + failed->errorName() + ": " + failed->what(), kTag);
        noteFailure(outcome, *failed, failed->what());
        return outcome;
    }
    logInfo("[ACK] received: " + formatUsbBytes(ack), kTag);

    // The first failure ends the write: the device keeps an image only once
    // its tenth chunk is in, so an image that did not go over whole is never
    // completed (a lost chunk would otherwise shift every later one).
    for (int i = 0; i < n; ++i) {
        report(usb_step::kWritePacket, i, n);
        const std::size_t offset = static_cast<std::size_t>(i) * kUsbPacketSize;
        const UsbBytes chunk(padded.begin() + offset, padded.begin() + offset + kUsbPacketSize);
        if (auto failed = sendOut(chunk)) {
            logError(indexed("[ERRORE txrx #", i) + ": chunk not sent: " + failed->errorName(), kTag);
            noteFailure(outcome, *failed, "chunk " + std::to_string(i) + " was not sent");
            return outcome;
        }
        if (logEnabled(LogLevel::Debug))  // packet dumps: the --verbose trail
            logDebug(indexed("[TX#", i) + " " + secrets_.formatImageBytes(chunk, offset), kTag);
        if (auto failed = receiveAcknowledgment("chunk " + std::to_string(i), ack)) {
            logError(indexed("[ERRORE txrx #", i) + ": " + failed->errorName() + ": " + failed->what(), kTag);
            noteFailure(outcome, *failed, failed->what());
            return outcome;
        }
        if (logEnabled(LogLevel::Debug))  // packet dumps: the --verbose trail
            logDebug(indexed("[ACK#", i) + " received: " + formatUsbBytes(ack), kTag);
    }

    outcome.imageSent = true;
    report(usb_step::kFinalAck);
    if (auto failed = receiveAcknowledgment("the written image", ack)) {
        logError("[FINAL ACK] " + failed->errorName() + ": " + failed->what(), kTag);
        noteFailure(outcome, *failed, failed->what());
        return outcome;
    }
    logInfo("[FINAL ACK] " + formatUsbBytes(ack), kTag);
    outcome.data = {1};
    outcome.complete = true;
    return outcome;
}

UsbExchangeOutcome UsbTransferPatterns::getInfo(const VekUsbCmd& cmd)
{
    logSuccess("[" + cmd.name + "]", kTag);
    UsbExchangeOutcome outcome;
    report(usb_step::kCommand);
    if (auto failed = sendOut(cmd.command))
        logError("[ERRORE txrx command]: " + failed->errorName(), kTag);
    try {
        outcome.data = handle_.bulkIn(inEndpoint_, cmd.imageSize);
    } catch (const UsbError& e) {
        logError("[" + cmd.name + "] no answer: " + e.errorName(), kTag);
        throw UsbExchangeError("the device did not answer " + cmd.name + " (" + e.errorName() + ")", e.failure(),
                               e.errorName());
    }
    if (logEnabled(LogLevel::Debug))  // packet dumps: the --verbose trail
        logDebug("[RX] received: " + secrets_.formatImageBytes(outcome.data, 0), kTag);
    outcome.complete = true;
    return outcome;
}

}  // namespace vek
