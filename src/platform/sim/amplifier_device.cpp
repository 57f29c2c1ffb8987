#include "platform/sim/amplifier_device.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace vek::sim {
namespace {

constexpr std::uint8_t kCmdPrefix = 0x40;
constexpr std::uint8_t kCmdReadCfg = 0x64;
constexpr std::uint8_t kCmdWriteCfg = 0x65;

}  // namespace

AmplifierDevice::AmplifierDevice(int productId, UsbBytes image) : productId_(productId), image_(std::move(image))
{
    if (image_.size() != kImageSize)
        throw std::invalid_argument("an amplifier image has " + std::to_string(kImageSize) + " bytes, not " +
                                    std::to_string(image_.size()));
}

UsbBytes AmplifierDevice::image() const
{
    std::lock_guard lock(mutex_);
    return image_;
}

int AmplifierDevice::imagesStored() const
{
    std::lock_guard lock(mutex_);
    return imagesStored_;
}

void AmplifierDevice::setFaults(const AmplifierFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
    exchangesSinceFaults_ = -1;
}

void AmplifierDevice::interfaceClaimed()
{
    resetExchange();
    std::lock_guard lock(mutex_);
    ++exchangesSinceFaults_;
}

AmplifierFaults AmplifierDevice::faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

bool AmplifierDevice::unplugged() const
{
    std::lock_guard lock(mutex_);
    return unplugged_;
}

void AmplifierDevice::unplug()
{
    std::lock_guard lock(mutex_);
    unplugged_ = true;
}

void AmplifierDevice::resetExchange()
{
    std::lock_guard lock(mutex_);
    phase_ = Phase::Idle;
    packet_ = 0;
    transferIndex_ = 0;
    pending_.clear();
}

std::vector<TransferRecord> AmplifierDevice::transfers() const
{
    std::lock_guard lock(mutex_);
    return transfers_;
}

void AmplifierDevice::clearTransfers()
{
    std::lock_guard lock(mutex_);
    transfers_.clear();
}

void AmplifierDevice::record(bool in, const UsbBytes& data, TransferStatus status)
{
    // A long-running simulation keeps only the recent transfers.
    constexpr std::size_t kKept = 4096;
    if (transfers_.size() >= kKept)
        transfers_.erase(transfers_.begin(), transfers_.begin() + kKept / 2);
    transfers_.push_back({in, data, status});
}

UsbBytes AmplifierDevice::ackPacket(std::uint8_t code)
{
    UsbBytes ack(kPacketSize, 0x00);
    ack[0] = kCmdPrefix;
    ack[1] = code;
    ack[2] = 0x01;  // done
    return ack;
}

bool AmplifierDevice::faultsActive() const
{
    return std::max(exchangesSinceFaults_, 0) >= faults_.fromExchange;
}

std::optional<TransferStatus> AmplifierDevice::injectedFault(bool in)
{
    const int index = transferIndex_++;
    if (!faultsActive())
        return unplugged_ ? std::optional(TransferStatus::NoDevice) : std::nullopt;
    if (faults_.unplugAtTransfer && index >= *faults_.unplugAtTransfer)
        unplugged_ = true;
    if (unplugged_)
        return TransferStatus::NoDevice;
    if (faults_.timeoutAtTransfer && index == *faults_.timeoutAtTransfer)
        return TransferStatus::Timeout;
    return std::nullopt;
}

TransferStatus AmplifierDevice::receiveOut(const UsbBytes& packet)
{
    if (const auto latency = faults().latency; latency.count() > 0)
        std::this_thread::sleep_for(latency);
    std::lock_guard lock(mutex_);
    if (auto fault = injectedFault(false)) {
        record(false, {}, *fault);
        return *fault;
    }
    auto accepted = [&] {
        record(false, packet, TransferStatus::Ok);
        return TransferStatus::Ok;
    };
    switch (phase_) {
        case Phase::Idle:
            // A new exchange starts with a command; anything else is ignored.
            if (packet.size() >= 2 && packet[0] == kCmdPrefix && packet[1] == kCmdReadCfg) {
                phase_ = Phase::ReadSendPacket;
                packet_ = 0;
            } else if (packet.size() >= 2 && packet[0] == kCmdPrefix && packet[1] == kCmdWriteCfg) {
                phase_ = Phase::WriteSendCommandAck;
                packet_ = 0;
                pending_.clear();
            }
            return accepted();
        case Phase::ReadAwaitEcho:
            packet_ += 1;
            phase_ = packet_ < kPacketCount ? Phase::ReadSendPacket : Phase::ReadSendFinalAck;
            return accepted();
        case Phase::WriteAwaitChunk: {
            UsbBytes chunk = packet;
            chunk.resize(kPacketSize, 0x00);
            pending_.insert(pending_.end(), chunk.begin(), chunk.end());
            phase_ = Phase::WriteSendChunkAck;
            return accepted();
        }
        default:
            // The device has a packet waiting to go IN and does not take OUT data.
            record(false, {}, TransferStatus::Timeout);
            return TransferStatus::Timeout;
    }
}

