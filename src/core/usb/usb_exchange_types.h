#pragma once
// Results, errors and progress reports of one USB exchange with an amplifier.

#include "core/usb/usb_transport.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace vek {

// An exchange that could not run or could not be completed: no registry
// record, device not on the bus, open/claim/configuration failure, a missing
// final acknowledgment of a read. The device has been released and closed
// before this reaches the caller. `failure` says why; `errorName` is the
// access library's name of the underlying failure, for the log.
class UsbExchangeError : public std::runtime_error {
public:
    UsbExchangeError(const std::string& what, UsbFailure failure, std::string errorName = {})
        : std::runtime_error(what), failure_(failure), errorName_(std::move(errorName))
    {
    }
    UsbFailure failure() const { return failure_; }
    const std::string& errorName() const { return errorName_; }
    bool isTimeout() const { return failure_ == UsbFailure::Timeout; }
    bool isAccessDenied() const { return failure_ == UsbFailure::NoPermission; }
    bool isNoDevice() const { return failure_ == UsbFailure::NotConnected; }

private:
    UsbFailure failure_;
    std::string errorName_;
};

// Another exchange is running; nothing was sent.
class UsbBusyError : public UsbExchangeError {
public:
    UsbBusyError()
        : UsbExchangeError("USB busy: another exchange with an amplifier is running", UsbFailure::Busy, "BUSY")
    {
    }
};

// The error name of a read packet shorter than 64 bytes before the image is
// complete: the bytes after it are shifted, so the image is not usable.
inline constexpr const char* kUsbShortPacket = "SHORT_PACKET";
// The error name of a write's acknowledgment shorter than a whole packet: the
// device did not confirm what it was sent.
inline constexpr const char* kUsbShortAcknowledgment = "SHORT_ACKNOWLEDGMENT";

// What an exchange brought back. `data` is what exchangeData returns;
// `complete` is false when any transfer failed; `failure`, `errorName` and
// `error` describe the first failure.
struct UsbExchangeOutcome {
    UsbBytes data;
    bool complete = false;
    // A write: every packet of the image went out and was acknowledged;
    // only the device's final confirmation may be missing.
    bool imageSent = false;
    UsbFailure failure = UsbFailure::None;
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
