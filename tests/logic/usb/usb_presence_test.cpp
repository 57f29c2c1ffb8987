// Following plug and unplug on the UI thread, and running exchanges off it.

#include "logic/usb/usb_presence.h"
#include "logic/usb/usb_exchange_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace vek;

namespace {

// Runs the event loop until `done` holds; the limit only stops a broken test hanging.
bool spinUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// A bus whose devices the test sets, with hotplug calls made from a thread of
// its own, and a device that answers every IN with 64 bytes.
class FakeBus : public UsbTransport {
public:
    bool hotplug = true;
    std::vector<UsbBusDevice> devices;
    std::promise<void>* holdFirstIn = nullptr;  // when set, the first IN waits for it
    std::promise<void>* enteredFirstIn = nullptr;

    bool initialize() override { return true; }
    std::vector<UsbBusDevice> listDevices() override
    {
        std::lock_guard lock(mutex_);
        listedOn.push_back(QThread::currentThread());
        return devices;
    }
    std::vector<QThread*> listedOn;  // the thread of every listing
    std::unique_ptr<UsbDeviceHandle> open(int, int) override { return std::make_unique<Handle>(*this); }
    bool startHotplug(UsbHotplugCallback cb) override
    {
        if (!hotplug)
            return false;
        callback_ = std::move(cb);
        return true;
    }
    void stopHotplug() override { callback_ = nullptr; }

    void setDevices(std::vector<UsbBusDevice> d)
    {
        std::lock_guard lock(mutex_);
        devices = std::move(d);
    }
    // A hotplug call from another thread, as libusb makes it.
    void fire(UsbHotplugEvent e, int pid)
    {
        std::thread([this, e, pid] {
            if (callback_)
                callback_(e, 0x04D8, pid);
        }).join();
    }

    friend std::mutex& listMutex(FakeBus& bus) { return bus.mutex_; }

private:
    struct Handle : UsbDeviceHandle {
        explicit Handle(FakeBus& bus) : bus(bus) {}
        UsbConfiguration configuration(int) override { return {{UsbInterface{0, {{0x01}, {0x81}}}}}; }
        bool claimInterface(int) override { return true; }
        bool releaseInterface(int) override { return true; }
        int bulkOut(int, const UsbBytes& d) override { return static_cast<int>(d.size()); }
        UsbBytes bulkIn(int, int) override
        {
            if (bus.holdFirstIn) {
                auto* hold = std::exchange(bus.holdFirstIn, nullptr);
                bus.enteredFirstIn->set_value();
                hold->get_future().wait();
            }
            return UsbBytes(64, 0x5A);
        }
        void close() override {}
        FakeBus& bus;
    };
    std::mutex mutex_;
    UsbHotplugCallback callback_;
};

UsbBusDevice amplifierAt(const std::string& location, int pid)
{
    return {location, 0x04D8, pid, 1};
}

struct PresenceRig {
    std::shared_ptr<FakeBus> bus = std::make_shared<FakeBus>();
    VekUsb usb{bus};
    std::vector<std::vector<VekDeviceUsb>> changes;

    void init(UsbPresence& presence)
    {
        usb.VekUsbInitialize();
        usb.registerModel("VX-7", 7);
        QObject::connect(&presence, &UsbPresence::presenceChanged,
                         [this](const std::vector<VekDeviceUsb>& r) { changes.push_back(r); });
    }
};

}  // namespace

TEST(UsbPresence, HotplugFromAnotherThreadRefreshesTheRegistryOnTheUiThread)
{
    PresenceRig rig;
    UsbPresence presence(rig.usb);
    rig.init(presence);
    QThread* handledOn = nullptr;
    QObject::connect(&presence, &UsbPresence::presenceChanged, [&] { handledOn = QThread::currentThread(); });
    ASSERT_TRUE(presence.start());

    rig.bus->setDevices({amplifierAt("001:004", 7)});
    rig.bus->fire(UsbHotplugEvent::Arrived, 7);
    ASSERT_TRUE(spinUntil([&] { return rig.changes.size() == 1; }));
    EXPECT_TRUE(rig.changes[0][0].attached);
    EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());

    rig.bus->setDevices({});
    rig.bus->fire(UsbHotplugEvent::Left, 7);
    ASSERT_TRUE(spinUntil([&] { return rig.changes.size() == 2; }));
    EXPECT_FALSE(rig.changes[1][0].attached);
    EXPECT_FALSE(rig.usb.vekDeviceUsbList()[0].attached);
}

TEST(UsbPresence, RepeatedIdenticalNotificationsRefreshOnce)
{
    PresenceRig rig;
    UsbPresence presence(rig.usb);
    rig.init(presence);
    presence.notify("device_added", 7);
    presence.notify("device_added", 7);
    presence.notify("device_removed", 7);
    presence.notify("device_removed", 7);
    presence.notify("device_added", 8);
    QCoreApplication::processEvents();
    spinUntil([&] { return rig.changes.size() >= 3; });
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.changes.size(), 3u);
    ASSERT_TRUE(presence.lastEvent().has_value());
    EXPECT_EQ(presence.lastEvent()->first, "device_added");
    EXPECT_EQ(presence.lastEvent()->second, 8);
}

