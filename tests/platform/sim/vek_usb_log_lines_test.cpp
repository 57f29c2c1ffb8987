// The fixed lines VekUsb writes about the amplifiers on the bus, against the
// simulated bus.

#include "../../core/log_lines.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vek;
using namespace vek::testing;

namespace {

std::shared_ptr<sim::AmplifierDevice> amplifier(int model)
{
    return sim::makeVirtualAmplifier(model, patternImage());
}

// A bus with model 4 and another maker's device of product id 101, listed.
struct BusWithModel4 {
    std::shared_ptr<sim::SimulatedUsbBus> bus = std::make_shared<sim::SimulatedUsbBus>();
    VekUsb usb{bus};

    BusWithModel4()
    {
        bus->plugOther(0x1234, 101);
        bus->plug(amplifier(4));
        QuietLog quiet;
        usb.VekUsbInitialize();
    }
};

// Initialises VekUsb over a bus with model 7 that fails as told.
void initialise(bool initFails, bool listingFails, bool empty = false)
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    if (!empty)
        bus->plug(amplifier(7));
    bus->setInitializeFails(initFails);
    bus->setListingFails(listingFails);
    VekUsb usb(bus);
    usb.VekUsbInitialize();
}

// Refreshes a registry of models 7 and 8 with only 8 on the bus.
void refreshWith8Only()
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    bus->plug(amplifier(8));
    VekUsb usb(bus);
    {
        QuietLog quiet;
        usb.VekUsbInitialize();
    }
    usb.registerModel("B", 7);
    usb.registerModel("C", 8);
    usb.refreshPresence();
}

TEST(VekUsbLogLines, PresenceInitialisationAndRefusedExchanges)
{
    expectLogLines({
        {"a product id of the amplifier vendor that is not on the bus",
         [] { BusWithModel4().usb.vekUsbCheckIfAttachedFromPidVid(101); },
         "[usb_utils] [CHECK] device [vid=1240 pid=101] is detached!",
         "[usb_utils] [CHECK] device [vid=1240 pid=101] is attached!"},
        {"a product id on the bus", [] { BusWithModel4().usb.vekUsbCheckIfAttachedFromPidVid(4); },
         "[usb_utils] [CHECK] device [vid=1240 pid=4] is attached!"},
        {"a model registered while not on the bus", [] { BusWithModel4().usb.registerModel("VX-40", 101); },
         "[usb_utils] [CHECK] device [VX-40][101] is detached!"},
        {"a model registered while on the bus", [] { BusWithModel4().usb.registerModel("VX-4", 4); },
         "[usb_utils] [CHECK] device [VX-4][4] is attached!"},
        {"a refresh: a registered model gone", refreshWith8Only, "[usb_utils] Testing 7 = false"},
        {"a refresh: a registered model there", refreshWith8Only, "[usb_utils] Testing 8 = true"},
        {"initialisation", [] { initialise(false, false); }, "[usb_utils] [VekUsbInitialize]",
         "[usb_utils] [VekUsbInitialize] no USB devices attached"},
        {"initialisation of an empty bus", [] { initialise(false, false, true); },
         "[usb_utils] [VekUsbInitialize] no USB devices attached"},
        {"the USB library cannot be started", [] { initialise(true, false); },
         "[usb_utils] [VekUsbInitialize] the USB access library cannot be started"},
        // The reason is the bus's own: the step that failed and the library's error name.
        {"the bus cannot be listed", [] { initialise(false, true); },
         "[usb_utils] [VekUsbInitialize] device list: LIBUSB_ERROR_IO"},
        {"an exchange with a model that is not attached",
         [] {
             SimulatedLink link;
             link.usb.clearRegistry();
             link.bus->unplug(SimulatedLink::kModel);
             link.usb.refreshPresence();
             link.usb.registerModel(link.model.name, SimulatedLink::kModel);
             link.usb.exchangeData(link.model, usbCmdReadCfg(), {0});
         },
         "[usb_utils] [NO PERMISSION]"},
    });
}

}  // namespace
