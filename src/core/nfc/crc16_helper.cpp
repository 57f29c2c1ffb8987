#include "core/nfc/crc16_helper.h"

#include "core/log/debug_console.h"
#include "core/nfc/nfc_frame_layout.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

constexpr const char* kTag = "crc16";
constexpr std::size_t kHeaderCrcIndex = nfc_frame::kHeaderCrcByte;
constexpr std::size_t kPayloadStart = nfc_frame::kPayloadStart;

constexpr std::array<std::uint16_t, 16> buildNibbleTable()
{
    std::array<std::uint16_t, 16> table{};
    for (std::uint16_t nibble = 0; nibble < 16; ++nibble) {
        std::uint16_t reg = nibble;
        for (int step = 0; step < 4; ++step)
            reg = (reg & 1) ? static_cast<std::uint16_t>((reg >> 1) ^ 0xA001) : static_cast<std::uint16_t>(reg >> 1);
        table[nibble] = reg;
    }
    return table;
}

constexpr std::array<std::uint16_t, 16> kNibbleTable = buildNibbleTable();

// The register update for one byte: low nibble first, then high nibble.
std::uint16_t crcOf(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        std::uint16_t t = kNibbleTable[crc & 0xF];
        crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ t ^ kNibbleTable[b & 0xF]);
        t = kNibbleTable[crc & 0xF];
        crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ t ^ kNibbleTable[(b >> 4) & 0xF]);
    }
    return crc;
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::uint16_t storedCrcAt(std::span<const std::uint8_t> frame, std::size_t lowIndex)
{
    return static_cast<std::uint16_t>(frame[lowIndex + 1] * 256 + frame[lowIndex]);
}

// The comparison for the data frame[first .. lowIndex-1] protected by the CRC
// at frame[lowIndex], frame[lowIndex+1]; nothing when the frame is too short
// or the data is empty.
std::optional<CrcComparison> compareAt(std::span<const std::uint8_t> frame, std::size_t first, std::size_t lowIndex)
{
    if (lowIndex <= first || frame.size() < lowIndex + 2)
        return std::nullopt;
    return CrcComparison{storedCrcAt(frame, lowIndex), crcOf(frame.subspan(first, lowIndex - first))};
}

// Where the configuration CRC of a frame with this payload length starts;
// nothing when the payload cannot hold data and a CRC.
std::optional<std::size_t> configurationCrcIndex(int payloadLenght)
{
    if (payloadLenght < 3)
        return std::nullopt;
    // The payload is the data, then its two CRC bytes.
    return kPayloadStart + static_cast<std::size_t>(payloadLenght) - 2;
}

// Logs one part of checkCrc16 and answers whether its CRC holds; throws when
// the frame is too short for it.
bool logPart(std::span<const std::uint8_t> frame, const char* part, std::size_t first, std::size_t lowIndex)
{
    if (lowIndex <= first || frame.size() < lowIndex + 2)
        throw std::out_of_range("frame too short for its CRC");
    const std::uint16_t stored = storedCrcAt(frame, lowIndex);
    const std::uint16_t calculated = Crc16Helper::calcCrc16(frame.subspan(first, lowIndex - first));
    if (logEnabled(LogLevel::Info))
        logInfo(std::string("checkCrc16-> Read <") + part + "> CRC=0x" + hex(stored) + " (" +
                    std::to_string(frame[lowIndex]) + "-" + std::to_string(frame[lowIndex + 1]) +
                    ")  Calculated CRC=0x" + hex(calculated),
                kTag);
    return stored == calculated;
}

}  // namespace

const std::array<std::uint16_t, 16>& Crc16Helper::crc16Table()
{
    return kNibbleTable;
}

std::uint16_t Crc16Helper::calcCrc16(std::span<const std::uint8_t> bytes, CrcLogging logging)
{
    if (bytes.empty())
        throw std::invalid_argument("Crc16Helper.calcCrc16: nothing to process (empty input)");
    if (logging == CrcLogging::Silent)
        return crcOf(bytes);
    const bool show = logging == CrcLogging::Full;
    // Part of the debug trail of every frame: nothing to warn of.
    logDebug(show ? "Crc16Helper.calcCrc16 -> range to process: " + std::to_string(bytes.front()) + "-" +
                        std::to_string(bytes.back())
                  : std::string("Crc16Helper.calcCrc16 -> range to process: (withheld)"),
             kTag);
    const std::uint16_t crc = crcOf(bytes);
    const std::string count = std::to_string(bytes.size());
    logDebug(show ? "Crc16Helper.calcCrc16 -> [CRC] " + count + " elements ->  " + std::to_string(crc) + " (0x" +
                        hex(crc) + ")"
                  : "Crc16Helper.calcCrc16 -> [CRC] " + count + " elements ->  (withheld)",
             kTag);
    return crc;
}

bool Crc16Helper::checkCrc16(std::span<const std::uint8_t> frame, int payloadLenght)
{
    bool sound = true;
    try {
        try {
            if (!logPart(frame, "HEADER", 0, kHeaderCrcIndex)) {
                logError("HEADER CRC MISMATCH", kTag);
                sound = false;
            }
        } catch (const std::exception&) {
            logError("HEADER CRC ERROR", kTag);
            sound = false;
        }
        try {
            const auto crcIndex = configurationCrcIndex(payloadLenght);
            if (!crcIndex)
                throw std::out_of_range("payload too short for data and CRC");
            // The image starts right after the header; its CRC follows it.
            if (!logPart(frame, "CFG", kPayloadStart, *crcIndex)) {
                logError("CFG CRC MISMATCH", kTag);
                sound = false;
            }
        } catch (const std::exception&) {
            logError("CFG CRC ERROR", kTag);
            sound = false;
        }
    } catch (...) {
        logError("CRC PROCEDURE EXCEPTION", kTag);
        return false;
    }
    if (!sound)
        logError("CRC CHECK FAILED: the frame is refused", kTag);
    return sound;
}

FrameCrcReport Crc16Helper::inspectFrame(std::span<const std::uint8_t> frame, int payloadLenght)
{
    FrameCrcReport report;
    report.header = compareAt(frame, 0, kHeaderCrcIndex);
    if (const auto crcIndex = configurationCrcIndex(payloadLenght))
        report.configuration = compareAt(frame, kPayloadStart, *crcIndex);
    return report;
}

}  // namespace vek
