#include "logic/nfc/nfc_frame_rules.h"

#include "core/log/debug_console.h"
#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_frame_check.h"

#include <set>

namespace vek {

namespace {

constexpr const char* kTag = "bloc_nfc";

std::string decimalList(std::span<const std::uint8_t> bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        out += std::to_string(bytes[i]);
    }
    return out;
}

}  // namespace

bool CheckID(std::span<const std::uint8_t> frame, int id)
{
    const int read = frame.size() > nfc_frame::kIdByte ? frame[nfc_frame::kIdByte] : -1;
    logInfo("CheckID-> Device ID read=" + std::to_string(read) + " requested=" + std::to_string(id), kTag);
    return read == id;
}

bool CheckHWFW(std::span<const std::uint8_t> frame)
{
    if (frame.size() <= nfc_frame::kFirmwareByte) {
        logError("hw=? fw=? (the frame has " + std::to_string(frame.size()) + " bytes)", kTag);
        return false;
    }
    const int hw = frame[nfc_frame::kHardwareByte];
    const int fw = frame[nfc_frame::kFirmwareByte];
    if (hw != 0 && fw != 0)
        return true;
    logError("hw=" + std::to_string(hw) + " fw=" + std::to_string(fw), kTag);
    return false;
}

int getFWrel(std::span<const std::uint8_t> frame)
{
    return frame.size() > nfc_frame::kFirmwareByte ? frame[nfc_frame::kFirmwareByte] : 0;
}

bool holdsDeviceFrame(std::span<const std::uint8_t> frame)
{
    if (frame.size() <= nfc_frame::kDirectionByte)
        return false;
    const int direction = frame[nfc_frame::kDirectionByte];
    return direction == nfc_frame::kAnswer || direction == nfc_frame::kAtRest;
}

bool holdsConfigurationFrame(std::span<const std::uint8_t> frame)
{
    return frame.size() > nfc_frame::kCommandByte && holdsDeviceFrame(frame) &&
           frame[nfc_frame::kCommandByte] == nfc_frame::kReadConfiguration;
}

NfcFrameVerdict checkFrameRead(std::span<const std::uint8_t> frame, int payloadLenght, int requiredId)
{
    if (frame.size() < nfc_frame::kHeaderSize)
        return {NfcFrameProblem::tooShort,
                "the frame read has " + std::to_string(frame.size()) + " bytes, not even a whole header"};
    // The header first: it says which model the frame comes from.
    const std::uint16_t stored =
        static_cast<std::uint16_t>(frame[nfc_frame::kHeaderCrcByte] | frame[nfc_frame::kHeaderCrcByte + 1] << 8);
    const bool headerSound =
        Crc16Helper::calcCrc16(frame.first(nfc_frame::kHeaderCrcByte), CrcLogging::Silent) == stored;
    logInfo(std::string("Read <HEADER> CRC ") + (headerSound ? "ok" : "MISMATCH"), kTag);
    if (!headerSound)
        return {NfcFrameProblem::headerCrc, "the CRC of the frame's header does not hold: the frame is damaged"};
    if (!CheckID(frame, requiredId))
        return {NfcFrameProblem::otherModel, "the frame comes from model " + std::to_string(frame[nfc_frame::kIdByte]) +
                                                 ", not from model " + std::to_string(requiredId)};
    // A frame that declares less than the model's image and CRC cannot hold them.
    const int declared = frame[nfc_frame::kPayloadLenghtByte] | frame[nfc_frame::kPayloadLenghtByte + 1] << 8;
    if (declared < payloadLenght) {
        logError("the frame declares " + std::to_string(declared) + " bytes after its header, the model's " +
                     std::to_string(payloadLenght),
                 kTag);
        return {NfcFrameProblem::tooShort, "the device's frame holds " + std::to_string(declared) +
                                               " bytes after its header; a configuration of this model takes " +
                                               std::to_string(payloadLenght)};
    }
    const NfcFrameCheck whole = checkConfigurationFrame(frame, payloadLenght);
    switch (whole.fault) {
        case NfcFrameFault::none:
            break;
        case NfcFrameFault::tooShort:
            logError("the frame read is too short: " + whole.message, kTag);
            return {NfcFrameProblem::tooShort, whole.message};
        case NfcFrameFault::headerCrc:
        case NfcFrameFault::imageCrc:
            // The message names the CRCs; the image's depends on its passwords,
            // so only the verdict is told.
            logError("Read <CFG> CRC MISMATCH: the frame is refused", kTag);
            return {NfcFrameProblem::imageCrc, "the CRC of the configuration read does not hold: the frame is damaged"};
    }
    logInfo("Read <CFG> CRC ok", kTag);
    if (!CheckHWFW(frame)) {
        logError("wrong HW or FW version", kTag);
        return {NfcFrameProblem::releasesZero,
                "the device reports hardware release " + std::to_string(frame[nfc_frame::kHardwareByte]) +
                    " and firmware release " + std::to_string(frame[nfc_frame::kFirmwareByte])};
    }
    return {};
}

bool firmwareFitsLibrary(bool support, int fwmin, int firmware)
{
    logNewLib("Checking newLib: support=" + std::string(support ? "true" : "false") +
                  " fwmin=" + std::to_string(fwmin) + " devicefw=" + std::to_string(firmware),
              kTag);
    const bool fits = support ? firmware >= fwmin : firmware <= fwmin;
    logNewLib(fits ? "all ok!" : "something is wrong!", kTag);
    return fits;
}

std::string frameLogText(std::span<const std::uint8_t> frame, const cfg_version& layout)
{
    const std::size_t header = std::min(frame.size(), nfc_frame::kHeaderSize);
    std::string out = "[Header " + decimalList(frame.first(header)) + "]";
    if (frame.size() <= nfc_frame::kHeaderSize)
        return out;
    std::set<int> secret(layout.pswUser.begin(), layout.pswUser.end());
    secret.insert(layout.pswGlobal.begin(), layout.pswGlobal.end());
    const std::size_t imageSize = layout.imageSize();
    out += "[Image ";
    const auto image = frame.subspan(nfc_frame::kHeaderSize);
    for (std::size_t i = 0; i < image.size() && i < imageSize; ++i) {
        if (i)
            out += ", ";
        out += secret.count(static_cast<int>(i)) ? "*" : std::to_string(image[i]);
    }
    out += "]";
    if (image.size() > imageSize)
        out += "[CRC and " + std::to_string(image.size() - imageSize) + " more bytes not shown]";
    return out;
}

}  // namespace vek
