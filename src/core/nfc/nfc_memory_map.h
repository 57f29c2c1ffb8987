#pragma once
// Splitting a frame read from an NFC device into its header and its
// parameters (for a configuration frame: the image and its CRC).

#include "core/nfc/nfc_general_header.h"

#include <optional>
#include <span>

namespace vek {

class NfcParameters {
public:
    // Frame bytes 16 to the end.
    NfcFrame bytes;

    // Nothing when the frame has no byte after the header.
    static std::optional<NfcParameters> generateFromBuffer(std::span<const std::uint8_t> frame);
};

class NfcMemoryMap {
public:
    NfcParameters parameters;

    // Nothing when the header cannot be parsed or no parameter follows it.
    // The header must be valid but is not kept.
    static std::optional<NfcMemoryMap> generateFromBuffer(std::span<const std::uint8_t> frame);
};

}  // namespace vek
