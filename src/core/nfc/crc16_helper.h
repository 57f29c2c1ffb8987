#pragma once
// CRC-16/ARC (polynomial 0x8005 bit-reflected, initial value 0, no final XOR)
// as the NFC amplifiers and the relay programmer compute it over the command
// header and the payload of every frame. Computed a nibble at a time.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vek {

// Whether calcCrc16 shows the bytes and the CRC in its trace lines. Data that
// carries a password (user or global) must be processed with Withheld: the
// CRC of a two-byte password gives the password back. Silent writes no line
// at all (the simulated devices, which stand for hardware, not for this
// program).
enum class CrcLogging { Full, Withheld, Silent };

// One CRC as stored in a frame (low byte first) and as recomputed.
struct CrcComparison {
    std::uint16_t stored = 0;
    std::uint16_t calculated = 0;
    bool matches() const { return stored == calculated; }
};

// The two CRCs of a received configuration frame; nothing where the frame is
// too short for that part.
struct FrameCrcReport {
    std::optional<CrcComparison> header;
    std::optional<CrcComparison> configuration;
};

class Crc16Helper {
public:
    // CRC-16/ARC of each nibble 0..15: the register after shifting the nibble
    // through four reflected steps. Built once, never changed.
    static const std::array<std::uint16_t, 16>& crc16Table();

    // CRC of a non-empty byte sequence; throws std::invalid_argument when it
    // is empty. Writes two debug lines (tag "crc16").
    static std::uint16_t calcCrc16(std::span<const std::uint8_t> bytes, CrcLogging logging = CrcLogging::Full);

    // Recomputes the header CRC (bytes 0..13 against 14..15) and the
    // configuration CRC (the image, frame bytes 16 .. payload length + 13,
    // against the two bytes after it: the range this program's own writer
    // protects) of a received frame and logs both. True only when both CRCs
    // hold; a mismatch or a frame too short for either part is refused.
    // `payloadLenght` is the image plus its two CRC bytes, as the
    // configuration write header of the model's layout carries it.
    static bool checkCrc16(std::span<const std::uint8_t> frame, int payloadLenght);

    // The comparisons without any log line, for callers that want to act on
    // a mismatch.
    static FrameCrcReport inspectFrame(std::span<const std::uint8_t> frame, int payloadLenght);
};

}  // namespace vek
