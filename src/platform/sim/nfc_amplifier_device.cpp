#include "platform/sim/nfc_amplifier_device.h"

#include "core/nfc/crc16_helper.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vek::sim {
namespace {

// The frame's layout is the one the units and the tool share; what the
// device does with a frame is its own.
using nfc_frame::kCommandByte;
using nfc_frame::kDirectionByte;
using nfc_frame::kHeaderCrcByte;
using nfc_frame::kHeaderSize;
using nfc_frame::kIdByte;
using nfc_frame::kPayloadLenghtByte;
using nfc_frame::kValueByte;

// Image bytes every layout keeps in the same place.
constexpr std::size_t kImageModel = nfc_frame::kImageModelId;
constexpr std::size_t kImageRelHw = nfc_frame::kImageHardware;
constexpr std::size_t kImageRelFw = nfc_frame::kImageFirmware;
constexpr std::size_t kImagePswUser = nfc_frame::kImageUserPassword;  // low byte; high byte next
constexpr std::size_t kMinimumImage = 40;

std::uint16_t crcOf(std::span<const std::uint8_t> bytes)
{
    return Crc16Helper::calcCrc16(bytes, CrcLogging::Silent);
}

void putCrc(NfcBytes& bytes, std::size_t at, std::uint16_t crc)
{
    bytes[at] = static_cast<std::uint8_t>(crc & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(crc >> 8);
}

void sealHeader(NfcBytes& memory)
{
    putCrc(memory, kHeaderCrcByte, crcOf(std::span(memory).first(kHeaderCrcByte)));
}

int payloadLenghtOf(const NfcBytes& memory)
{
    return memory[kPayloadLenghtByte] | memory[kPayloadLenghtByte + 1] << 8;
}

bool headerSound(const NfcBytes& memory)
{
    return crcOf(std::span(memory).first(kHeaderCrcByte)) == (memory[kHeaderCrcByte] | memory[kHeaderCrcByte + 1] << 8);
}

// The data of a request's payload when its CRC holds; nothing otherwise.
std::optional<NfcBytes> payloadData(const NfcBytes& memory, int payloadLenght)
{
    if (payloadLenght < 3)
        return std::nullopt;
    const auto data = std::span(memory).subspan(kHeaderSize, static_cast<std::size_t>(payloadLenght) - 2);
    const std::size_t crcAt = kHeaderSize + data.size();
    if (crcOf(data) != (memory[crcAt] | memory[crcAt + 1] << 8))
        return std::nullopt;
    return NfcBytes(data.begin(), data.end());
}

std::chrono::steady_clock::time_point steadyNow()
{
    return std::chrono::steady_clock::now();
}

}  // namespace

NfcAmplifierDevice::NfcAmplifierDevice(int modelId, NfcBytes image, int customerId, std::size_t memorySize,
                                       NfcClock clock)
    : modelId_(modelId),
      customerId_(customerId),
      memorySize_(memorySize),
      clock_(clock ? std::move(clock) : NfcClock(steadyNow)),
      image_(std::move(image))
{
    if (image_.size() < kMinimumImage)
        throw std::invalid_argument("an NFC amplifier image has at least " + std::to_string(kMinimumImage) +
                                    " bytes, not " + std::to_string(image_.size()));
    if (memorySize_ < kHeaderSize + image_.size() + 2)
        throw std::invalid_argument("an NFC memory of " + std::to_string(memorySize_) +
                                    " bytes cannot hold a configuration frame of " +
                                    std::to_string(kHeaderSize + image_.size() + 2));
    memory_.assign(memorySize_, 0);
    const NfcBytes frame = configurationFrameLocked(kDirectionAtRest);
    std::copy(frame.begin(), frame.end(), memory_.begin());
}

void NfcAmplifierDevice::actAsRelayProgrammer(int servedModelId)
{
    std::lock_guard lock(mutex_);
    servedModelId_ = servedModelId;
}

bool NfcAmplifierDevice::isRelayProgrammer() const
{
    std::lock_guard lock(mutex_);
    return servedModelId_.has_value();
}

NfcBytes NfcAmplifierDevice::readMemory(std::size_t offset, std::size_t length)
{
    std::lock_guard lock(mutex_);
    if (offset > memorySize_ || length > memorySize_ - offset)
        throw std::out_of_range("NFC memory read beyond its " + std::to_string(memorySize_) + " bytes");
    actIfDueLocked(clock_());
    return NfcBytes(memory_.begin() + static_cast<std::ptrdiff_t>(offset),
                    memory_.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

void NfcAmplifierDevice::writeMemory(std::size_t offset, std::span<const std::uint8_t> data)
{
    std::lock_guard lock(mutex_);
    if (offset > memorySize_ || data.size() > memorySize_ - offset)
        throw std::out_of_range("NFC memory write beyond its " + std::to_string(memorySize_) + " bytes");
    const auto now = clock_();
    actIfDueLocked(now);
    std::copy(data.begin(), data.end(), memory_.begin() + static_cast<std::ptrdiff_t>(offset));
    noteWriteLocked(offset, data.size(), now);
}

void NfcAmplifierDevice::poll()
{
    std::lock_guard lock(mutex_);
    actIfDueLocked(clock_());
}

void NfcAmplifierDevice::restart()
{
    std::lock_guard lock(mutex_);
    requestPending_ = false;
    writtenFromStart_ = 0;
    const NfcBytes frame = configurationFrameLocked(kDirectionAtRest);
    std::copy(frame.begin(), frame.end(), memory_.begin());
}

void NfcAmplifierDevice::noteWriteLocked(std::size_t offset, std::size_t length,
                                         std::chrono::steady_clock::time_point now)
{
    if (offset == 0)
        writtenFromStart_ = length;
    else if (offset <= writtenFromStart_)
        writtenFromStart_ = std::max(writtenFromStart_, offset + length);
    const bool request = writtenFromStart_ >= kHeaderSize && memory_[kDirectionByte] == kDirectionRequest &&
                         headerSound(memory_) && writtenFromStart_ >= kHeaderSize + requestLengthLocked() &&
                         kHeaderSize + requestLengthLocked() <= memorySize_;
    // A write inside the request (re)starts its delay.
    if (request && offset < kHeaderSize + requestLengthLocked())
        completedAt_ = now;
    requestPending_ = request;
}

// The payload a request carries as the device reads it: the declared length,
// except for the special commands whose declared length is not what follows
// the header (temperature request and factory-test enable declare 2 and carry
// a byte and its CRC; an upgrade step declares 252 and carries 251).
std::size_t NfcAmplifierDevice::requestLengthLocked() const
{
    const auto declared = static_cast<std::size_t>(payloadLenghtOf(memory_));
    if (memory_[kIdByte] != kSpecialCommandDeviceId)
        return declared;
    switch (memory_[kCommandByte]) {
        case nfc_frame::kTemperature:
        case nfc_frame::kFactoryTest:
            return 3;
        case nfc_frame::kUpgrade:
            return 251;
        default:
            return declared;
    }
}

std::chrono::milliseconds NfcAmplifierDevice::configurationDelayLocked() const
{
    return faults_.configurationDelay.value_or(kDefaultConfigurationDelay);
}

void NfcAmplifierDevice::actIfDueLocked(std::chrono::steady_clock::time_point now)
{
    if (!requestPending_)
        return;
    const bool slow = memory_[kCommandByte] == nfc_frame::kWriteConfiguration;
    if (slow && now - completedAt_ < configurationDelayLocked())
        return;
    requestPending_ = false;
    writtenFromStart_ = 0;
    if (faults_.noAnswer) {
        ++requestsIgnored_;
        return;
    }
    handleRequestLocked();
}

void NfcAmplifierDevice::answerHeaderLocked(std::uint8_t direction)
{
    memory_[kDirectionByte] = direction;
    sealHeader(memory_);
    ++requestsAnswered_;
}

void NfcAmplifierDevice::handleRequestLocked()
{
    const int command = memory_[kCommandByte];
    const int addressee = memory_[kIdByte];
    const int payloadLenght = payloadLenghtOf(memory_);
    const int identity = faults_.reportedModelId.value_or(modelId_);

    if (faults_.refuseRequests) {
        answerHeaderLocked(kDirectionNotForMe);
        return;
    }
    if (servedModelId_ && command == nfc_frame::kIdentify && memory_[kValueByte] == nfc_frame::kIdentifyValue) {
        memory_[kIdByte] = static_cast<std::uint8_t>(*servedModelId_);
        answerHeaderLocked(kDirectionAnswer);
        return;
    }
    if (addressee == kSpecialCommandDeviceId) {
        std::optional<NfcBytes> data;
        const int spoken = static_cast<int>(requestLengthLocked());
        if (spoken > 0 && !(data = payloadData(memory_, spoken))) {
            ++requestsIgnored_;
            return;
        }
        if (command == nfc_frame::kSetUserPassword) {
            if (!data || data->size() != 2) {
                ++requestsIgnored_;
                return;
            }
            image_[kImagePswUser] = (*data)[0];
            image_[kImagePswUser + 1] = (*data)[1];
            // The answer carries the new password in place of bytes 0..1.
            memory_[nfc_frame::kPasswordAnswerByte] = (*data)[0];
            memory_[nfc_frame::kPasswordAnswerByte + 1] = (*data)[1];
        } else if (data) {
            storeProductionValuesLocked(command, *data);
        }
        answerHeaderLocked(kDirectionAnswer);
        return;
    }
    if (addressee != identity) {
        answerHeaderLocked(kDirectionNotForMe);
        return;
    }
    if (command == nfc_frame::kWriteConfiguration) {
        const std::optional<NfcBytes> data =
            payloadLenght == static_cast<int>(image_.size()) + 2 ? payloadData(memory_, payloadLenght) : std::nullopt;
        if (!data) {
            ++requestsIgnored_;
            return;
        }
        NfcBytes stored = *data;
        // The device's identity is its own, whatever the image says.
        for (std::size_t at : {kImageModel, kImageRelHw, kImageRelFw})
            stored[at] = image_[at];
        image_ = std::move(stored);
        ++imagesStored_;
    } else if (command != nfc_frame::kReadConfiguration) {
        answerHeaderLocked(kDirectionAnswer);
        return;
    }
    const NfcBytes frame = configurationFrameLocked(kDirectionAnswer);
    std::copy(frame.begin(), frame.end(), memory_.begin());
    ++requestsAnswered_;
}

void NfcAmplifierDevice::storeProductionValuesLocked(int command, const NfcBytes& data)
{
    const auto putLittleEndian = [this](const std::vector<std::size_t>& places, int value) {
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i] < image_.size())
                image_[places[i]] = i < 2 ? static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF) : 0;
    };
    const auto putBarcode = [this](std::span<const std::uint8_t> text) {
        if (!identityPlaces_ || identityPlaces_->barcodeBytes == 0)
            return;
        for (std::size_t i = 0; i < identityPlaces_->barcodeBytes; ++i) {
            const std::size_t at = identityPlaces_->barcodeStart + i;
            if (at < image_.size())
                image_[at] = i < text.size() && i + 1 < identityPlaces_->barcodeBytes ? text[i] : 0;
        }
    };
    switch (command) {
        case nfc_frame::kSerialAndBarcode:
        case nfc_frame::kSetSerial:
            if (data.size() < 4 || !identityPlaces_)
                break;
            putLittleEndian(identityPlaces_->serial, data[0] | data[1] << 8);
            putLittleEndian(identityPlaces_->globalPassword, data[2] | data[3] << 8);
            if (command == nfc_frame::kSerialAndBarcode) {
                const auto text = std::span(data).subspan(4);
                const auto end = std::find(text.begin(), text.end(), 0);
                putBarcode(text.first(static_cast<std::size_t>(end - text.begin())));
            }
            break;
        case nfc_frame::kSetBarcode: {
            const auto end = std::find(data.begin(), data.end(), 0);
            putBarcode(std::span(data).first(static_cast<std::size_t>(end - data.begin())));
            break;
        }
        case nfc_frame::kTemperature:
            memory_[nfc_frame::kTemperatureNowByte] = static_cast<std::uint8_t>(temperatureNow_);
            memory_[nfc_frame::kTemperatureHighestByte] = static_cast<std::uint8_t>(temperatureHighest_);
            break;
        case nfc_frame::kFactoryTest:
            factoryTestEnabled_ = true;
            break;
        case nfc_frame::kUpgrade:
            if (data.size() >= 4)
                upgradeBlocks_.push_back(static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                                    static_cast<std::uint32_t>(data[3]) << 24));
            break;
        default:
            break;
    }
}

