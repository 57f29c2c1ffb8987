#pragma once
// A USB bus with virtual amplifiers on it, behind the same transport
// interface as libusb. Each amplifier answers through its AmplifierDevice;
// plugging and unplugging are reported to the hotplug callback from the
// bus's own thread, as libusb reports them from its event thread.
//
// Time-outs are simulated: a transfer the device does not answer fails at
// once with a time-out instead of after 1000 ms.

#include "core/usb/usb_transport.h"
#include "platform/sim/amplifier_device.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vek::sim {

// What the hosts did with the bus's devices (all devices together).
struct UsbHandleStats {
    int opened = 0;
    int claimed = 0;
    int released = 0;
    int closed = 0;
    int openHandles() const { return opened - closed; }
};

class SimulatedUsbBus : public UsbTransport {
public:
    SimulatedUsbBus();
    ~SimulatedUsbBus() override;
    SimulatedUsbBus(const SimulatedUsbBus&) = delete;
    SimulatedUsbBus& operator=(const SimulatedUsbBus&) = delete;

    // Plugs an amplifier in (vendor 0x04D8, product id = its model id).
    std::shared_ptr<AmplifierDevice> plug(std::shared_ptr<AmplifierDevice> amplifier);
    // Plugs in a device of another kind, which answers nothing.
    void plugOther(int vendorId, int productId);
    // Pulls out the first device with these ids; false when there is none.
    bool unplug(int productId, int vendorId = 0x04D8);
    // The plugged amplifier with this product id, or null.
    std::shared_ptr<AmplifierDevice> amplifier(int productId) const;

    // Platform behaviour to simulate.
    void setHotplugSupported(bool supported);
    void setInitializeFails(bool fails);
    void setListingFails(bool fails);
    // Opening a device fails this way (for example NoPermission for a
    // device node the user may not open).
    void setOpenError(std::optional<UsbFailure> failure);

    UsbHandleStats stats() const;

    // UsbTransport
    bool initialize() override;
    std::vector<UsbBusDevice> listDevices() override;
    std::unique_ptr<UsbDeviceHandle> open(int vendorId, int productId) override;
    bool startHotplug(UsbHotplugCallback callback) override;
    void stopHotplug() override;

    struct Shared;  // state shared with the open handles

private:
    std::shared_ptr<Shared> shared_;
    std::thread notifier_;
};

}  // namespace vek::sim
