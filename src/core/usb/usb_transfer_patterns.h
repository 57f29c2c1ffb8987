#pragma once
// The amplifier's three bulk-transfer patterns, run over an opened device
// whose interface is claimed:
//   read  - command OUT; ten times: packet IN, the same bytes echoed OUT;
//           final acknowledgment IN.
//   write - command OUT, acknowledgment IN; ten times: 64-byte chunk OUT,
//           acknowledgment IN; final acknowledgment IN. Every acknowledgment
//           must come as a whole packet; the first transfer that fails ends
//           the write.
//   get info - command OUT, one IN of up to an image's length.

#include "core/usb/usb_exchange_types.h"
#include "core/usb/usb_log_format.h"
#include "core/usb/vek_usb_cmd.h"

#include <optional>
#include <string>

namespace vek {

class UsbTransferPatterns {
public:
    UsbTransferPatterns(UsbDeviceHandle& handle, int outEndpoint, int inEndpoint, const UsbProgress& progress,
                        const UsbImageSecrets& secrets);

    // Runs the pattern chosen by the command's name. An unknown name sends
    // nothing and brings back nothing. Throws UsbExchangeError when a read's
    // final acknowledgment or the get-info answer fails; UsbError never leaves.
    UsbExchangeOutcome run(const VekUsbCmd& cmd, const UsbBytes& data);

private:
    UsbExchangeOutcome readCfg(const VekUsbCmd& cmd);
    UsbExchangeOutcome writeCfg(const VekUsbCmd& cmd, const UsbBytes& data);
    UsbExchangeOutcome getInfo(const VekUsbCmd& cmd);

    // One OUT packet; the failure when it was not sent whole.
    std::optional<UsbError> sendOut(const UsbBytes& packet);
    // One acknowledgment IN of a write into `ack` (`what` names what it
    // confirms); the failure when it did not come, or came shorter than a
    // whole packet.
    std::optional<UsbError> receiveAcknowledgment(const std::string& what, UsbBytes& ack);
    void report(const char* step, int packet = -1, int packetCount = 0) const;

    UsbDeviceHandle& handle_;
    int outEndpoint_;
    int inEndpoint_;
    const UsbProgress& progress_;
    const UsbImageSecrets& secrets_;
};

}  // namespace vek
