#pragma once
// The 16-byte command header that opens every NFC frame exchanged with an
// amplifier or the relay programmer; where each field sits and what its
// codes mean is in nfc/nfc_frame_layout.h. The headers built here have
// byte 0 and byte 4 at 1, and a fresh value and start address until a
// setter changes them. Every setter keeps the CRC current.

#include "core/nfc/crc16_helper.h"
#include "core/nfc/nfc_frame_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

// A whole NFC frame: header, then payload.
using NfcFrame = std::vector<std::uint8_t>;

// A frame that is too short or otherwise unfit for what was asked of it.
class NfcFrameError : public std::runtime_error {
public:
    explicit NfcFrameError(const std::string& what) : std::runtime_error(what) {}
};

class NfcGeneralHeader {
public:
    static constexpr std::size_t kSize = nfc_frame::kHeaderSize;
    static constexpr int kMaxPayloadLenght = 0xFFFF;

    // Bytes 0..5 take the low 8 bits of the first six values, bytes 6..7 the
    // payload length (0..65535, else std::out_of_range); bytes 8..13 are those
    // of a fresh header and the CRC is computed.
    NfcGeneralHeader(int byte0, int deviceId, int customerId, int command, int byte4, int direction, int payloadLenght);

    int byte0() const { return byte0_; }
    int deviceId() const { return deviceId_; }
    int customerId() const { return customerId_; }
    int command() const { return command_; }
    int byte4() const { return byte4_; }
    int direction() const { return direction_; }
    int payloadLenght() const { return payloadLenght_; }
    int value() const { return buff_[nfc_frame::kValueByte]; }
    std::uint32_t dsqStartAddress() const;

    // The 16 header bytes, CRC included.
    const std::array<std::uint8_t, kSize>& buff() const { return buff_; }

    // Header CRC of bytes 0..13 into bytes 14 (low) and 15 (high).
    void CRCcalc();

    void setDeviceID(int id);
    void setCustomerID(int id);
    // Payload length := size + 3 (last image index + 1, plus the two CRC
    // bytes). A size that does not fit 16 bits throws std::out_of_range and
    // leaves the header as it was.
    void SetCFGsize(int size);
    void SetDSQstartAddress(std::uint32_t address);
    void SetValue(int value);

    // The user password of a configuration frame read from a device (frame
    // bytes 38 low, 39 high). Never logged. Throws NfcFrameError when the
    // frame is too short to hold it.
    static int getPSW(std::span<const std::uint8_t> frame);

    // The header of a received frame: bytes 0..5 and the payload length of
    // the frame, the rest as in a fresh header. Nothing (and an Error line)
    // when the frame is shorter than a header. The stored CRC is logged
    // beside the recomputed one, not enforced.
    static std::optional<NfcGeneralHeader> generateFromBuffer(std::span<const std::uint8_t> frame);

    // A request frame: these 16 bytes, the data, then the CRC of the data
    // (low byte first). Empty data gives the header alone. Data holding a
    // password must be passed with CrcLogging::Withheld.
    NfcFrame frameWith(std::span<const std::uint8_t> data, CrcLogging logging = CrcLogging::Full) const;

    // A special-command frame carrying a 16-bit password: these 16 bytes, the
    // password low byte then high byte, then the CRC over those two bytes.
    // Neither the password nor its CRC (which gives the password back)
    // reaches the log. Throws std::out_of_range outside 0..65535.
    NfcFrame passwordFrame(int password) const;

    bool operator==(const NfcGeneralHeader&) const = default;

private:
    int byte0_;
    int deviceId_;
    int customerId_;
    int command_;
    int byte4_;
    int direction_;
    int payloadLenght_;
    std::array<std::uint8_t, kSize> buff_{};
};

}  // namespace vek