void NfcAmplifierDevice::setIdentityPlaces(NfcIdentityPlaces places)
{
    std::lock_guard lock(mutex_);
    identityPlaces_ = std::move(places);
}

void NfcAmplifierDevice::setTemperature(int now, int highest)
{
    std::lock_guard lock(mutex_);
    temperatureNow_ = now;
    temperatureHighest_ = highest;
}

bool NfcAmplifierDevice::factoryTestEnabled() const
{
    std::lock_guard lock(mutex_);
    return factoryTestEnabled_;
}

std::vector<std::uint32_t> NfcAmplifierDevice::upgradeBlocks() const
{
    std::lock_guard lock(mutex_);
    return upgradeBlocks_;
}

NfcBytes NfcAmplifierDevice::configurationFrameLocked(std::uint8_t direction) const
{
    const int payloadLenght = static_cast<int>(image_.size()) + 2;
    NfcBytes frame(kHeaderSize, 0);
    frame[nfc_frame::kByte0] = nfc_frame::kByte0Value;
    frame[kIdByte] = static_cast<std::uint8_t>(faults_.reportedModelId.value_or(modelId_));
    frame[nfc_frame::kCustomerByte] = static_cast<std::uint8_t>(customerId_);
    frame[kCommandByte] = nfc_frame::kReadConfiguration;
    frame[nfc_frame::kByte4] = nfc_frame::kByte4Value;
    frame[kDirectionByte] = direction;
    frame[kPayloadLenghtByte] = static_cast<std::uint8_t>(payloadLenght & 0xFF);
    frame[kPayloadLenghtByte + 1] = static_cast<std::uint8_t>(payloadLenght >> 8);
    frame[kValueByte] = nfc_frame::kFreshValue;
    for (std::size_t i = 0; i < 4; ++i)
        frame[nfc_frame::kAddressByte + i] = static_cast<std::uint8_t>((nfc_frame::kFreshAddress >> (8 * i)) & 0xFF);
    sealHeader(frame);
    NfcBytes image = image_;
    if (faults_.releasesZero) {
        image[kImageRelHw] = 0;
        image[kImageRelFw] = 0;
    }
    frame.insert(frame.end(), image.begin(), image.end());
    std::uint16_t crc = crcOf(image);
    if (faults_.badCrc)
        crc ^= 0x0101;
    frame.resize(frame.size() + 2);
    putCrc(frame, frame.size() - 2, crc);
    return frame;
}

