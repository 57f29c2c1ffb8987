#pragma once
// The checks a configuration frame read from a device must pass before its
// image is used: long enough for the header, the whole image and its CRC,
// and both CRCs (header, image) as the device computed them.

#include <cstdint>
#include <span>
#include <string>

namespace vek {

enum class NfcFrameFault { none, tooShort, headerCrc, imageCrc };

struct NfcFrameCheck {
    NfcFrameFault fault = NfcFrameFault::none;
    std::string message;  // empty when the frame passes

    bool ok() const { return fault == NfcFrameFault::none; }
};

// `payloadLenght` is what the model's layout gives: the image's size plus
// the two CRC bytes. A frame longer than header + payload is accepted (tag
// memories are read in whole blocks); the bytes after the CRC are ignored.
// Logs nothing.
NfcFrameCheck checkConfigurationFrame(std::span<const std::uint8_t> frame, int payloadLenght);

}  // namespace vek
