// The libusb transport and the amplifier exchange of core against an
// amplifier emulated at the kernel's usbdevfs interface: everything from the
// bus listing to the bulk transfers and hotplug runs through the real libusb.
// Runs under umockdev-wrapper (see CMakeLists.txt).

#include "emulated_usb_bus.h"

#include "core/models/vek_device.h"
#include "core/usb/usb_utils.h"
#include "platform/usb/libusb_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace vek;
using usbemu::EmulatedUsbBus;

namespace {

constexpr int kModel = 101;
constexpr int kOtherModel = 102;
// How long to wait for umockdev's threads; reached only when something hangs.
constexpr std::chrono::seconds kPatience{10};

// Transfer numbers (see AmplifierFaults): read - command OUT 0, packet i IN
// 1+2i, its echo OUT 2+2i, final acknowledgment IN 21; write - command OUT 0,
// its acknowledgment IN 1, chunk i OUT 2+2i, its acknowledgment IN 3+2i.
constexpr int kReadThirdPacket = 5;
constexpr int kReadFirstEcho = 2;
constexpr int kReadSecondPacket = 3;
constexpr int kWriteCommandAck = 1;
constexpr int kWriteSecondChunk = 4;

// A recognisable 577-byte image: byte i holds (i * step) mod 251, both ends 0x79.
UsbBytes image(int step = 1)
{
    UsbBytes bytes(sim::AmplifierDevice::kImageSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * static_cast<std::size_t>(step)) % 251);
    bytes.front() = 0x79;
    bytes.back() = 0x79;
    return bytes;
}

sim::AmplifierFaults silentAt(int transfer)
{
    sim::AmplifierFaults faults;
    faults.timeoutAtTransfer = transfer;
    return faults;
}

sim::AmplifierFaults pulledOutAt(int transfer)
{
    sim::AmplifierFaults faults;
    faults.unplugAtTransfer = transfer;
    return faults;
}

sim::AmplifierFaults withoutFinalAck()
{
    sim::AmplifierFaults faults;
    faults.missingFinalAck = true;
    return faults;
}

UsbBytes head(const UsbBytes& bytes, std::size_t n)
{
    return UsbBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

// Hotplug notifications, collected from libusb's event thread.
class HotplugLog {
public:
    UsbHotplugCallback callback()
    {
        return [this](UsbHotplugEvent event, int vendorId, int productId) {
            std::lock_guard lock(mutex_);
            events_.push_back({event, vendorId, productId});
            changed_.notify_all();
        };
    }
    // True once this notification came.
    bool waitFor(UsbHotplugEvent event, int productId)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] {
            for (const auto& e : events_)
                if (e.event == event && e.vendorId == kVekUsbVendorId && e.productId == productId)
                    return true;
            return false;
        });
    }
    bool anyAbout(int productId)
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : events_)
            if (e.productId == productId)
                return true;
        return false;
    }

private:
    struct Event {
        UsbHotplugEvent event;
        int vendorId;
        int productId;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

// Amplifier 101 on the emulated bus, found by the project's VekUsb over libusb.
class LibusbEmulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            bus = std::make_unique<EmulatedUsbBus>();
        } catch (const usbemu::EmulationUnavailable& e) {
            FAIL() << e.what();
        }
        amplifier = std::make_shared<sim::AmplifierDevice>(kModel, image());
        port = bus->plug(amplifier);
        transport = std::make_shared<LibusbTransport>();
        usb = std::make_unique<VekUsb>(transport);
        ASSERT_TRUE(usb->VekUsbInitialize()) << "libusb does not start under umockdev";
        ASSERT_TRUE(usb->registerModel(model.name, kModel))
            << "libusb does not list the emulated amplifier: the umockdev emulation does not work here";
    }

    // The exchange released the interface it claimed and closed the node it opened.
    void expectReleasedAndClosed()
    {
        EXPECT_TRUE(port->waitUntilEverythingReleased(kPatience));
        const auto c = port->counters();
        EXPECT_GE(c.opened, 1);
        EXPECT_EQ(c.opened, c.closed);
        EXPECT_EQ(c.claimed, c.released);
    }

    UsbExchangeOutcome read() { return usb->exchange(model, usbCmdReadCfg(), {0}); }
    UsbExchangeOutcome write(const UsbBytes& data) { return usb->exchange(model, usbCmdWriteCfg(), data); }

    std::unique_ptr<EmulatedUsbBus> bus;
    std::shared_ptr<sim::AmplifierDevice> amplifier;
    std::shared_ptr<usbemu::UsbdevfsAmplifier> port;
    std::shared_ptr<LibusbTransport> transport;
    std::unique_ptr<VekUsb> usb;
    VekDevice model{"VX-TEST", kModel, VekDeviceType::DSPUSB};
};

}  // namespace

