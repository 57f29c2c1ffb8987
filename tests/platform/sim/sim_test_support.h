#pragma once
// A VekUsb over a simulated bus with one amplifier, for the exchange tests.

#include "core/models/vek_device.h"
#include "core/usb/usb_utils.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/virtual_amplifier_factory.h"

#include <memory>

namespace vek::testing {

// A recognisable 577-byte image: byte i holds i mod 251, both ends hold 0x79.
inline UsbBytes patternImage()
{
    UsbBytes image(sim::AmplifierDevice::kImageSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i % 251);
    image.front() = 0x79;
    image.back() = 0x79;
    return image;
}

struct SimulatedLink {
    static constexpr int kModel = 101;

    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    std::shared_ptr<sim::AmplifierDevice> amplifier;
    VekUsb usb{bus};
    VekDevice model{"VX-TEST", kModel, VekDeviceType::DSPUSB};

    explicit SimulatedLink(UsbBytes image = patternImage())
    {
        amplifier = bus->plug(sim::makeVirtualAmplifier(kModel, std::move(image)));
        usb.VekUsbInitialize();
        usb.registerModel(model.name, kModel);
        amplifier->clearTransfers();
    }

    // Every opened device was closed and every claimed interface released.
    bool everythingReleased() const
    {
        const auto s = bus->stats();
        return s.openHandles() == 0 && s.claimed == s.released;
    }
};

inline int countTransfers(const std::vector<sim::TransferRecord>& transfers, bool in)
{
    int n = 0;
    for (const auto& t : transfers)
        n += t.in == in ? 1 : 0;
    return n;
}

}  // namespace vek::testing
