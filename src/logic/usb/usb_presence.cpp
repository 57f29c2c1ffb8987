#include "logic/usb/usb_presence.h"

#include "core/log/debug_console.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vek {
namespace {

constexpr const char* kTag = "usb_presence";

bool sameDevice(const UsbBusDevice& a, const UsbBusDevice& b)
{
    return a.location == b.location && a.vendorId == b.vendorId && a.productId == b.productId;
}

bool contains(const std::vector<UsbBusDevice>& list, const UsbBusDevice& d)
{
    return std::any_of(list.begin(), list.end(), [&](const UsbBusDevice& x) { return sameDevice(x, d); });
}

}  // namespace

UsbPresence::UsbPresence(VekUsb& usb, QObject* parent) : QObject(parent), usb_(usb)
{
    pollTimer_.setInterval(kPollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &UsbPresence::poll);
    connect(&pollWatcher_, &QFutureWatcherBase::finished, this, &UsbPresence::polled);
}

UsbPresence::~UsbPresence()
{
    stop();
    // A listing under way uses the bus object: let it end first.
    refreshFuture_.waitForFinished();
    pollWatcher_.waitForFinished();
}

bool UsbPresence::start()
{
    if (following_)
        return usesHotplug_;
    following_ = true;
    usesHotplug_ = usb_.transport().startHotplug([this](UsbHotplugEvent event, int, int productId) {
        // Transport thread: hand the notification over to our own thread.
        notify(event == UsbHotplugEvent::Arrived ? kDeviceAdded : kDeviceRemoved, productId);
    });
    if (usesHotplug_) {
        logSuccess("[USB PRESENCE] following hotplug notifications", kTag);
    } else {
        logWarning("[USB PRESENCE] no hotplug on this platform: listing the bus every 2 s", kTag);
        // The bus as the start-up listing saw it; later listings are compared with it.
        polled_ = usb_.attachedUsbDevices().value_or(std::vector<UsbBusDevice>{});
        pollTimer_.start();
    }
    return usesHotplug_;
}

void UsbPresence::stop()
{
    if (!following_)
        return;
    following_ = false;
    if (usesHotplug_)
        usb_.transport().stopHotplug();  // joins the hotplug thread: no callback after this
    pollTimer_.stop();
    usesHotplug_ = false;
    logSuccess("Attached-Detached subscription disposed", kTag);
}

void UsbPresence::notify(const QString& kind, int value)
{
    QMetaObject::invokeMethod(
        this, [this, kind, value] { handle(kind, value); }, Qt::QueuedConnection);
}

void UsbPresence::poll()
{
    if (pollWatcher_.isRunning())
        return;  // the previous listing is still under way
    pollWatcher_.setFuture(QtConcurrent::run([transport = &usb_.transport()] {
        try {
            return transport->listDevices();
        } catch (const std::exception& e) {
            logError(std::string("[USB PRESENCE] ") + e.what(), kTag);
            return std::vector<UsbBusDevice>{};
        }
    }));
}

void UsbPresence::polled()
{
    std::vector<UsbBusDevice> now = pollWatcher_.result();
    if (!following_)
        return;
    for (const auto& d : polled_)
        if (!contains(now, d))
            handle(kDeviceRemoved, d.productId);
    for (const auto& d : now)
        if (!contains(polled_, d))
            handle(kDeviceAdded, d.productId);
    polled_ = std::move(now);
}

void UsbPresence::handle(const QString& kind, int value)
{
    if (last_ && last_->first == kind && last_->second == value)
        return;
    last_ = std::make_pair(kind, value);
    logSuccess(kind.toStdString(), kTag);
    waiting_.emplace_back(kind, value);
    startRefresh();
}

void UsbPresence::startRefresh()
{
    if (refreshing_ || waiting_.empty())
        return;
    refreshing_ = waiting_.front();
    waiting_.pop_front();
    refreshFuture_ = QtConcurrent::run([usb = &usb_] { return usb->refreshPresence(); });
    // A watcher of its own for each refresh, connected before it watches: a
    // watcher handed the next future from inside its own finished handler
    // can miss that future's end, and the notifications after it would
    // never be refreshed.
    auto* watcher = new QFutureWatcher<std::vector<VekDeviceUsb>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        refreshed(watcher->result());
    });
    watcher->setFuture(refreshFuture_);
}

void UsbPresence::refreshed(const std::vector<VekDeviceUsb>& registry)
{
    const Notification done = *std::exchange(refreshing_, std::nullopt);
    // A second unit of the same model may still be on the bus: its own
    // removal later must not be taken for a repeat of this one.
    if (done.first == kDeviceRemoved && last_ == done && usb_.vekUsbCheckIfAttachedFromPidVid(done.second))
        last_.reset();
    emit presenceChanged(registry);
    startRefresh();
}

}  // namespace vek