TEST_F(LibusbEmulation, ReadBringsBackTheAmplifiersImage)
{
    const UsbExchangeOutcome outcome = read();

    EXPECT_TRUE(outcome.complete) << outcome.error;
    ASSERT_EQ(outcome.data.size(), 640u) << "ten packets of 64 bytes";
    EXPECT_EQ(head(outcome.data, 577), amplifier->image());
    // Every packet went over libusb's bulk endpoints both ways: ten echoes
    // between the command and the final acknowledgment.
    const auto transfers = amplifier->transfers();
    ASSERT_EQ(transfers.size(), 22u);
    for (const auto& t : transfers) {
        EXPECT_EQ(t.status, sim::TransferStatus::Ok);
    }
    EXPECT_EQ(port->counters().claimed, 1);
    expectReleasedAndClosed();
}

TEST_F(LibusbEmulation, WriteLeavesTheImageOnTheAmplifier)
{
    const UsbBytes written = image(7);
    ASSERT_NE(written, amplifier->image());

    EXPECT_EQ(usb->exchangeData(model, usbCmdWriteCfg(), written), UsbBytes{1});

    EXPECT_EQ(amplifier->image(), written);
    EXPECT_EQ(amplifier->imagesStored(), 1);
    expectReleasedAndClosed();
    EXPECT_EQ(head(read().data, 577), written) << "reading back";
}

// ---------------------------------------------------------------- short packets

// Transfer number of packet i's IN in a read.
constexpr int readPacketIn(int packet)
{
    return 1 + 2 * packet;
}

TEST_F(LibusbEmulation, AShortLastPacketThatCompletesTheImageIsAccepted)
{
    sim::AmplifierFaults faults;
    faults.shortPacketAtTransfer = readPacketIn(9);
    faults.shortPacketLength = 1;  // byte 576, the image's last
    amplifier->setFaults(faults);

    const UsbExchangeOutcome outcome = read();

    EXPECT_TRUE(outcome.complete) << outcome.error;
    ASSERT_EQ(outcome.data.size(), 577u);
    EXPECT_EQ(outcome.data, amplifier->image());
    expectReleasedAndClosed();
}

TEST_F(LibusbEmulation, AShortPacketInTheMiddleFailsTheRead)
{
    sim::AmplifierFaults faults;
    faults.shortPacketAtTransfer = readPacketIn(4);
    faults.shortPacketLength = 20;
    amplifier->setFaults(faults);

    const UsbExchangeOutcome outcome = read();

    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure, UsbFailure::ShortPacket) << outcome.error;
    expectReleasedAndClosed();
}

// ---------------------------------------------------------------- time-outs

struct TimeoutCase {
    const char* name;
    bool write;
    sim::AmplifierFaults faults;
    std::size_t bytesBeforeTheTimeout;  // read: image bytes received before the lost packet
    bool thrown;                        // the exchange throws instead of returning a partial outcome
};

class LibusbEmulationTimeout : public LibusbEmulation, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(LibusbEmulationTimeout, LibusbGivesUpAndTheDeviceIsReleasedAndClosed)
{
    const TimeoutCase& c = GetParam();
    amplifier->setFaults(c.faults);
    const UsbBytes before = amplifier->image();

    if (c.thrown) {
        try {
            read();
            FAIL() << "the read succeeded without its final acknowledgment";
        } catch (const UsbExchangeError& e) {
            EXPECT_TRUE(e.isTimeout()) << e.what();
        }
    } else {
        const UsbExchangeOutcome outcome = c.write ? write(image(3)) : read();
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure, UsbFailure::Timeout) << outcome.error;
        EXPECT_EQ(outcome.errorName, "LIBUSB_ERROR_TIMEOUT");
        if (c.write) {
            EXPECT_EQ(outcome.data, UsbBytes{0}) << "a write not confirmed";
            EXPECT_EQ(amplifier->image(), before);
        } else {
            EXPECT_EQ(outcome.data, head(before, c.bytesBeforeTheTimeout)) << "the packets before the lost one";
        }
    }
    expectReleasedAndClosed();

    // The next exchange starts afresh.
    amplifier->setFaults({});
    EXPECT_TRUE(read().complete);
}

