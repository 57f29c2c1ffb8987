#pragma once
// USB bus 001 as the kernel would show it with amplifiers plugged in,
// emulated with a umockdev test bed: each amplifier gets a sysfs entry with
// its descriptors (vendor 0x04D8, product id = model id, one interface with
// bulk OUT 0x01 and bulk IN 0x81, 64-byte packets) and a device node whose
// usbdevfs ioctls a UsbdevfsAmplifier answers. Plugging and unplugging send
// the add and remove uevents that libusb's hotplug follows.
//
// The test bed points UMOCKDEV_DIR of this process at itself, so libusb in
// this process and in every child started afterwards sees the emulated bus,
// provided the umockdev preload library is loaded (umockdev-wrapper).

#include "usbdevfs_amplifier.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace vek::usbemu {

// The emulation cannot run here (no umockdev preload, test bed refused).
class EmulationUnavailable : public std::runtime_error {
public:
    explicit EmulationUnavailable(const std::string& what) : std::runtime_error(what) {}
};

class EmulatedUsbBus {
public:
    static constexpr int kBusNumber = 1;

    // Throws EmulationUnavailable when the process does not run under the
    // umockdev preload: libusb would then see the real bus.
    EmulatedUsbBus();
    ~EmulatedUsbBus();
    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // Plugs the amplifier in at the next free address and returns the port
    // that answers for it.
    std::shared_ptr<UsbdevfsAmplifier> plug(std::shared_ptr<sim::AmplifierDevice> amplifier);
    // Pulls out the amplifier with this product id: its transfers in flight
    // fail, the remove uevent goes out and its sysfs entry and node are gone.
    // False when no such amplifier is plugged in.
    bool unplug(int productId);

    // The sysfs "descriptors" of an amplifier, as hex: device descriptor and
    // the whole configuration descriptor.
    static std::string descriptorsHex(int productId);

private:
    struct Slot {
        int productId = 0;
        std::string sysPath;  // "/sys/devices/usb1/1-N"
        std::string devNode;  // "/dev/bus/usb/001/00N"
        std::shared_ptr<UsbdevfsAmplifier> port;
    };

    UMockdevTestbed* testbed_ = nullptr;
    std::vector<Slot> plugged_;
    std::vector<Slot> unplugged_;  // pulled out; their nodes may still be open
    int nextAddress_ = 2;          // address 1 is the root hub's
};

}  // namespace vek::usbemu
