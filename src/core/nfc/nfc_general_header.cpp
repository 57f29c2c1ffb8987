#include "nfc/nfc_general_header.h"

#include "log/debug_console.h"

namespace vek {
namespace {

constexpr const char* kTag = "nfc_map_memory_v1";

constexpr std::uint8_t kFreshValue = 0xD2;
constexpr std::uint32_t kFreshDsqStartAddress = 0x0007E000;
constexpr std::size_t kUserPasswordLow = 38;
constexpr std::size_t kUserPasswordHigh = 39;

std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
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
    buff_[0] = lowByte(byte0);
    buff_[1] = lowByte(deviceId);
    buff_[2] = lowByte(customerId);
    buff_[3] = lowByte(command);
    buff_[4] = lowByte(byte4);
    buff_[5] = lowByte(direction);
    buff_[6] = lowByte(payloadLenght);
    buff_[7] = lowByte(payloadLenght >> 8);
    buff_[8] = kFreshValue;
    buff_[9] = static_cast<std::uint8_t>(kFreshDsqStartAddress & 0xFF);
    buff_[10] = static_cast<std::uint8_t>((kFreshDsqStartAddress >> 8) & 0xFF);
    buff_[11] = static_cast<std::uint8_t>((kFreshDsqStartAddress >> 16) & 0xFF);
    buff_[12] = static_cast<std::uint8_t>((kFreshDsqStartAddress >> 24) & 0xFF);
    buff_[13] = 0;
    CRCcalc();
}

std::uint32_t NfcGeneralHeader::dsqStartAddress() const
{
    return static_cast<std::uint32_t>(buff_[9]) | static_cast<std::uint32_t>(buff_[10]) << 8 |
           static_cast<std::uint32_t>(buff_[11]) << 16 | static_cast<std::uint32_t>(buff_[12]) << 24;
}

void NfcGeneralHeader::CRCcalc()
{
    const std::uint16_t crc = Crc16Helper::calcCrc16(std::span(buff_).first(14));
    buff_[14] = static_cast<std::uint8_t>(crc & 0xFF);
    buff_[15] = static_cast<std::uint8_t>(crc >> 8);
}

void NfcGeneralHeader::setDeviceID(int id)
{
    deviceId_ = lowByte(id);
    buff_[1] = lowByte(id);
    CRCcalc();
}

void NfcGeneralHeader::setCustomerID(int id)
{
    customerId_ = lowByte(id);
    buff_[2] = lowByte(id);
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
    buff_[6] = lowByte(payloadLenght_);
    buff_[7] = lowByte(payloadLenght_ >> 8);
    CRCcalc();
}

void NfcGeneralHeader::SetDSQstartAddress(std::uint32_t address)
{
    if (logEnabled(LogLevel::Info))
        logInfo("dsq start address will be " + std::to_string(address), kTag);
    buff_[9] = static_cast<std::uint8_t>(address & 0xFF);
    buff_[10] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    buff_[11] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
    buff_[12] = static_cast<std::uint8_t>((address >> 24) & 0xFF);
    CRCcalc();
}

void NfcGeneralHeader::SetValue(int value)
{
    if (logEnabled(LogLevel::Info))
        logInfo("buff[8] =  " + std::to_string(value), kTag);
    buff_[8] = lowByte(value);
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
    const std::uint16_t calculated = Crc16Helper::calcCrc16(frame.first(14));
    const int stored = frame[15] * 256 + frame[14];
    if (logEnabled(LogLevel::Info))
        logInfo("NfcGeneralHeader.generateFromBuffer CRC -> crcCalc " + std::to_string(calculated) + " == crcStored " +
                    std::to_string(stored) + " ?",
                kTag);
    return NfcGeneralHeader(frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[7] * 256 + frame[6]);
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
