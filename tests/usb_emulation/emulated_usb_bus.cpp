#include "emulated_usb_bus.h"

#include "core/usb/vek_usb_cmd.h"

#include <umockdev.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vek::usbemu {
namespace {

// Descriptor fields as hex, multi-byte ones little endian.
std::string byteHex(int value)
{
    char two[3];
    std::snprintf(two, sizeof two, "%02x", value & 0xFF);
    return two;
}

std::string wordHex(int value)
{
    return byteHex(value) + byteHex(value >> 8);
}

std::string text(const char* format, int a, int b = 0)
{
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

}  // namespace

std::string EmulatedUsbBus::descriptorsHex(int productId)
{
    const std::string packet = wordHex(kUsbPacketSize);
    // Device: USB 2.0, class given by the interface, 64-byte endpoint 0,
    // vendor and product, release 1.00, no strings, one configuration.
    const std::string device = "12 01 0002 00 00 00 " + byteHex(kUsbPacketSize) + wordHex(kVekUsbVendorId) +
                               wordHex(productId) + " 0001 00 00 00 01";
    // Configuration 1: 32 bytes with what follows, one interface, bus powered, 100 mA.
    const std::string configuration = "09 02 " + wordHex(32) + " 01 01 00 80 32";
    // Interface 0: two endpoints, class 0xff (defined by the vendor).
    const std::string interface = "09 04 00 00 02 ff 00 00 00";
    // Bulk OUT 0x01 and bulk IN 0x81.
    const std::string endpoints = "07 05 01 02 " + packet + " 00 07 05 81 02 " + packet + " 00";
    std::string all = device + configuration + interface + endpoints;
    std::erase(all, ' ');
    return all;
}

EmulatedUsbBus::EmulatedUsbBus()
{
    // What matters is that the preload library redirects /sys and /dev for
    // libusb. umockdev_in_mock_environment() of Debian 12's umockdev says no
    // even then, so look at LD_PRELOAD as umockdev-wrapper sets it.
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload"))
        throw EmulationUnavailable(
            "the umockdev preload library is not loaded: run this program under umockdev-wrapper (package umockdev)");
    testbed_ = umockdev_testbed_new();
    if (!testbed_)
        throw EmulationUnavailable("umockdev cannot create a test bed");
}

EmulatedUsbBus::~EmulatedUsbBus()
{
    for (const Slot& slot : plugged_) {
        umockdev_testbed_detach_ioctl(testbed_, slot.devNode.c_str(), nullptr);
    }
    for (const Slot& slot : unplugged_) {
        umockdev_testbed_detach_ioctl(testbed_, slot.devNode.c_str(), nullptr);
    }
    g_object_unref(testbed_);
}

std::shared_ptr<UsbdevfsAmplifier> EmulatedUsbBus::plug(std::shared_ptr<sim::AmplifierDevice> amplifier)
{
    const int address = nextAddress_++;
    Slot slot;
    slot.productId = amplifier->productId();
    slot.sysPath = text("/sys/devices/usb%d/%d-", kBusNumber, kBusNumber) + std::to_string(address);
    slot.devNode = text("/dev/bus/usb/%03d/%03d", kBusNumber, address);
    slot.port = std::make_shared<UsbdevfsAmplifier>(std::move(amplifier));

    // The handler first, so that a host reacting to the add uevent can
    // already open the node.
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, slot.devNode.c_str(), slot.port->handler(), &error)) {
        const std::string why = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw EmulationUnavailable("umockdev cannot emulate " + slot.devNode + ": " + why);
    }

    // umockdev's text format, in which the newline that ends a sysfs
    // attribute's value is written as backslash and n.
    std::string description;
    description += "P: " + slot.sysPath.substr(std::strlen("/sys")) + "\n";
    description += "N: " + slot.devNode.substr(std::strlen("/dev/")) + "\n";
    description += "E: DEVNAME=" + slot.devNode + "\n";
    description += "E: DEVTYPE=usb_device\n";
    description += "E: SUBSYSTEM=usb\n";
    description += text("E: BUSNUM=%03d\nE: DEVNUM=%03d\n", kBusNumber, address);
    description += text("A: busnum=%d\\n\nA: devnum=%d\\n\n", kBusNumber, address);
    description += "A: speed=12\\n\n";
    description += "A: bConfigurationValue=1\\n\n";
    description += "H: descriptors=" + descriptorsHex(slot.productId) + "\n";
    if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
        const std::string why = error ? error->message : "unknown error";
        g_clear_error(&error);
        umockdev_testbed_detach_ioctl(testbed_, slot.devNode.c_str(), nullptr);
        throw EmulationUnavailable("umockdev refuses the amplifier's device description: " + why);
    }
    plugged_.push_back(slot);
    return slot.port;
}

bool EmulatedUsbBus::unplug(int productId)
{
    const auto it =
        std::find_if(plugged_.begin(), plugged_.end(), [&](const Slot& s) { return s.productId == productId; });
    if (it == plugged_.end())
        return false;
    // As the kernel goes about it: transfers end, then the uevent, then the entry goes.
    it->port->disconnect();
    umockdev_testbed_uevent(testbed_, it->sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, it->sysPath.c_str());
    // A host may still hold the node open: the port stays to answer it ENODEV.
    unplugged_.push_back(*it);
    plugged_.erase(it);
    return true;
}

}  // namespace vek::usbemu
