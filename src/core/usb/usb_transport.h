#pragma once
// The small bulk-transfer interface the USB exchange runs over. The platform
// layer implements it with libusb and with a simulated amplifier bus.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

using UsbBytes = std::vector<std::uint8_t>;

// One device as the bus listing shows it.
struct UsbBusDevice {
    std::string location;  // the device's bus address as text
    int vendorId = 0;
    int productId = 0;
    int configurations = 0;
};

struct UsbEndpoint {
    int address = 0;  // bit 7 (0x80) set for IN endpoints
    bool isIn() const { return (address & 0x80) != 0; }
};

struct UsbInterface {
    int number = 0;
    std::vector<UsbEndpoint> endpoints;
};

struct UsbConfiguration {
    std::vector<UsbInterface> interfaces;
};

// Why a USB call or an exchange failed. The transports (platform layer)
// turn their library's codes into these; nothing above them needs the
// library's own names.
enum class UsbFailure {
    None,
    NotConnected,    // the device is not, or no longer, on the bus
    NoPermission,    // the system does not let this user open the device
    Busy,            // another exchange or program holds the device
    Timeout,         // the device did not answer in time
    ShortPacket,     // a packet came shorter than the protocol allows
    TransferFailed,  // any other failure of a transfer or of the set-up
};

// A failed USB call: its kind, and for the log the access library's name of
// the failure (for example "LIBUSB_ERROR_TIMEOUT") and what was being done.
class UsbError : public std::runtime_error {
public:
    UsbError(UsbFailure failure, const std::string& errorName, const std::string& what)
        : std::runtime_error(what), failure_(failure), errorName_(errorName)
    {
    }
    UsbFailure failure() const { return failure_; }
    const std::string& errorName() const { return errorName_; }
    bool isTimeout() const { return failure_ == UsbFailure::Timeout; }

private:
    UsbFailure failure_;
    std::string errorName_;
};

// An opened device. All transfers are bulk transfers with the transport's
// time-out (1000 ms on real hardware).
class UsbDeviceHandle {
public:
    virtual ~UsbDeviceHandle() = default;
    virtual UsbConfiguration configuration(int index) = 0;  // throws UsbError
    virtual bool claimInterface(int number) = 0;
    virtual bool releaseInterface(int number) = 0;
    // Bytes sent; throws UsbError when the transfer failed or timed out.
    virtual int bulkOut(int endpoint, const UsbBytes& data) = 0;
    // Bytes received (possibly fewer than asked); throws UsbError on failure or time-out.
    virtual UsbBytes bulkIn(int endpoint, int maxLength) = 0;
    virtual void close() = 0;
};

// Hotplug: a device arrived or left. Called on the transport's own thread.
enum class UsbHotplugEvent { Arrived, Left };
using UsbHotplugCallback = std::function<void(UsbHotplugEvent event, int vendorId, int productId)>;

class UsbTransport {
public:
    virtual ~UsbTransport() = default;
    // Starts the access library; false when it cannot be used at all.
    virtual bool initialize() = 0;
    virtual std::vector<UsbBusDevice> listDevices() = 0;  // throws UsbError
    // The first device with these ids, or null when there is none. Throws
    // UsbError when there is one but it cannot be opened (NoPermission when
    // the user may not open its device node).
    virtual std::unique_ptr<UsbDeviceHandle> open(int vendorId, int productId) = 0;
    // Attach/detach notifications. Returns false when the platform has no
    // hotplug support (callers then poll listDevices()).
    virtual bool startHotplug(UsbHotplugCallback callback) = 0;
    virtual void stopHotplug() = 0;
};

}  // namespace vek
