#include "core/nfc/nfc_general_header.h"

#include "core/log/debug_console.h"

namespace vek {

using namespace nfc_frame;

namespace {

constexpr const char* kTag = "nfc_map_memory_v1";

// The user password of a configuration frame, low byte first.
constexpr std::size_t kUserPasswordLow = kPayloadStart + kImageUserPassword;
constexpr std::size_t kUserPasswordHigh = kUserPasswordLow + 1;

std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The start address into its four bytes, lowest first.
void putAddress(std::array<std::uint8_t, NfcGeneralHeader::kSize>& buff, std::uint32_t address)
{
    buff[kAddressByte] = static_cast<std::uint8_t>(address & 0xFF);
    buff[kAddressByte + 1] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    buff[kAddressByte + 2] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
    buff[kAddressByte + 3] = static_cast<std::uint8_t>((address >> 24) & 0xFF);
}

// The payload length into its two bytes, low byte first.
void putPayloadLenght(std::array<std::uint8_t, NfcGeneralHeader::kSize>& buff, int payloadLenght)
{
    buff[kPayloadLenghtByte] = lowByte(payloadLenght);
    buff[kPayloadLenghtByte + 1] = lowByte(payloadLenght >> 8);
}

void checkPayloadLenght(int payloadLenght)
{
    if (payloadLenght < 0 || payloadLenght > NfcGeneralHeader::kMaxPayloadLenght)
        throw std::out_of_range("NFC payload length " + std::to_string(payloadLenght) + " does not fit 16 bits (0.." +
                                std::to_string(NfcGeneralHeader::kMaxPayloadLenght) + ")");
}

}  // namespace

NfcGeneralHeader::NfcGeneralHeader(int byte0, int deviceId, int customerId, int command, int byte4, int direction,
                                   int payloadLenght)
    : byte0_(lowByte(byte0)),
      deviceId_(lowByte(deviceId)),
      customerId_(lowByte(customerId)),
      command_(lowByte(command)),
      byte4_(lowByte(byte4)),
      direction_(lowByte(direction)),
      payloadLenght_(payloadLenght)
{
    checkPayloadLenght(payloadLenght);
    buff_[kByte0] = lowByte(byte0);
    buff_[kIdByte] = lowByte(deviceId);
    buff_[kCustomerByte] = lowByte(customerId);
    buff_[kCommandByte] = lowByte(command);
    buff_[kByte4] = lowByte(byte4);
    buff_[kDirectionByte] = lowByte(direction);
    putPayloadLenght(buff_, payloadLenght);
    buff_[kValueByte] = lowByte(kFreshValue);
    putAddress(buff_, kFreshAddress);
    buff_[kReservedByte] = 0;
    CRCcalc();
}

std::uint32_t NfcGeneralHeader::dsqStartAddress() const
{
    return static_cast<std::uint32_t>(buff_[kAddressByte]) | static_cast<std::uint32_t>(buff_[kAddressByte + 1]) << 8 |
           static_cast<std::uint32_t>(buff_[kAddressByte + 2]) << 16 |
           static_cast<std::uint32_t>(buff_[kAddressByte + 3]) << 24;
}

void NfcGeneralHeader::CRCcalc()
{
    const std::uint16_t crc = Crc16Helper::calcCrc16(std::span(buff_).first(kHeaderCrcByte));
    buff_[kHeaderCrcByte] = static_cast<std::uint8_t>(crc & 0xFF);
    buff_[kHeaderCrcByte + 1] = static_cast<std::uint8_t>(crc >> 8);
}

void NfcGeneralHeader::setDeviceID(int id)
{
    deviceId_ = lowByte(id);
    buff_[kIdByte] = lowByte(id);
    CRCcalc();
}

void NfcGeneralHeader::setCustomerID(int id)
{
    customerId_ = lowByte(id);
    buff_[kCustomerByte] = lowByte(id);
    CRCcalc();
}

void NfcGeneralHeader::SetCFGsize(int size)
{
    if (size < 0 || size > kMaxPayloadLenght - 3)
        throw std::out_of_range("NFC configuration size " + std::to_string(size) +
                                " gives a payload length beyond 16 bits");
    payloadLenght_ = size + 3;
    if (logEnabled(LogLevel::Info))
        logInfo("new payload lenght is " + std::to_string(size) + "+2+1", kTag);
    putPayloadLenght(buff_, payloadLenght_);
    CRCcalc();
}

void NfcGeneralHeader::SetDSQstartAddress(std::uint32_t address)
{
    if (logEnabled(LogLevel::Info))
        logInfo("dsq start address will be " + std::to_string(address), kTag);
    putAddress(buff_, address);
    CRCcalc();
}

void NfcGeneralHeader::SetValue(int value)
{
    if (logEnabled(LogLevel::Info))
        logInfo("buff[8] =  " + std::to_string(value), kTag);
    buff_[kValueByte] = lowByte(value);
    CRCcalc();
}

int NfcGeneralHeader::getPSW(std::span<const std::uint8_t> frame)
{
    if (frame.size() <= kUserPasswordHigh)
        throw NfcFrameError("NFC frame of " + std::to_string(frame.size()) +
                            " bytes is too short to hold the user password (40 bytes needed)");
    return frame[kUserPasswordHigh] * 256 + frame[kUserPasswordLow];
}

std::optional<NfcGeneralHeader> NfcGeneralHeader::generateFromBuffer(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kSize) {
        logError("Buffer Lenght is not ok", kTag);
        return std::nullopt;
    }
    const std::uint16_t calculated = Crc16Helper::calcCrc16(frame.first(kHeaderCrcByte));
    const int stored = frame[kHeaderCrcByte + 1] * 256 + frame[kHeaderCrcByte];
    if (logEnabled(LogLevel::Info))
        logInfo("NfcGeneralHeader.generateFromBuffer CRC -> crcCalc " + std::to_string(calculated) + " == crcStored " +
                    std::to_string(stored) + " ?",
                kTag);
    return NfcGeneralHeader(frame[kByte0], frame[kIdByte], frame[kCustomerByte], frame[kCommandByte], frame[kByte4],
                            frame[kDirectionByte], frame[kPayloadLenghtByte + 1] * 256 + frame[kPayloadLenghtByte]);
}

NfcFrame NfcGeneralHeader::frameWith(std::span<const std::uint8_t> data, CrcLogging logging) const
{
    NfcFrame frame(buff_.begin(), buff_.end());
    if (data.empty())
        return frame;
    const std::uint16_t crc = Crc16Helper::calcCrc16(data, logging);
    frame.reserve(kSize + data.size() + 2);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

NfcFrame NfcGeneralHeader::passwordFrame(int password) const
{
    if (password < 0 || password > 0xFFFF)
        throw std::out_of_range("a device password is a 16-bit value");
    const std::array<std::uint8_t, 2> data = {lowByte(password), lowByte(password >> 8)};
    return frameWith(data, CrcLogging::Withheld);
}

}  // namespace vek
