#pragma once
// The USB transport over libusb-1.0 (default context). Every transfer times
// out after 1000 ms. Hotplug runs libusb's event handling on a thread of its
// own, from which the callback is called.

#include "core/usb/usb_transport.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace vek {

class LibusbTransport : public UsbTransport {
public:
    static constexpr unsigned kTransferTimeoutMs = 1000;

    LibusbTransport() = default;
    ~LibusbTransport() override;
    LibusbTransport(const LibusbTransport&) = delete;
    LibusbTransport& operator=(const LibusbTransport&) = delete;

    bool initialize() override;
    std::vector<UsbBusDevice> listDevices() override;
    // Null when no device has these ids; throws UsbError when one has but
    // cannot be opened (LIBUSB_ERROR_ACCESS: the user may not open its node).
    std::unique_ptr<UsbDeviceHandle> open(int vendorId, int productId) override;
    bool startHotplug(UsbHotplugCallback callback) override;
    void stopHotplug() override;

    // Called by libusb on the event thread.
    void deliverHotplug(UsbHotplugEvent event, int vendorId, int productId);

private:
    void requireInitialized(const char* what) const;

    std::mutex mutex_;
    bool initialized_ = false;
    UsbHotplugCallback callback_;
    int hotplugHandle_ = 0;
    bool hotplugRegistered_ = false;
    std::atomic<bool> eventsRunning_{false};
    std::thread eventThread_;
};

}  // namespace vek
