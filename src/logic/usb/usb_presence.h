#pragma once
// Follows amplifiers being plugged and unplugged.
//
// Attach and detach notifications ("device_added" / "device_removed" with an
// integer, here the product id) come from the transport's hotplug thread, or,
// where the platform has no hotplug, from listing the bus every two seconds.
// They are handled on this object's thread (the UI thread): a notification
// identical to the previous one is dropped; any other relists the bus,
// refreshes every registry record's `attached` flag and emits
// presenceChanged() so screens can redraw their presence marks.
//
// Listing the bus can take a while (a hub being enumerated, a busy device):
// it always runs on the worker pool, one listing at a time, and the UI
// thread only sees the result.

#include "core/usb/usb_utils.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace vek {

class UsbPresence : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 2000;
    static constexpr const char* kDeviceAdded = "device_added";
    static constexpr const char* kDeviceRemoved = "device_removed";

    explicit UsbPresence(VekUsb& usb, QObject* parent = nullptr);
    ~UsbPresence() override;

    // Starts following: hotplug where the transport offers it, polling
    // otherwise. Returns true when hotplug is used.
    bool start();
    void stop();
    bool following() const { return following_; }
    bool usesHotplug() const { return usesHotplug_; }

    // A notification from the platform; callable from any thread, handled on
    // this object's thread in arrival order.
    void notify(const QString& kind, int value);

    // Whether a bus listing is under way on the worker pool.
    bool listing() const { return refreshFuture_.isRunning() || pollWatcher_.isRunning(); }

    // The last notification passed on, if any.
    std::optional<std::pair<QString, int>> lastEvent() const { return last_; }

signals:
    // The registry's attached flags were refreshed after a notification.
    void presenceChanged(const std::vector<vek::VekDeviceUsb>& registry);

private:
    using Notification = std::pair<QString, int>;

    void handle(const QString& kind, int value);
    void startRefresh();
    void refreshed(const std::vector<VekDeviceUsb>& registry);
    void poll();
    void polled();

    VekUsb& usb_;
    QTimer pollTimer_;
    std::vector<UsbBusDevice> polled_;
    std::optional<Notification> last_;
    std::deque<Notification> waiting_;                  // notifications whose refresh has not started
    std::optional<Notification> refreshing_;            // the one whose refresh runs
    QFuture<std::vector<VekDeviceUsb>> refreshFuture_;  // the refresh under way, or the last one
    QFutureWatcher<std::vector<UsbBusDevice>> pollWatcher_;
    bool following_ = false;
    bool usesHotplug_ = false;
};

}  // namespace vek