TEST(UsbPresence, RemovingTwoUnitsOfOneModelInTurnLeavesItDetached)
{
    PresenceRig rig;
    UsbPresence presence(rig.usb);
    rig.init(presence);
    rig.bus->setDevices({amplifierAt("001:004", 7)});  // one of the two units left
    presence.notify("device_removed", 7);
    ASSERT_TRUE(spinUntil([&] { return rig.changes.size() == 1; }));
    EXPECT_TRUE(rig.changes[0][0].attached);

    rig.bus->setDevices({});
    presence.notify("device_removed", 7);
    ASSERT_TRUE(spinUntil([&] { return rig.changes.size() == 2; }));
    EXPECT_FALSE(rig.changes[1][0].attached);
}

TEST(UsbPresence, WithoutHotplugTheBusIsPolled)
{
    PresenceRig rig;
    rig.bus->hotplug = false;
    UsbPresence presence(rig.usb);
    rig.init(presence);
    EXPECT_FALSE(presence.start());
    EXPECT_TRUE(presence.following());

    rig.bus->setDevices({amplifierAt("001:009", 7)});
    ASSERT_TRUE(spinUntil([&] { return !rig.changes.empty(); }));
    EXPECT_TRUE(rig.changes.back()[0].attached);
    EXPECT_EQ(presence.lastEvent()->first, "device_added");
    presence.stop();
}

// A listing can take a while (a hub being enumerated): neither a hotplug
// notification nor the poll ever lists the bus on the UI thread.
TEST(UsbPresence, TheBusIsNeverListedOnTheUiThread)
{
    for (const bool hotplug : {true, false}) {
        SCOPED_TRACE(hotplug ? "hotplug" : "polling");
        PresenceRig rig;
        rig.bus->hotplug = hotplug;
        UsbPresence presence(rig.usb);
        rig.init(presence);
        presence.start();
        rig.bus->setDevices({amplifierAt("001:009", 7)});
        if (hotplug)
            rig.bus->fire(UsbHotplugEvent::Arrived, 7);
        ASSERT_TRUE(spinUntil([&] { return !rig.changes.empty(); }));
        presence.stop();
        const std::vector<QThread*> threads = [&] {
            std::lock_guard lock(listMutex(*rig.bus));
            return rig.bus->listedOn;
        }();
        ASSERT_GE(threads.size(), 2u);  // start-up listing, then the one the change caused
        for (std::size_t i = 1; i < threads.size(); ++i)
            EXPECT_NE(threads[i], QCoreApplication::instance()->thread()) << "listing " << i;
    }
}

TEST(UsbExchangeRunner, RunsOffTheUiThreadAndReportsBusyAsAResult)
{
    auto bus = std::make_shared<FakeBus>();
    bus->setDevices({amplifierAt("001:004", 7)});
    VekUsb usb(bus);
    usb.VekUsbInitialize();
    usb.registerModel("VX-7", 7);
    const VekDevice model{"VX-7", 7, VekDeviceType::DSPUSB};
    UsbExchangeRunner runner(usb);
    std::vector<int> packets;
    QObject::connect(&runner, &UsbExchangeRunner::progressed, [&](const QString& step, int packet, int) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        if (step == usb_step::kReadPacket)
            packets.push_back(packet);
    });

    std::promise<void> hold, entered;
    bus->holdFirstIn = &hold;
    bus->enteredFirstIn = &entered;
    std::optional<UsbExchangeResult> first, second;
    const UsbBytes unused{0};  // a read sends no data
    auto firstTask = [&]() -> QCoro::Task<> { first = co_await runner.run(model, usbCmdReadCfg(), unused); };
    auto secondTask = [&]() -> QCoro::Task<> { second = co_await runner.run(model, usbCmdReadCfg(), unused); };
    auto t1 = firstTask();
    entered.get_future().wait();  // the first exchange is on the worker, inside its first IN
    auto t2 = secondTask();
    ASSERT_TRUE(spinUntil([&] { return second.has_value(); }));
    EXPECT_FALSE(first.has_value()) << "the UI thread went on while the first exchange waited";
    EXPECT_TRUE(second->busy);
    EXPECT_FALSE(second->ran());

    hold.set_value();
    ASSERT_TRUE(spinUntil([&] { return first.has_value() && packets.size() == 10; }));
    EXPECT_TRUE(first->succeeded());
    EXPECT_EQ(first->outcome.data.size(), 640u);
    EXPECT_EQ(packets.front(), 0);
    EXPECT_EQ(packets.back(), 9);
}

TEST(UsbExchangeRunner, ASetUpFailureComesBackAsAnErrorResult)
{
    auto bus = std::make_shared<FakeBus>();
    VekUsb usb(bus);
    usb.VekUsbInitialize();  // nothing registered
    UsbExchangeRunner runner(usb);
    std::optional<UsbExchangeResult> result;
    const VekDevice model{"VX-7", 7, VekDeviceType::DSPUSB};
    const UsbBytes unused{0};
    auto task = [&]() -> QCoro::Task<> { result = co_await runner.run(model, usbCmdReadCfg(), unused); };
    auto t = task();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ran());
    EXPECT_FALSE(result->busy);
    EXPECT_NE(result->error.find("not a registered USB model"), std::string::npos);
}
