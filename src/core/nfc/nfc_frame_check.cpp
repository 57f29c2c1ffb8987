#include "core/nfc/nfc_frame_check.h"

#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_general_header.h"

#include <cstdio>

namespace vek {
namespace {

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string mismatch(const char* what, const CrcComparison& c)
{
    return std::string("The ") + what + " CRC of the frame read does not match (stored 0x" + hex4(c.stored) +
           ", computed 0x" + hex4(c.calculated) + "): the frame is damaged and is not used.";
}

}  // namespace

NfcFrameCheck checkConfigurationFrame(std::span<const std::uint8_t> frame, int payloadLenght)
{
    const std::size_t needed =
        NfcGeneralHeader::kSize + static_cast<std::size_t>(payloadLenght < 0 ? 0 : payloadLenght);
    if (payloadLenght < 3 || frame.size() < needed)
        return {NfcFrameFault::tooShort, "The frame read has " + std::to_string(frame.size()) +
                                             " bytes; a configuration frame has " + std::to_string(needed) +
                                             " (16-byte header, " + std::to_string(payloadLenght - 2) +
                                             "-byte image, 2-byte CRC): it is not used."};
    // Both parts fit: the length was checked above.
    const FrameCrcReport report = Crc16Helper::inspectFrame(frame, payloadLenght);
    const CrcComparison header = report.header.value();
    const CrcComparison image = report.configuration.value();
    if (!header.matches())
        return {NfcFrameFault::headerCrc, mismatch("header", header)};
    if (!image.matches())
        return {NfcFrameFault::imageCrc, mismatch("configuration", image)};
    return {};
}

}  // namespace vek