UsbBytes AmplifierDevice::nextInPacketLocked()
{
    switch (phase_) {
        case Phase::ReadSendPacket: {
            UsbBytes p(kPacketSize, 0x00);
            const std::size_t from = static_cast<std::size_t>(packet_) * kPacketSize;
            for (std::size_t i = 0; i < kPacketSize && from + i < image_.size(); ++i)
                p[i] = image_[from + i];
            return p;
        }
        case Phase::ReadSendFinalAck:
            return ackPacket(kCmdReadCfg);
        default:
            return ackPacket(kCmdWriteCfg);
    }
}

void AmplifierDevice::advanceAfterIn()
{
    switch (phase_) {
        case Phase::ReadSendPacket:
            phase_ = Phase::ReadAwaitEcho;
            break;
        case Phase::WriteSendCommandAck:
            phase_ = Phase::WriteAwaitChunk;
            break;
        case Phase::WriteSendChunkAck:
            packet_ += 1;
            if (packet_ < kPacketCount) {
                phase_ = Phase::WriteAwaitChunk;
            } else {
                // All ten chunks are in: the device stores the image before
                // confirming, unless it is one that never completes a write.
                if (!(faults_.missingFinalAck && faultsActive())) {
                    image_.assign(pending_.begin(), pending_.begin() + kImageSize);
                    ++imagesStored_;
                }
                phase_ = Phase::WriteSendFinalAck;
            }
            break;
        default:
            phase_ = Phase::Idle;
            packet_ = 0;
            break;
    }
}

TransferStatus AmplifierDevice::sendIn(int maxLength, UsbBytes& packet)
{
    packet.clear();
    if (const auto latency = faults().latency; latency.count() > 0)
        std::this_thread::sleep_for(latency);
    std::lock_guard lock(mutex_);
    const int index = transferIndex_;
    if (auto fault = injectedFault(true)) {
        if (*fault == TransferStatus::Timeout &&
            (phase_ != Phase::Idle && phase_ != Phase::ReadAwaitEcho && phase_ != Phase::WriteAwaitChunk))
            advanceAfterIn();  // sent, but lost on the way
        record(true, {}, *fault);
        return *fault;
    }
    const bool finalAck = phase_ == Phase::ReadSendFinalAck || phase_ == Phase::WriteSendFinalAck;
    const bool hasPacket = phase_ == Phase::ReadSendPacket || phase_ == Phase::WriteSendCommandAck ||
                           phase_ == Phase::WriteSendChunkAck || finalAck;
    if (!hasPacket || (finalAck && faults_.missingFinalAck && faultsActive())) {
        if (finalAck) {
            phase_ = Phase::Idle;
            packet_ = 0;
        }
        record(true, {}, TransferStatus::Timeout);
        return TransferStatus::Timeout;
    }
    UsbBytes out = nextInPacketLocked();
    if (faultsActive() && faults_.shortPacketAtTransfer && index == *faults_.shortPacketAtTransfer &&
        faults_.shortPacketLength < static_cast<int>(out.size()))
        out.resize(static_cast<std::size_t>(std::max(0, faults_.shortPacketLength)));
    if (static_cast<int>(out.size()) > maxLength) {
        record(true, {}, TransferStatus::Overflow);
        return TransferStatus::Overflow;
    }
    advanceAfterIn();
    record(true, out, TransferStatus::Ok);
    packet = std::move(out);
    return TransferStatus::Ok;
}

}  // namespace vek::sim
