/*
 * Works out a unit's serial from its tag memory, reading the header first and the rest only once
 * the header says what it is and how long. A configuration frame is decoded with its model's
 * layout, an answer to a serial command by its first two data bytes. Each path checks the CRC or
 * the whole frame before it trusts the serial. A failed read gives nothing at all, while a memory
 * that was read but does not tell gives an unknown UnitSerial with its reason.
 */
#include "logic/factory/unit_serial_reading.h"

#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_frame_check.h"
#include "logic/nfc/nfc_frame_rules.h"
#include "logic/nfc/nfc_model_catalogue.h"

namespace vek {
namespace {

constexpr const char* kTag = "factory_nfc";

// Needs a full header. The CRC covers the bytes before its own position and is stored low byte
// first: 0x34, 0x12 stands for 0x1234.
bool headerSound(const NfcBytes& header)
{
    const std::uint16_t crc =
        Crc16Helper::calcCrc16(std::span(header).first(nfc_frame::kHeaderCrcByte), CrcLogging::Silent);
    return (header[nfc_frame::kHeaderCrcByte] | header[nfc_frame::kHeaderCrcByte + 1] << 8) == crc;
}

// The length counts the payload's two CRC bytes too: 6 means four bytes of data and the CRC.
int payloadLenghtOf(const NfcBytes& header)
{
    return header[nfc_frame::kPayloadLenghtByte] | header[nfc_frame::kPayloadLenghtByte + 1] << 8;
}

UnitSerial unknown(Phrase why)
{
    UnitSerial out;
    out.why = std::move(why);
    return out;
}

}  // namespace

ModelLayoutLookup layoutLookupOf(std::shared_ptr<const NfcModelCatalogue> models)
{
    // The lambda shares ownership of the catalogue, so it stays alive as long as the lookup does.
    // Only NfcModelError becomes "no layout"; other exceptions pass through.
    return [models = std::move(models)](int modelId) -> std::optional<cfg_version> {
        try {
            return models->load(modelId).target.layout;
        } catch (const NfcModelError& e) {
            logWarning("no layout for model " + std::to_string(modelId) + ": " + e.what(), kTag);
            return std::nullopt;
        }
    };
}

std::optional<UnitSerial> readUnitSerial(const TagMemoryReader& read, const ModelLayoutLookup& layoutOf)
{
    const NfcBytes header = read(nfc_frame::kHeaderSize);
    // A short header counts as a failed read, not as an unknown serial.
    if (header.size() < nfc_frame::kHeaderSize)
        return std::nullopt;
    if (!headerSound(header))
        return unknown(Phrase(&Translations::fac_unit_no_sound_frame));
    const int id = header[nfc_frame::kIdByte];
    const int command = header[nfc_frame::kCommandByte];
    const int direction = header[nfc_frame::kDirectionByte];
    const int payloadLenght = payloadLenghtOf(header);

    if (holdsConfigurationFrame(header)) {
        const std::optional<cfg_version> layout = layoutOf(id);
        if (!layout)
            return unknown(Phrase(&Translations::fac_unit_unknown_model, {Phrase::plain(std::to_string(id))}));
        // The image plus its two CRC bytes: a 200-byte image needs a payload length of 202.
        const int expected = static_cast<int>(layout->imageSize()) + 2;
        if (payloadLenght != expected)
            return unknown(Phrase(&Translations::fac_unit_wrong_length, {Phrase::plain(std::to_string(id))}));
        // The reader starts at the first byte each time, so the header is read again and counted
        // in.
        const NfcBytes frame = read(nfc_frame::kHeaderSize + static_cast<std::size_t>(expected));
        if (frame.empty())
            return std::nullopt;
        // Must pass before the image is cut out below, as that copy has no size test of its own.
        // The copy leaves the header and the final CRC out.
        if (const NfcFrameCheck check = checkConfigurationFrame(frame, expected); !check.ok())
            return unknown(Phrase(&Translations::fac_unit_damaged, {Phrase::plain(check.message)}));
        const ByteImage image(frame.begin() + nfc_frame::kHeaderSize,
                              frame.begin() + static_cast<std::ptrdiff_t>(nfc_frame::kHeaderSize) +
                                  static_cast<std::ptrdiff_t>(layout->imageSize()));
        UnitSerial out;
        out.source = UnitSerial::Source::configuration;
        out.modelId = id;
        out.serial = layout->getSerial(image);
        return out;
    }

    // Only the direction kAnswer will do here: a serial command in any other state does not show
    // that the unit took the serial.
    const bool programmingAnswer = id == nfc_frame::kSpecialCommandId && direction == nfc_frame::kAnswer &&
                                   (command == nfc_frame::kSerialAndBarcode || command == nfc_frame::kSetSerial);
    if (!programmingAnswer)
        return unknown(Phrase(&Translations::fac_unit_other_command, {Phrase::plain(std::to_string(command))}));
    // The data: serial (2 bytes), global password (2 bytes), then for 114 the
    // barcode; its CRC follows. The password bytes are read, never shown.
    if (payloadLenght < 4 || payloadLenght > 64)
        return unknown(Phrase(&Translations::fac_unit_answer_length, {Phrase::plain(std::to_string(payloadLenght))}));
    const NfcBytes frame = read(nfc_frame::kHeaderSize + static_cast<std::size_t>(payloadLenght));
    if (frame.empty())
        return std::nullopt;
    if (frame.size() < nfc_frame::kHeaderSize + static_cast<std::size_t>(payloadLenght))
        return unknown(Phrase(&Translations::fac_unit_answer_short));
    // Leaves out the payload's CRC: a length of 6 gives four data bytes, with the CRC right after
    // them. The minimum length of 4 accepted above ensures that data[0] and data[1] exist.
    const auto data = std::span(frame).subspan(nfc_frame::kHeaderSize, static_cast<std::size_t>(payloadLenght) - 2);
    const std::size_t crcAt = nfc_frame::kHeaderSize + data.size();
    if (Crc16Helper::calcCrc16(data, CrcLogging::Silent) != (frame[crcAt] | frame[crcAt + 1] << 8))
        return unknown(Phrase(&Translations::fac_unit_answer_damaged));
    UnitSerial out;
    out.source = UnitSerial::Source::lastProgramming;
    // Low byte first: 0xB0, 0x04 gives 1200. modelId stays 0, since this answer names no model.
    out.serial = data[0] | data[1] << 8;
    logInfo("the unit's memory holds its answer to serial " + std::to_string(out.serial), kTag);
    return out;
}

}  // namespace vek
