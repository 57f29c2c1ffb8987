#pragma once
// The named ways a simulated USB amplifier misbehaves: one list for vekcfg's
// --sim-fault and for the tests that run every operation against each of
// them. Each fault strikes the read and the write pattern alike.

#include "platform/sim/simulated_usb_bus.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::sim {

enum class UsbFaultKind {
    Absent,        // the amplifier is not on the bus
    NoPermission,  // the system does not let the user open it
    Timeout,       // a packet is lost: the third of a read, the second chunk's acknowledgment of a write
    Short,         // the first IN comes short: a read's first packet, a write's command acknowledgment
    Unplugged,     // pulled out during the exchange (at its fourth transfer)
    NoFinalAck,    // never sends the final acknowledgment (and never completes a write)
};

struct UsbFaultName {
    UsbFaultKind kind;
    const char* name;  // as --sim-fault takes it
};

// Every kind, in the order --sim-fault lists them.
const std::vector<UsbFaultName>& usbFaultNames();
std::optional<UsbFaultKind> usbFaultNamed(const std::string& name);
// "absent, no-permission, ...": for a usage message.
std::string usbFaultNameList();

// Makes `amplifier` (plugged into `bus`) misbehave from exchange
// `fromExchange` on (counted from 0 by interface claims). Absent pulls it
// off the bus.
void applyUsbFault(SimulatedUsbBus& bus, AmplifierDevice& amplifier, UsbFaultKind kind, int fromExchange = 0);

}  // namespace vek::sim
