#include "core/usb/vek_usb_cmd.h"
#include "core/usb/usb_log_format.h"

#include <gtest/gtest.h>

using namespace vek;

TEST(VekUsbCmd, CommandsAreTheExactPackets)
{
    struct Case {
        const VekUsbCmd& cmd;
        const char* name;
        std::uint8_t code;
    };
    const Case cases[] = {{usbCmdReadCfg(), "USB_CMD_READCFG", 0x64}, {usbCmdWriteCfg(), "USB_CMD_WRITECFG", 0x65}};
    for (const auto& c : cases) {
        UsbBytes expected(64, 0x00);
        expected[0] = 0x40;
        expected[1] = c.code;
        EXPECT_EQ(c.cmd.name, c.name);
        EXPECT_EQ(c.cmd.command, expected);
        EXPECT_EQ(c.cmd.imageSize, 577);
    }
}

TEST(VekUsbCmd, PacketCountRoundsUp)
{
    const std::pair<int, int> cases[] = {{577, 10}, {576, 9}, {640, 10}, {64, 1}, {1, 1}, {0, 0}};
    for (auto [size, packets] : cases)
        EXPECT_EQ(usbPacketCount(size), packets) << size;
}

TEST(UsbImageSecrets, HidesPasswordPositionsOrTheWholePacket)
{
    const UsbBytes packet = {10, 11, 12, 13};
    EXPECT_EQ(UsbImageSecrets().formatImageBytes(packet, 0), "4 bytes");
    EXPECT_EQ(UsbImageSecrets::at({22, 23}).formatImageBytes(packet, 20), "[10, 11, *, *]");
    EXPECT_EQ(UsbImageSecrets::at({22, 23}).formatImageBytes(packet, 64), "[10, 11, 12, 13]");
    EXPECT_EQ(formatUsbBytes({64, 100, 0}), "[64, 100, 0]");
}
