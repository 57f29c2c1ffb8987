#include "platform/sim/simulated_usb_faults.h"

namespace vek::sim {

const std::vector<UsbFaultName>& usbFaultNames()
{
    static const std::vector<UsbFaultName> names = {
        {UsbFaultKind::Absent, "absent"},       {UsbFaultKind::NoPermission, "no-permission"},
        {UsbFaultKind::Timeout, "timeout"},     {UsbFaultKind::Short, "short"},
        {UsbFaultKind::Unplugged, "unplugged"}, {UsbFaultKind::NoFinalAck, "no-final-ack"},
    };
    return names;
}

std::optional<UsbFaultKind> usbFaultNamed(const std::string& name)
{
    for (const auto& n : usbFaultNames())
        if (name == n.name)
            return n.kind;
    return std::nullopt;
}

std::string usbFaultNameList()
{
    std::string list;
    for (const auto& n : usbFaultNames())
        list += (list.empty() ? "" : ", ") + std::string(n.name);
    return list;
}

void applyUsbFault(SimulatedUsbBus& bus, AmplifierDevice& amplifier, UsbFaultKind kind, int fromExchange)
{
    AmplifierFaults faults;
    faults.fromExchange = fromExchange;
    switch (kind) {
        case UsbFaultKind::Absent:
            bus.unplug(amplifier.productId());
            return;
        case UsbFaultKind::NoPermission:
            bus.setOpenError(UsbFailure::NoPermission);
            return;
        // Transfer 5: a read's third packet IN; a write's second chunk acknowledgment.
        case UsbFaultKind::Timeout:
            faults.timeoutAtTransfer = 5;
            break;
        // Transfer 1: a read's first packet; a write's acknowledgment of its command.
        case UsbFaultKind::Short:
            faults.shortPacketAtTransfer = 1;
            break;
        case UsbFaultKind::Unplugged:
            faults.unplugAtTransfer = 3;
            break;
        case UsbFaultKind::NoFinalAck:
            faults.missingFinalAck = true;
            break;
    }
    amplifier.setFaults(faults);
}

}  // namespace vek::sim
