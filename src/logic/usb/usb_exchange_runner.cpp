#include "logic/usb/usb_exchange_runner.h"

#include "core/log/debug_console.h"
#include "logic/bloc/worker_task.h"

#include <functional>
#include <memory>

namespace vek {

UsbExchangeRunner::UsbExchangeRunner(VekUsb& usb, QObject* parent) : QObject(parent), usb_(usb) {}

namespace {

// The work for the worker thread, built outside any coroutine: it owns
// copies of everything it touches except the process-wide VekUsb.
std::function<UsbExchangeResult()> exchangeWork(VekUsb* usb, VekDevice device, VekUsbCmd cmd, UsbBytes data,
                                                UsbImageSecrets secrets, UsbProgress progress)
{
    return [usb, device = std::move(device), cmd = std::move(cmd), data = std::move(data), secrets = std::move(secrets),
            progress = std::move(progress)]() {
        UsbExchangeResult result;
        try {
            result.outcome = usb->exchange(device, cmd, data, progress, secrets);
        } catch (const UsbBusyError& e) {
            result.busy = true;
            result.failure = UsbFailure::Busy;
            result.errorName = e.errorName();
            result.error = e.what();
        } catch (const UsbExchangeError& e) {
            result.failure = e.failure();
            result.errorName = e.errorName();
            result.error = e.what();
        } catch (const std::exception& e) {
            logError(std::string("[USB EXCHANGE] ") + e.what(), "usb_utils");
            result.failure = UsbFailure::TransferFailed;
            result.error = e.what();
        }
        return result;
    };
}

}  // namespace

QCoro::Task<UsbExchangeResult> UsbExchangeRunner::run(VekDevice device, VekUsbCmd cmd, UsbBytes data,
                                                      UsbImageSecrets secrets)
{
    // The relay is emitted on the worker thread; Qt queues the report to this
    // runner's thread, and drops it if the runner is gone by then.
    std::shared_ptr<UsbProgressRelay> relay(new UsbProgressRelay, [](UsbProgressRelay* r) { r->deleteLater(); });
    connect(relay.get(), &UsbProgressRelay::progressed, this, &UsbExchangeRunner::progressed, Qt::QueuedConnection);
    UsbProgress progress = [relay](const std::string& step, int packet, int count) {
        emit relay->progressed(QString::fromStdString(step), packet, count);
    };
    return runOnWorker(exchangeWork(&usb_, std::move(device), std::move(cmd), std::move(data), std::move(secrets),
                                    std::move(progress)));
}

}  // namespace vek
