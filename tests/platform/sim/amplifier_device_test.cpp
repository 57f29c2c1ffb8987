// The device side of the amplifier protocol, on its own: what any driver of
// it (the simulated bus, a usbdevfs emulation) can rely on.

#include "platform/sim/amplifier_device.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::sim;

namespace {

UsbBytes command(std::uint8_t code)
{
    UsbBytes c(64, 0);
    c[0] = 0x40;
    c[1] = code;
    return c;
}

}  // namespace

TEST(AmplifierDevice, RefusesAnImageOfTheWrongSize)
{
    for (std::size_t size : {0u, 576u, 578u, 640u})
        EXPECT_THROW(AmplifierDevice(101, UsbBytes(size)), std::invalid_argument) << size;
}

TEST(AmplifierDevice, TransfersOutOfTurnTimeOutAndDoNotDisturbTheExchange)
{
    AmplifierDevice device(101, UsbBytes(577, 0x33));
    UsbBytes packet;
    EXPECT_EQ(device.sendIn(64, packet), TransferStatus::Timeout) << "IN before any command";
    ASSERT_EQ(device.receiveOut(command(0x64)), TransferStatus::Ok);
    EXPECT_EQ(device.receiveOut(command(0x64)), TransferStatus::Timeout) << "OUT while a packet waits";
    EXPECT_EQ(device.sendIn(32, packet), TransferStatus::Overflow) << "a buffer too small for the packet";
    ASSERT_EQ(device.sendIn(64, packet), TransferStatus::Ok);
    EXPECT_EQ(packet, UsbBytes(64, 0x33));
    EXPECT_EQ(device.sendIn(64, packet), TransferStatus::Timeout) << "IN while the echo is awaited";
}

TEST(AmplifierDevice, ReleasingTheInterfaceDropsAHalfDoneWrite)
{
    AmplifierDevice device(101, UsbBytes(577, 0x33));
    UsbBytes packet;
    ASSERT_EQ(device.receiveOut(command(0x65)), TransferStatus::Ok);
    ASSERT_EQ(device.sendIn(64, packet), TransferStatus::Ok);
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(device.receiveOut(UsbBytes(64, 0x44)), TransferStatus::Ok);
        ASSERT_EQ(device.sendIn(64, packet), TransferStatus::Ok);
    }
    device.resetExchange();
    EXPECT_EQ(device.receiveOut(UsbBytes(64, 0x44)), TransferStatus::Ok) << "taken as an unknown command";
    EXPECT_EQ(device.sendIn(64, packet), TransferStatus::Timeout);
    EXPECT_EQ(device.image(), UsbBytes(577, 0x33));
    EXPECT_EQ(device.imagesStored(), 0);
}

TEST(AmplifierDevice, FaultsCanWaitForALaterExchange)
{
    AmplifierDevice device(101, UsbBytes(577, 0x33));
    AmplifierFaults faults;
    faults.timeoutAtTransfer = 1;  // the first packet IN
    faults.fromExchange = 1;
    device.setFaults(faults);
    UsbBytes packet;
    for (TransferStatus expected : {TransferStatus::Ok, TransferStatus::Timeout}) {
        device.interfaceClaimed();
        ASSERT_EQ(device.receiveOut(command(0x64)), TransferStatus::Ok);
        EXPECT_EQ(device.sendIn(64, packet), expected);
        device.resetExchange();
    }
}