NfcBytes NfcAmplifierDevice::configurationFrame(std::uint8_t direction) const
{
    std::lock_guard lock(mutex_);
    return configurationFrameLocked(direction);
}

NfcBytes NfcAmplifierDevice::image() const
{
    std::lock_guard lock(mutex_);
    return image_;
}

NfcBytes NfcAmplifierDevice::memory() const
{
    std::lock_guard lock(mutex_);
    return memory_;
}

int NfcAmplifierDevice::imagesStored() const
{
    std::lock_guard lock(mutex_);
    return imagesStored_;
}

int NfcAmplifierDevice::requestsAnswered() const
{
    std::lock_guard lock(mutex_);
    return requestsAnswered_;
}

int NfcAmplifierDevice::requestsIgnored() const
{
    std::lock_guard lock(mutex_);
    return requestsIgnored_;
}

void NfcAmplifierDevice::setFaults(const NfcDeviceFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // The faults that change what the device shows take effect on its frame
    // at once, as if it had just started with them.
    const NfcBytes frame =
        configurationFrameLocked(memory_[kDirectionByte] == kDirectionAnswer ? kDirectionAnswer : kDirectionAtRest);
    if (!requestPending_)
        std::copy(frame.begin(), frame.end(), memory_.begin());
}

NfcDeviceFaults NfcAmplifierDevice::faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

}  // namespace vek::sim
