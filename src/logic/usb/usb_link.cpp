#include "logic/usb/usb_link.h"

#include "core/usb/vek_usb_cmd.h"

#include <QCoreApplication>

namespace vek {

namespace {

QCoro::Task<UsbExchangeResult> runExchange(std::shared_ptr<VekUsb> usb, int deviceId, VekUsbCmd cmd, UsbBytes data,
                                           UsbImageSecrets secrets, UsbProgressReport progress)
{
    // The runner lives as long as the exchange; its progress reports arrive
    // queued on this thread.
    UsbExchangeRunner runner(*usb);
    if (progress)
        QObject::connect(&runner, &UsbExchangeRunner::progressed, &runner, progress);
    VekDevice device;
    device.deviceId = deviceId;
    QCoro::Task<UsbExchangeResult> running =
        runner.run(std::move(device), std::move(cmd), std::move(data), std::move(secrets));
    UsbExchangeResult result = co_await running;
    // An exchange that ended before it was awaited resumes at once: hand over
    // the reports still queued for the runner before it goes, so the last
    // steps are told too, in order and before the result.
    QCoreApplication::sendPostedEvents(&runner, QEvent::MetaCall);
    co_return result;
}

}  // namespace

UsbLink UsbLink::over(std::shared_ptr<VekUsb> usb, std::shared_ptr<const UnitLocks> locks)
{
    UsbLink link;
    if (!usb)
        return link;
    link.isAttached = [usb](int productId) { return usb->vekUsbCheckIfAttachedFromPidVid(productId); };
    link.exchange = [usb](int deviceId, VekUsbCmd cmd, UsbBytes data, UsbImageSecrets secrets,
                          UsbProgressReport progress) {
        return runExchange(usb, deviceId, std::move(cmd), std::move(data), std::move(secrets), std::move(progress));
    };
    if (locks)
        link.lockUnit = [locks](int deviceId) {
            // The tool reaches a model by its ids: one lock per vendor and product id.
            return UnitLocks::take(locks, "usb-" + std::to_string(kVekUsbVendorId) + "-" + std::to_string(deviceId));
        };
    return link;
}

}  // namespace vek