INSTANTIATE_TEST_SUITE_P(
    LostPackets, LibusbEmulationTimeout,
    ::testing::Values(TimeoutCase{"ReadThirdPacket", false, silentAt(kReadThirdPacket), 128, false},
                      TimeoutCase{"ReadFirstEcho", false, silentAt(kReadFirstEcho), 64, false},
                      TimeoutCase{"ReadFinalAcknowledgment", false, withoutFinalAck(), 0, true},
                      TimeoutCase{"WriteCommandAcknowledgment", true, silentAt(kWriteCommandAck), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- unplugging

struct UnplugCase {
    const char* name;
    bool write;
    int atTransfer;  // the amplifier is gone from this transfer on
    std::size_t bytesBeforeTheUnplug;
};

class LibusbEmulationUnplug : public LibusbEmulation, public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(LibusbEmulationUnplug, TheExchangeFailsWithNoDevice)
{
    const UnplugCase& c = GetParam();
    amplifier->setFaults(pulledOutAt(c.atTransfer));

    const UsbExchangeOutcome outcome = c.write ? write(image(3)) : read();

    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure, UsbFailure::NotConnected) << outcome.error;
    if (c.write)
        EXPECT_EQ(outcome.data, UsbBytes{0});
    else
        EXPECT_EQ(outcome.data, head(amplifier->image(), c.bytesBeforeTheUnplug));
    EXPECT_TRUE(port->disconnected());
    expectReleasedAndClosed();
}

INSTANTIATE_TEST_SUITE_P(MidExchange, LibusbEmulationUnplug,
                         ::testing::Values(UnplugCase{"ReadCommand", false, 0, 0},
                                           UnplugCase{"ReadSecondPacket", false, kReadSecondPacket, 64},
                                           UnplugCase{"WriteSecondChunk", true, kWriteSecondChunk, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibusbEmulation, PullingOutWhileLibusbWaitsForAPacketIsReportedAsNoDevice)
{
    // The amplifier keeps silent at its second packet; while libusb waits
    // for it, the amplifier is pulled out.
    amplifier->setFaults(silentAt(kReadSecondPacket));
    std::thread puller([&] {
        if (port->waitForUnansweredTransfer(kPatience))
            bus->unplug(kModel);
    });

    const UsbExchangeOutcome outcome = read();
    puller.join();

    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure, UsbFailure::NotConnected) << "not a time-out: " << outcome.error;
    EXPECT_EQ(outcome.data, head(amplifier->image(), 64));
    expectReleasedAndClosed();
    EXPECT_FALSE(usb->refreshPresence().front().attached);
}

TEST_F(LibusbEmulation, AnAmplifierPulledOutBeforeTheExchangeCannotBeOpened)
{
    ASSERT_TRUE(usb->vekUsbCheckIfAttachedFromPidVid(kModel));
    ASSERT_TRUE(bus->unplug(kModel));

    // The snapshot still lists it: the exchange finds it gone only on opening.
    try {
        read();
        FAIL() << "an exchange with an amplifier no longer on the bus succeeded";
    } catch (const UsbExchangeError& e) {
        EXPECT_TRUE(e.isNoDevice()) << e.errorName();
    }
    EXPECT_TRUE(port->waitUntilEverythingReleased(kPatience));
    EXPECT_EQ(port->counters().claimed, 0);
}

// ---------------------------------------------------------------- presence and hotplug

TEST_F(LibusbEmulation, PresenceFollowsTheBus)
{
    const auto listed = transport->listDevices();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].location, "001:002");
    EXPECT_EQ(listed[0].vendorId, kVekUsbVendorId);
    EXPECT_EQ(listed[0].productId, kModel);
    EXPECT_EQ(listed[0].configurations, 1);

    bus->plug(std::make_shared<sim::AmplifierDevice>(kOtherModel, image(5)));
    EXPECT_FALSE(usb->registerModel("VX-OTHER", kOtherModel)) << "not in the snapshot taken before";
    ASSERT_TRUE(bus->unplug(kModel));
    const auto registry = usb->refreshPresence();

    ASSERT_EQ(registry.size(), 2u);
    EXPECT_FALSE(registry[0].attached);
    EXPECT_TRUE(registry[1].attached);
    EXPECT_FALSE(usb->vekUsbCheckIfAttached(registry[0]));
    EXPECT_TRUE(usb->vekUsbCheckIfAttachedFromPidVid(kOtherModel));
}

TEST_F(LibusbEmulation, HotplugReportsArrivalAndRemovalAndTheArrivedAmplifierAnswers)
{
    HotplugLog log;
    ASSERT_TRUE(transport->startHotplug(log.callback())) << "libusb offers no hotplug under umockdev";

    auto other = std::make_shared<sim::AmplifierDevice>(kOtherModel, image(5));
    bus->plug(other);
    ASSERT_TRUE(log.waitFor(UsbHotplugEvent::Arrived, kOtherModel));

    // As the presence follower does on a notification: list again, then use it.
    usb->registerModel("VX-OTHER", kOtherModel);
    EXPECT_TRUE(usb->refreshPresence().back().attached);
    const VekDevice otherModel{"VX-OTHER", kOtherModel, VekDeviceType::DSPUSB};
    EXPECT_EQ(head(usb->exchangeData(otherModel, usbCmdReadCfg(), {0}), 577), other->image());

    ASSERT_TRUE(bus->unplug(kOtherModel));
    ASSERT_TRUE(log.waitFor(UsbHotplugEvent::Left, kOtherModel));
    EXPECT_FALSE(usb->refreshPresence().back().attached);

    transport->stopHotplug();
    EXPECT_FALSE(log.anyAbout(kModel)) << "amplifiers already present are not announced";
}
