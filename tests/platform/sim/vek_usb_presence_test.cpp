// Presence of amplifiers on the bus, the registry of USB models and the
// simulated hotplug notifications.

#include "sim_test_support.h"

#include "core/json/json_helper.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace vek;
using namespace vek::testing;

namespace {

std::shared_ptr<sim::AmplifierDevice> amplifier(int model)
{
    return sim::makeVirtualAmplifier(model, patternImage());
}

VekDeviceCategoryList catalogue(const char* json)
{
    return VekDeviceCategoryList::fromJson(Json::parse(json));
}

}  // namespace

TEST(VekUsbPresence, OnlyTheAmplifierVendorCountsAsAttached)
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    bus->plugOther(0x1234, 101);  // another maker's device with the same product id
    bus->plug(amplifier(4));
    VekUsb usb(bus);
    EXPECT_FALSE(usb.vekUsbCheckIfAttachedFromPidVid(4)) << "absent snapshot before initialisation";
    ASSERT_TRUE(usb.VekUsbInitialize());

    EXPECT_FALSE(usb.vekUsbCheckIfAttachedFromPidVid(101));
    EXPECT_TRUE(usb.vekUsbCheckIfAttachedFromPidVid(4));
    EXPECT_FALSE(usb.registerModel("VX-40", 101));
}

TEST(VekUsbPresence, RegistryHoldsTheModelsOfTheLastUsbCategory)
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    bus->plug(amplifier(7));
    VekUsb usb(bus);
    usb.VekUsbInitialize();
    usb.registerUsbCategories(catalogue(R"({"categories": [
        {"name": "USB", "devices": [{"name": "A", "deviceId": 1, "type": "DSPUSB"}]},
        {"name": "NFC", "devices": [{"name": "N", "deviceId": 9, "type": "DSPNFC"}]},
        {"name": "USB PRO", "devices": [{"name": "B", "deviceId": 7, "type": "DSPUSB"},
                                        {"name": "C", "deviceId": 8, "type": "DSPUSB"}]},
        {"name": "USB NO NFC", "devices": [{"name": "X", "deviceId": 5, "type": "DSPUSB"}]}]})"));

    const std::vector<VekDeviceUsb> expected = {{"B", 0x04D8, 7, true}, {"C", 0x04D8, 8, false}};
    EXPECT_EQ(usb.vekDeviceUsbList(), expected);

    usb.registerUsbCategories(catalogue(R"({"categories": [{"name": "NFC", "devices": []}]})"));
    EXPECT_EQ(usb.vekDeviceUsbList(), expected) << "a catalogue without USB category leaves the registry alone";
}

TEST(VekUsbPresence, RefreshFollowsTheBusAndAFailedListingDetachesEverything)
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    bus->plug(amplifier(7));
    VekUsb usb(bus);
    usb.VekUsbInitialize();
    usb.registerModel("B", 7);
    usb.registerModel("C", 8);

    bus->plug(amplifier(8));
    bus->unplug(7);
    auto registry = usb.refreshPresence();
    ASSERT_EQ(registry.size(), 2u);
    EXPECT_FALSE(registry[0].attached);
    EXPECT_TRUE(registry[1].attached);

    bus->setListingFails(true);
    registry = usb.refreshPresence();
    ASSERT_EQ(registry.size(), 2u);
    EXPECT_FALSE(registry[1].attached);
    ASSERT_TRUE(usb.attachedUsbDevices().has_value());
    EXPECT_TRUE(usb.attachedUsbDevices()->empty());
}

TEST(VekUsbPresence, FailedInitialisationLeavesTheSnapshotAbsent)
{
    for (bool initFails : {true, false}) {
        auto bus = std::make_shared<sim::SimulatedUsbBus>();
        bus->plug(amplifier(7));
        bus->setInitializeFails(initFails);
        bus->setListingFails(!initFails);
        VekUsb usb(bus);
        EXPECT_FALSE(usb.VekUsbInitialize());
        EXPECT_FALSE(usb.attachedUsbDevices().has_value());
        EXPECT_FALSE(usb.vekUsbCheckIfAttachedFromPidVid(7));
    }
}

TEST(SimulatedUsbBus, HotplugIsReportedFromAnotherThreadInOrder)
{
    sim::SimulatedUsbBus bus;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<UsbHotplugEvent, int>> events;
    std::thread::id callbackThread;
    ASSERT_TRUE(bus.startHotplug([&](UsbHotplugEvent e, int vid, int pid) {
        std::lock_guard lock(m);
        callbackThread = std::this_thread::get_id();
        events.emplace_back(e, pid);
        cv.notify_all();
    }));
    bus.plug(amplifier(7));
    bus.unplug(7);
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() == 2; }));
        EXPECT_NE(callbackThread, std::this_thread::get_id());
    }
    bus.stopHotplug();
    const std::vector<std::pair<UsbHotplugEvent, int>> expected = {{UsbHotplugEvent::Arrived, 7},
                                                                   {UsbHotplugEvent::Left, 7}};
    EXPECT_EQ(events, expected);
    bus.plug(amplifier(8));  // after stop: nobody is called
    EXPECT_EQ(events.size(), 2u);
}

TEST(SimulatedUsbBus, PullingTheDeviceOutMidExchangeReportsItGone)
{
    SimulatedLink link;
    std::mutex m;
    std::condition_variable cv;
    bool left = false;
    link.bus->startHotplug([&](UsbHotplugEvent e, int, int) {
        std::lock_guard lock(m);
        left = left || e == UsbHotplugEvent::Left;
        cv.notify_all();
    });
    sim::AmplifierFaults faults;
    faults.unplugAtTransfer = 5;
    link.amplifier->setFaults(faults);

    const auto out = link.usb.exchange(link.model, usbCmdReadCfg(), {0});
    EXPECT_EQ(out.data.size(), 128u);
    EXPECT_EQ(out.failure, UsbFailure::NotConnected);
    EXPECT_TRUE(link.everythingReleased());
    std::unique_lock lock(m);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return left; }));
    EXPECT_TRUE(link.bus->listDevices().empty());
}

TEST(SimulatedUsbBus, WithoutHotplugSupportStartHotplugSaysSo)
{
    sim::SimulatedUsbBus bus;
    bus.setHotplugSupported(false);
    EXPECT_FALSE(bus.startHotplug([](UsbHotplugEvent, int, int) {}));
}
