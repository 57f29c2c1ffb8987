#include "core/nfc/nfc_memory_map.h"

#include "core/log/debug_console.h"

namespace vek {
namespace {

constexpr const char* kTag = "nfc_map_memory_v1";

}  // namespace

std::optional<NfcParameters> NfcParameters::generateFromBuffer(std::span<const std::uint8_t> frame)
{
    if (frame.size() <= NfcGeneralHeader::kSize)
        return std::nullopt;
    const auto payload = frame.subspan(NfcGeneralHeader::kSize);
    return NfcParameters{NfcFrame(payload.begin(), payload.end())};
}

std::optional<NfcMemoryMap> NfcMemoryMap::generateFromBuffer(std::span<const std::uint8_t> frame)
{
    logInfo("NfcMemoryMap.generateFromBuffer GENERAL header", kTag);
    if (!NfcGeneralHeader::generateFromBuffer(frame))
        return std::nullopt;
    logInfo("NfcMemoryMap.generateFromBuffer PARAMS header", kTag);
    auto parameters = NfcParameters::generateFromBuffer(frame);
    if (!parameters)
        return std::nullopt;
    logInfo("NfcMemoryMap.generateFromBuffer full NFC MAP", kTag);
    return NfcMemoryMap{std::move(*parameters)};
}

}  // namespace vek
