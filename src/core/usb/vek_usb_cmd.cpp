#include "core/usb/vek_usb_cmd.h"

namespace vek {
namespace {

UsbBytes commandPacket(std::uint8_t code)
{
    UsbBytes packet(kUsbPacketSize, 0x00);
    packet[0] = 0x40;
    packet[1] = code;
    return packet;
}

}  // namespace

const UsbBytes& cmdUsbGetCfgBuffer()
{
    static const UsbBytes packet = commandPacket(0x64);
    return packet;
}

const UsbBytes& cmdUsbSetCfgBuffer()
{
    static const UsbBytes packet = commandPacket(0x65);
    return packet;
}

const VekUsbCmd& usbCmdReadCfg()
{
    static const VekUsbCmd cmd{kUsbCmdReadCfgName, cmdUsbGetCfgBuffer(), kUsbImageSize};
    return cmd;
}

const VekUsbCmd& usbCmdWriteCfg()
{
    static const VekUsbCmd cmd{kUsbCmdWriteCfgName, cmdUsbSetCfgBuffer(), kUsbImageSize};
    return cmd;
}

int usbPacketCount(int imageSize)
{
    if (imageSize <= 0)
        return 0;
    int n = imageSize / kUsbPacketSize;
    if (imageSize - kUsbPacketSize * n > 0)
        ++n;
    return n;
}

}  // namespace vek
