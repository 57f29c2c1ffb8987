#pragma once
// The two commands of the amplifier's USB configuration protocol.

#include "core/usb/usb_transport.h"

#include <string>

namespace vek {

// USB vendor id of every amplifier (product id = model id).
inline constexpr int kVekUsbVendorId = 0x04D8;
// Every command and data packet is one 64-byte bulk packet.
inline constexpr int kUsbPacketSize = 64;
// Configuration image of the USB models.
inline constexpr int kUsbImageSize = 577;

// Names by which the exchange picks its transfer pattern.
inline constexpr const char* kUsbCmdReadCfgName = "USB_CMD_READCFG";
inline constexpr const char* kUsbCmdWriteCfgName = "USB_CMD_WRITECFG";
inline constexpr const char* kUsbCmdGetInfoName = "USB_CMD_GETINFO";

struct VekUsbCmd {
    std::string name;
    UsbBytes command;               // the 64-byte packet sent first
    int imageSize = kUsbImageSize;  // only reported in the log
};

// 0x40 0x64 then 62 zeros: ask for the configuration image.
const UsbBytes& cmdUsbGetCfgBuffer();
// 0x40 0x65 then 62 zeros: announce a configuration image.
const UsbBytes& cmdUsbSetCfgBuffer();

const VekUsbCmd& usbCmdReadCfg();
const VekUsbCmd& usbCmdWriteCfg();

// Number of 64-byte packets that carry an image of `imageSize` bytes (10 for 577).
int usbPacketCount(int imageSize);

}  // namespace vek
