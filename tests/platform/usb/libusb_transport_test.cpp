// The libusb transport without hardware: what must hold on any machine.

#include "platform/usb/libusb_transport.h"

#include <gtest/gtest.h>

using namespace vek;

TEST(LibusbTransport, NothingWorksBeforeTheLibraryIsStarted)
{
    LibusbTransport transport;
    EXPECT_THROW(transport.listDevices(), UsbError);
    EXPECT_THROW(transport.open(0x04D8, 101), UsbError);
    EXPECT_FALSE(transport.startHotplug([](UsbHotplugEvent, int, int) {}));
}

TEST(LibusbTransport, HotplugStartsAndStopsCleanly)
{
    LibusbTransport transport;
    if (!transport.initialize())
        GTEST_SKIP() << "libusb cannot start here";
    EXPECT_NO_THROW(transport.listDevices());
    if (!transport.startHotplug([](UsbHotplugEvent, int, int) {}))
        GTEST_SKIP() << "no hotplug support here";
    transport.stopHotplug();  // joins the event thread
    transport.stopHotplug();  // a second stop is harmless
    EXPECT_TRUE(transport.startHotplug([](UsbHotplugEvent, int, int) {})) << "can be started again";
}  // the destructor stops it and leaves the library
