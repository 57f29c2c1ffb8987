#pragma once
// Runs USB exchanges with an amplifier on a worker thread and hands the
// result back to the awaiting coroutine on the UI thread, so no transfer
// (up to a second each) ever blocks the window.

#include "core/models/vek_device.h"
#include "core/usb/usb_utils.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <string>

namespace vek {

// How an exchange ended. When `error` is empty the exchange ran and
// `outcome` holds what it brought back (outcome.complete tells whether every
// transfer succeeded); otherwise it did not run or broke off, `failure`
// telling why (Busy when another exchange was running).
struct UsbExchangeResult {
    UsbExchangeOutcome outcome;
    bool busy = false;
    UsbFailure failure = UsbFailure::None;
    std::string errorName;  // the access library's name of the failure, for the log
    std::string error;

    bool ran() const { return error.empty(); }
    // A read that brought back a whole image, or a write the device confirmed.
    bool succeeded() const { return ran() && outcome.complete; }
};

// Carries progress reports from the worker thread. Each run owns one, kept
// alive by the worker for as long as it may report.
class UsbProgressRelay : public QObject {
    Q_OBJECT
signals:
    void progressed(const QString& step, int packet, int packetCount);
};

class UsbExchangeRunner : public QObject {
    Q_OBJECT
public:
    explicit UsbExchangeRunner(VekUsb& usb, QObject* parent = nullptr);

    // exchangeData on a worker thread. Never throws: failures, busy
    // included, come back in the result.
    QCoro::Task<UsbExchangeResult> run(VekDevice device, VekUsbCmd cmd, UsbBytes data, UsbImageSecrets secrets = {});

signals:
    // Which step runs (queued to this object's thread).
    void progressed(const QString& step, int packet, int packetCount);

private:
    VekUsb& usb_;
};

}  // namespace vek
