#include "usb/usb_presence.h"

#include "log/debug_console.h"

#include <QMetaObject>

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
}

UsbPresence::~UsbPresence()
{
    stop();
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
        try {
            polled_ = usb_.transport().listDevices();
        } catch (const std::exception& e) {
            logError(std::string("[USB PRESENCE] ") + e.what(), kTag);
            polled_.clear();
        }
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
    QMetaObject::invokeMethod(this, [this, kind, value] { handle(kind, value); }, Qt::QueuedConnection);
}

void UsbPresence::poll()
{
    std::vector<UsbBusDevice> now;
    try {
        now = usb_.transport().listDevices();
    } catch (const std::exception& e) {
        logError(std::string("[USB PRESENCE] ") + e.what(), kTag);
    }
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
    const std::vector<VekDeviceUsb> registry = usb_.refreshPresence();

    // A second unit of the same model may still be on the bus: its own
    // removal later must not be taken for a repeat of this one.
    if (kind == kDeviceRemoved && usb_.vekUsbCheckIfAttachedFromPidVid(value))
        last_.reset();
    emit presenceChanged(registry);
}

}  // namespace vek
