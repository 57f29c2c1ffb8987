#pragma once
// How the device operations reach the bus: the presence test of a model and
// one exchange run off the calling thread (the user-interface thread in the
// application). Built over the process's VekUsb; tests may build it over
// anything else.

#include "logic/device/unit_locks.h"
#include "logic/usb/usb_exchange_runner.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace vek {

// Progress of a running exchange, reported on the calling thread.
using UsbProgressReport = std::function<void(const QString& step, int packet, int packetCount)>;

struct UsbLink {
    // The model (product id) is on the bus.
    std::function<bool(int productId)> isAttached;
    // Runs one command with the device of model `deviceId` on a worker
    // thread and completes on the calling thread's event loop. Never throws:
    // failures, another exchange running included, are in the result.
    std::function<QCoro::Task<UsbExchangeResult>(int deviceId, VekUsbCmd cmd, UsbBytes data, UsbImageSecrets secrets,
                                                 UsbProgressReport progress)>
        exchange;

    // Takes the lock of the unit of model `deviceId` that keeps other
    // programs off it for the length of an operation (null: none is taken,
    // as for the simulated units of one program).
    std::function<QCoro::Task<UnitLockTaking>(int deviceId)> lockUnit;

    bool available() const { return isAttached && exchange; }

    // Over the process's USB access state; an unavailable link for null.
    // With `locks`, every operation holds its unit's lock ("usb-<vendor>-<product>").
    static UsbLink over(std::shared_ptr<VekUsb> usb, std::shared_ptr<const UnitLocks> locks = nullptr);
};

}  // namespace vek
