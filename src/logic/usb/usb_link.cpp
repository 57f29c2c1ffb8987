#include "usb/usb_link.h"

namespace vek {

namespace {

QCoro::Task<UsbExchangeResult> runExchange(std::shared_ptr<VekUsb> usb, int deviceId, VekUsbCmd cmd, UsbBytes data,
                                           UsbImageSecrets secrets, UsbProgressReport progress)
{
    // The runner lives as long as the exchange; its progress reports arrive
    // queued on this thread and are dropped once it is gone.
    UsbExchangeRunner runner(*usb);
    if (progress)
        QObject::connect(&runner, &UsbExchangeRunner::progressed, &runner, progress);
    VekDevice device;
    device.deviceId = deviceId;
    co_return co_await runner.run(std::move(device), std::move(cmd), std::move(data), std::move(secrets));
}

}  // namespace

UsbLink UsbLink::over(std::shared_ptr<VekUsb> usb)
{
    UsbLink link;
    if (!usb)
        return link;
    link.isAttached = [usb](int productId) { return usb->vekUsbCheckIfAttachedFromPidVid(productId); };
    link.exchange = [usb](int deviceId, VekUsbCmd cmd, UsbBytes data, UsbImageSecrets secrets,
                          UsbProgressReport progress) {
        return runExchange(usb, deviceId, std::move(cmd), std::move(data), std::move(secrets), std::move(progress));
    };
    return link;
}

}  // namespace vek
