#pragma once
// The device side of a USB-programmed amplifier: its configuration image and
// its half of the read and write protocol, independent of how packets reach
// it. The simulated bus drives it directly; an emulation at the kernel's
// usbdevfs interface can drive the same object, so both always agree.
//
// Protocol, as the device sees it (all packets 64 bytes):
//   read  - OUT 0x40 0x64 ...; ten times: IN image packet, OUT the same
//           packet echoed; IN final acknowledgment.
//   write - OUT 0x40 0x65 ...; IN acknowledgment; ten times: OUT chunk,
//           IN acknowledgment; IN final acknowledgment. The first 577 bytes
//           of the ten chunks become the stored image.
// An IN the device has nothing for, or an OUT it is not waiting for, times out.
// Timeout here means "the device does not answer": a driver that has real
// clocks (a usbdevfs emulation) leaves such a transfer pending so that the
// host's own 1000 ms time-out runs; the simulated bus fails it at once.

#include "core/usb/usb_transport.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace vek::sim {

// Faults to inject. Transfer numbers count every OUT and IN of one exchange
// from 0 (the command OUT); the count restarts whenever the interface is
// claimed or released.
struct AmplifierFaults {
    // The packet of this transfer is lost: the host sees a time-out. An IN
    // is lost after the device sent it (the device moves on); a lost OUT
    // never reaches the device.
    std::optional<int> timeoutAtTransfer;
    // This IN transfer delivers only `shortPacketLength` bytes.
    std::optional<int> shortPacketAtTransfer;
    int shortPacketLength = 32;
    // The device never sends the final acknowledgment of a read or write,
    // and never completes a write: the image sent is not stored. (A write
    // stored whose confirmation is lost on the way is a time-out at the
    // final acknowledgment's transfer.)
    bool missingFinalAck = false;
    // The device is pulled out just before this transfer.
    std::optional<int> unplugAtTransfer;
    // Time the device takes for every transfer.
    std::chrono::milliseconds latency{0};
    // The faults above strike from this exchange on (0: the first exchange
    // after the faults were set; exchanges are counted by interface claims).
    int fromExchange = 0;
};

enum class TransferStatus { Ok, Timeout, NoDevice, Overflow };

struct TransferRecord {
    bool in = false;  // direction as seen from the host
    UsbBytes data;    // bytes that went over the wire (empty when lost)
    TransferStatus status = TransferStatus::Ok;
};

class AmplifierDevice {
public:
    static constexpr int kImageSize = 577;
    static constexpr int kPacketSize = 64;
    static constexpr int kPacketCount = 10;

    // `image` must be exactly 577 bytes (std::invalid_argument otherwise).
    AmplifierDevice(int productId, UsbBytes image);

    int productId() const { return productId_; }
    UsbBytes image() const;
    int imagesStored() const;  // completed writes

    void setFaults(const AmplifierFaults& faults);
    AmplifierFaults faults() const;

    // Host to device. The bytes the device took (packet size), or the reason it did not.
    TransferStatus receiveOut(const UsbBytes& packet);
    // Device to host: the next packet, or why there is none.
    TransferStatus sendIn(int maxLength, UsbBytes& packet);

    // The host claimed the interface: a new exchange begins.
    void interfaceClaimed();
    // The host released the interface (or the device was reset): any
    // exchange in progress is dropped.
    void resetExchange();

    bool unplugged() const;
    void unplug();  // from now on every transfer fails with NoDevice

    // The transfers since the last clearTransfers(), in order (the most
    // recent few thousand).
    std::vector<TransferRecord> transfers() const;
    void clearTransfers();

private:
    enum class Phase {
        Idle,
        ReadSendPacket,
        ReadAwaitEcho,
        ReadSendFinalAck,
        WriteSendCommandAck,
        WriteAwaitChunk,
        WriteSendChunkAck,
        WriteSendFinalAck
    };

    // Fault checks common to both directions; nullopt when the transfer goes ahead.
    std::optional<TransferStatus> injectedFault(bool in);
    bool faultsActive() const;
    UsbBytes nextInPacketLocked();  // the packet of the current phase (phase must send)
    void advanceAfterIn();
    void record(bool in, const UsbBytes& data, TransferStatus status);
    static UsbBytes ackPacket(std::uint8_t code);

    const int productId_;
    mutable std::mutex mutex_;
    UsbBytes image_;
    UsbBytes pending_;  // the image being written
    int imagesStored_ = 0;
    AmplifierFaults faults_;
    Phase phase_ = Phase::Idle;
    int packet_ = 0;
    int transferIndex_ = 0;
    int exchangesSinceFaults_ = -1;  // claims since setFaults, minus one
    bool unplugged_ = false;
    std::vector<TransferRecord> transfers_;
};

}  // namespace vek::sim
