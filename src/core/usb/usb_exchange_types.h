#pragma once
// Results, errors and progress reports of one USB exchange with an amplifier.

#include "usb/usb_transport.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace vek {

// An exchange that could not run or could not be completed: no registry
// record, device not on the bus, open/claim/configuration failure, a missing
// final acknowledgment of a read. The device has been released and closed
// before this reaches the caller. `errorName` is libusb's name of the
// underlying failure when there is one ("LIBUSB_ERROR_ACCESS").
class UsbExchangeError : public std::runtime_error {
public:
    explicit UsbExchangeError(const std::string& what, std::string errorName = {})
        : std::runtime_error(what), errorName_(std::move(errorName))
    {
    }
    const std::string& errorName() const { return errorName_; }
    bool isTimeout() const { return errorName_ == "LIBUSB_ERROR_TIMEOUT"; }
    // The operating system refused access to the device (device node permissions).
    bool isAccessDenied() const { return errorName_ == "LIBUSB_ERROR_ACCESS"; }
    bool isNoDevice() const { return errorName_ == "LIBUSB_ERROR_NO_DEVICE"; }

private:
    std::string errorName_;
};

// Another exchange is running; nothing was sent.
class UsbBusyError : public UsbExchangeError {
public:
    UsbBusyError() : UsbExchangeError("USB busy: another exchange with an amplifier is running", "BUSY") {}
};

// The error name of a read packet shorter than 64 bytes: the bytes after it
// are shifted, so the image is not usable.
inline constexpr const char* kUsbShortPacket = "SHORT_PACKET";

// What an exchange brought back. `data` is what vekUsbDoSomething returns;
// `complete` is false when any transfer failed; `errorName`/`error` describe
// the first failure.
struct UsbExchangeOutcome {
    UsbBytes data;
    bool complete = false;
    std::string errorName;
    std::string error;
};

// Progress of a running exchange: the step being run and, for packet steps,
// the packet index (from 0) and count; -1/0 otherwise. Called on the thread
// that runs the exchange.
using UsbProgress = std::function<void(const std::string& step, int packet, int packetCount)>;

namespace usb_step {
inline constexpr const char* kOpen = "Opening device";
inline constexpr const char* kCommand = "Sending command";
inline constexpr const char* kReadPacket = "Reading packet";
inline constexpr const char* kWritePacket = "Writing packet";
inline constexpr const char* kFinalAck = "Waiting for final acknowledgment";
inline constexpr const char* kClose = "Closing device";
}  // namespace usb_step

}  // namespace vek
