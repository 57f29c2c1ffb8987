#include "logic/nfc/ndef_message.h"

namespace vek {

namespace {

constexpr std::uint8_t kCapabilityMagic = 0xE1;
constexpr std::uint8_t kNullTlv = 0x00;
constexpr std::uint8_t kNdefTlv = 0x03;
constexpr std::uint8_t kTerminatorTlv = 0xFE;

// One NDEF record: flags, type length, payload length (1 or 4 bytes), id
// length when IL is set, type, id, payload.
std::optional<std::string> recordPayload(std::span<const std::uint8_t> message)
{
    if (message.size() < 3)
        return std::nullopt;
    const std::uint8_t flags = message[0];
    const bool shortRecord = flags & 0x10;
    const bool hasId = flags & 0x08;
    std::size_t at = 1;
    const std::size_t typeLength = message[at++];
    std::size_t payloadLength = 0;
    if (shortRecord) {
        payloadLength = message[at++];
    } else {
        if (message.size() < at + 4)
            return std::nullopt;
        payloadLength = static_cast<std::size_t>(message[at]) << 24 | static_cast<std::size_t>(message[at + 1]) << 16 |
                        static_cast<std::size_t>(message[at + 2]) << 8 | message[at + 3];
        at += 4;
    }
    std::size_t idLength = 0;
    if (hasId) {
        if (message.size() <= at)
            return std::nullopt;
        idLength = message[at++];
    }
    at += typeLength + idLength;
    if (at > message.size() || payloadLength > message.size() - at)
        return std::nullopt;
    return std::string(message.begin() + static_cast<std::ptrdiff_t>(at),
                       message.begin() + static_cast<std::ptrdiff_t>(at + payloadLength));
}

}  // namespace

std::optional<std::string> firstNdefRecordPayload(std::span<const std::uint8_t> memory)
{
    // Only memory that starts as an NDEF tag's does is read: a capability
    // container, the NDEF block, or the usual lock-control block (01 03)
    // before it. An amplifier's configuration frame starts otherwise.
    std::size_t at = 0;
    if (memory.size() >= 4 && memory[0] == kCapabilityMagic)
        at = 4;
    else if (memory.empty() ||
             !(memory[0] == kNdefTlv || (memory.size() > 1 && memory[0] == 0x01 && memory[1] == 0x03)))
        return std::nullopt;
    while (at < memory.size()) {
        const std::uint8_t tag = memory[at++];
        if (tag == kNullTlv)
            continue;
        if (tag == kTerminatorTlv || at >= memory.size())
            return std::nullopt;
        std::size_t length = memory[at++];
        if (length == 0xFF) {
            if (at + 2 > memory.size())
                return std::nullopt;
            length = static_cast<std::size_t>(memory[at]) << 8 | memory[at + 1];
            at += 2;
        }
        if (length > memory.size() - at)
            return std::nullopt;
        if (tag == kNdefTlv)
            return recordPayload(memory.subspan(at, length));
        at += length;
    }
    return std::nullopt;
}

}  // namespace vek
