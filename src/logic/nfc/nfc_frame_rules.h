#pragma once
// The rules a frame read from an NFC device (an amplifier's own memory or
// the relay programmer's) must pass before it is used, and how frames are
// shown in the log. The frame's layout (header fields, direction codes,
// commands) is in nfc/nfc_frame_layout.h; in a configuration frame, frame
// byte 16 + k is image byte k, and bytes 18 and 19 hold the hardware and
// firmware releases.

#include "core/nfc/nfc_frame_layout.h"
#include "core/nfc/nfc_tag_service.h"
#include "logic/models/device_records.h"

#include <optional>
#include <span>
#include <string>

namespace vek {

namespace nfc_frame {
// The releases in a configuration frame (frame bytes, not image bytes).
inline constexpr std::size_t kHardwareByte = kPayloadStart + kImageHardware;
inline constexpr std::size_t kFirmwareByte = kPayloadStart + kImageFirmware;
}  // namespace nfc_frame

// Whether frame byte 1 names model `id`. Info line "CheckID-> Device ID
// read=" + byte 1 + " requested=" + id (tag "bloc_nfc").
bool CheckID(std::span<const std::uint8_t> frame, int id);

// Whether the hardware and firmware releases (frame bytes 18 and 19) are
// both set; otherwise the Error line "hw=.. fw=..".
bool CheckHWFW(std::span<const std::uint8_t> frame);

// The firmware release (frame byte 19).
int getFWrel(std::span<const std::uint8_t> frame);

// Whether the direction byte says the memory holds the device's own frame
// (1 at rest, 170 after an answer).
bool holdsDeviceFrame(std::span<const std::uint8_t> frame);

// Whether the memory holds the device's configuration: a header of the
// configuration command, from the device (at rest or answering); its CRC is
// checkFrameRead's business. After a
// PIN change or an identification the memory holds the answer to that
// command instead, whose bytes mean other things (byte 1 of a PIN change's
// answer is the PIN's high byte, not a model id).
bool holdsConfigurationFrame(std::span<const std::uint8_t> frame);

// What is wrong with a configuration frame read for model `requiredId`, in
// the order the checks are made.
enum class NfcFrameProblem {
    none,
    tooShort,      // no whole header, or not room for the whole image and CRC after it
    headerCrc,     // the header's CRC does not hold: its id and length are not trusted
    otherModel,    // byte 1 names another model
    imageCrc,      // the image's CRC does not hold
    releasesZero,  // hardware or firmware release 0
};

struct NfcFrameVerdict {
    NfcFrameProblem problem = NfcFrameProblem::none;
    std::string detail;  // plain words; never a CRC of data that holds a password

    bool ok() const { return problem == NfcFrameProblem::none; }
};

// `payloadLenght` is the model's: its image length plus 2. Logs the checks
// (never the image, nor its CRC).
NfcFrameVerdict checkFrameRead(std::span<const std::uint8_t> frame, int payloadLenght, int requiredId);

// The firmware release against the model's new-library generation: with
// `support`, a firmware below `fwmin` belongs to the older generation;
// without it, one above `fwmin` belongs to the newer. Writes the new-library
// lines "Checking newLib: ..." and "something is wrong!" / "all ok!".
bool firmwareFitsLibrary(bool support, int fwmin, int firmware);

// The frame's image bytes (from frame byte 16 on), with the model's password
// positions and the image's CRC hidden: "[1, 40, 21, *, ...]". The header is
// shown as it is.
std::string frameLogText(std::span<const std::uint8_t> frame, const cfg_version& layout);

}  // namespace vek
