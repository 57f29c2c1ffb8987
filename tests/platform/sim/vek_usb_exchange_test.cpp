// The exchange of commands with an amplifier, against the simulated bus.

#include "sim_test_support.h"

#include "../../core/log_lines.h"
#include "core/log/debug_console.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace vek;
using namespace vek::testing;
using sim::AmplifierFaults;

namespace {

// Transfer numbers of the read pattern: command OUT 0, packet i IN 1+2i,
// its echo OUT 2+2i, final acknowledgment IN 21.
int readPacketIn(int i)
{
    return 1 + 2 * i;
}
// Write pattern: command OUT 0, its acknowledgment IN 1, chunk i OUT 2+2i,
// its acknowledgment IN 3+2i, final acknowledgment IN 22.
int writeChunkOut(int i)
{
    return 2 + 2 * i;
}
int writeChunkAck(int i)
{
    return 3 + 2 * i;
}

UsbBytes slice(const UsbBytes& b, std::size_t from, std::size_t n)
{
    return UsbBytes(b.begin() + from, b.begin() + from + n);
}

}  // namespace

TEST(VekUsbExchange, ReadEchoesEveryPacketAndEndsWithTheFinalAcknowledgment)
{
    SimulatedLink link;
    const UsbBytes data = link.usb.exchangeData(link.model, usbCmdReadCfg(), {0});

    ASSERT_EQ(data.size(), 640u);
    EXPECT_EQ(slice(data, 0, 577), patternImage());
    const auto t = link.amplifier->transfers();
    ASSERT_EQ(t.size(), 22u);
    EXPECT_EQ(countTransfers(t, false), 11);
    EXPECT_EQ(countTransfers(t, true), 11);
    EXPECT_FALSE(t[0].in);
    EXPECT_EQ(t[0].data, cmdUsbGetCfgBuffer());
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(t[readPacketIn(i)].in) << i;
        ASSERT_FALSE(t[readPacketIn(i) + 1].in) << i;
        EXPECT_EQ(t[readPacketIn(i) + 1].data, t[readPacketIn(i)].data) << "echo of packet " << i;
    }
    EXPECT_TRUE(t[21].in);
    EXPECT_TRUE(link.everythingReleased());
}

TEST(VekUsbExchange, WriteSendsTenChunksEachAcknowledgedAndTheDeviceStoresTheImage)
{
    SimulatedLink link(UsbBytes(577, 0x00));
    const UsbBytes image = patternImage();
    const UsbBytes result = link.usb.exchangeData(link.model, usbCmdWriteCfg(), image);

    EXPECT_EQ(result, UsbBytes{1});
    EXPECT_EQ(link.amplifier->image(), image);
    const auto t = link.amplifier->transfers();
    ASSERT_EQ(t.size(), 23u);
    EXPECT_EQ(countTransfers(t, false), 11);
    EXPECT_EQ(countTransfers(t, true), 12);
    EXPECT_EQ(t[0].data, cmdUsbSetCfgBuffer());
    EXPECT_TRUE(t[1].in);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(t[writeChunkOut(i)].in) << i;
        EXPECT_EQ(t[writeChunkOut(i)].data.size(), 64u) << i;
        EXPECT_TRUE(t[writeChunkAck(i)].in) << i;
    }
    UsbBytes lastChunk(64, 0x00);
    lastChunk[0] = image[576];
    EXPECT_EQ(t[writeChunkOut(9)].data, lastChunk);
    EXPECT_TRUE(t[22].in);
    EXPECT_TRUE(link.everythingReleased());
}

TEST(VekUsbExchange, ReadTimeOutAtAnyPacketGivesTheBytesBeforeItAndReleasesTheDevice)
{
    for (int packet = 0; packet < 10; ++packet) {
        SCOPED_TRACE("time-out at packet " + std::to_string(packet));
        SimulatedLink link;
        AmplifierFaults faults;
        faults.timeoutAtTransfer = readPacketIn(packet);
        link.amplifier->setFaults(faults);

        const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdReadCfg(), {0});

        EXPECT_EQ(out.data, slice(patternImage(), 0, 64 * packet));
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(out.failure, UsbFailure::Timeout);
        const auto t = link.amplifier->transfers();
        EXPECT_EQ(t.size(), static_cast<std::size_t>(readPacketIn(packet) + 1)) << "no final IN after a failure";
        EXPECT_TRUE(link.everythingReleased());
    }
}

TEST(VekUsbExchange, ReadFailuresAfterThePacketsReachTheCallerAsErrorsAfterRelease)
{
    struct Case {
        const char* what;
        AmplifierFaults faults;
        UsbFailure failure;
    };
    AmplifierFaults missingAck;
    missingAck.missingFinalAck = true;
    AmplifierFaults unplugAtEnd;
    unplugAtEnd.unplugAtTransfer = 21;
    const Case cases[] = {{"missing final acknowledgment", missingAck, UsbFailure::Timeout},
                          {"unplugged before the final acknowledgment", unplugAtEnd, UsbFailure::NotConnected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedLink link;
        link.amplifier->setFaults(c.faults);
        try {
            link.usb.exchangeData(link.model, usbCmdReadCfg(), {0});
            ADD_FAILURE() << "no error";
        } catch (const UsbExchangeError& e) {
            EXPECT_EQ(e.failure(), c.failure);
        }
        EXPECT_TRUE(link.everythingReleased());
    }
}

// The first transfer of a write that fails ends it: the device never gets a
// tenth chunk after a lost or unconfirmed one, so it keeps its image.
TEST(VekUsbExchange, AnyFailedTransferOfAWriteEndsItAndTheDeviceKeepsItsImage)
{
    struct Case {
        const char* what;
        AmplifierFaults faults;
        int outTransfers;  // OUT transfers the host made
        UsbFailure failure;
        bool stored;  // the device stored the image all the same
    };
    auto timeoutAt = [](int transfer) {
        AmplifierFaults f;
        f.timeoutAtTransfer = transfer;
        return f;
    };
    auto shortAt = [](int transfer, int length) {
        AmplifierFaults f;
        f.shortPacketAtTransfer = transfer;
        f.shortPacketLength = length;
        return f;
    };
    AmplifierFaults missingAck;
    missingAck.missingFinalAck = true;
    AmplifierFaults unplugged;
    unplugged.unplugAtTransfer = writeChunkOut(5);
    const Case cases[] = {
        {"command acknowledgment lost", timeoutAt(1), 1, UsbFailure::Timeout, false},
        {"acknowledgment of chunk 4 lost", timeoutAt(writeChunkAck(4)), 6, UsbFailure::Timeout, false},
        {"chunk 7 not taken", timeoutAt(writeChunkOut(7)), 9, UsbFailure::Timeout, false},
        {"device pulled out at chunk 5", unplugged, 7, UsbFailure::NotConnected, false},
        {"final acknowledgment missing", missingAck, 11, UsbFailure::Timeout, false},
        {"final acknowledgment lost after the device stored the image", timeoutAt(22), 11, UsbFailure::Timeout, true},
        {"command acknowledgment of 32 bytes", shortAt(1, 32), 1, UsbFailure::ShortPacket, false},
        {"empty command acknowledgment", shortAt(1, 0), 1, UsbFailure::ShortPacket, false},
        {"acknowledgment of chunk 3 of one byte", shortAt(writeChunkAck(3), 1), 5, UsbFailure::ShortPacket, false},
        {"final acknowledgment of 63 bytes", shortAt(22, 63), 11, UsbFailure::ShortPacket, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedLink link;
        const UsbBytes before = link.amplifier->image();
        link.amplifier->setFaults(c.faults);
        const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdWriteCfg(), UsbBytes(577, 0x11));
        EXPECT_EQ(out.data, UsbBytes{0});
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(out.failure, c.failure);
        EXPECT_FALSE(out.errorName.empty());
        EXPECT_FALSE(out.error.empty());
        EXPECT_EQ(countTransfers(link.amplifier->transfers(), false), c.outTransfers);
        EXPECT_EQ(link.amplifier->image(), c.stored ? UsbBytes(577, 0x11) : before);
        EXPECT_TRUE(link.everythingReleased());
    }
}

TEST(VekUsbExchange, AShortWriteAcknowledgmentIsNamedInTheFailure)
{
    SimulatedLink link;
    AmplifierFaults faults;
    faults.shortPacketAtTransfer = 1;
    faults.shortPacketLength = 32;
    link.amplifier->setFaults(faults);
    const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdWriteCfg(), UsbBytes(577, 0x11));
    EXPECT_EQ(out.errorName, kUsbShortAcknowledgment);
    EXPECT_EQ(out.error, "the acknowledgment of the write command came with 32 of 64 bytes");
}

TEST(VekUsbExchange, WriteSendsNothingForAnImageTheDeviceCannotTake)
{
    struct Case {
        std::size_t size;
        UsbBytes expected;
    };
    const Case cases[] = {{641, {0}}, {700, {0}}, {576, {0}}, {1, {0}}, {640, {1}}, {577, {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("image of " + std::to_string(c.size) + " bytes");
        SimulatedLink link;
        const UsbBytes before = link.amplifier->image();
        const UsbBytes result = link.usb.exchangeData(link.model, usbCmdWriteCfg(), UsbBytes(c.size, 0x22));
        EXPECT_EQ(result, c.expected);
        if (c.expected == UsbBytes{0}) {
            EXPECT_TRUE(link.amplifier->transfers().empty());
            EXPECT_EQ(link.amplifier->image(), before);
        } else {
            EXPECT_EQ(link.amplifier->image(), UsbBytes(577, 0x22));
        }
        EXPECT_EQ(link.bus->stats().opened, 1);
        EXPECT_TRUE(link.everythingReleased());
    }
}

TEST(VekUsbExchange, UnknownCommandOpensClaimsReleasesClosesAndBringsNothing)
{
    SimulatedLink link;
    const VekUsbCmd other{"USB_CMD_FIRMWARE", UsbBytes(64, 0x40), 577};
    EXPECT_TRUE(link.usb.exchangeData(link.model, other, {0}).empty());
    const auto s = link.bus->stats();
    EXPECT_EQ(s.opened, 1);
    EXPECT_EQ(s.claimed, 1);
    EXPECT_EQ(s.released, 1);
    EXPECT_EQ(s.closed, 1);
    EXPECT_TRUE(link.amplifier->transfers().empty());
}

TEST(VekUsbExchange, ADetachedModelGetsNothingAndNothingIsOpened)
{
    SimulatedLink link;
    link.usb.clearRegistry();
    link.bus->unplug(SimulatedLink::kModel);
    link.usb.refreshPresence();
    link.usb.registerModel(link.model.name, SimulatedLink::kModel);
    link.bus->plug(link.amplifier);  // on the bus again, but the record still says detached

    EXPECT_TRUE(link.usb.exchangeData(link.model, usbCmdReadCfg(), {0}).empty());
    EXPECT_TRUE(link.usb.exchangeData(link.model, usbCmdWriteCfg(), patternImage()).empty());
    EXPECT_EQ(link.bus->stats().opened, 0);
}

TEST(VekUsbExchange, SetUpFailuresReachTheCallerWithNothingLeftOpen)
{
    struct Case {
        const char* what;
        std::function<void(SimulatedLink&)> arrange;
        UsbFailure failure;
    };
    const Case cases[] = {
        {"no registry record", [](SimulatedLink& l) { l.usb.clearRegistry(); }, UsbFailure::NotConnected},
        {"device node not accessible", [](SimulatedLink& l) { l.bus->setOpenError(UsbFailure::NoPermission); },
         UsbFailure::NoPermission},
        {"gone from the bus since the last listing", [](SimulatedLink& l) { l.bus->unplug(SimulatedLink::kModel); },
         UsbFailure::NotConnected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedLink link;
        c.arrange(link);
        try {
            link.usb.exchangeData(link.model, usbCmdReadCfg(), {0});
            ADD_FAILURE() << "no error";
        } catch (const UsbExchangeError& e) {
            EXPECT_EQ(e.failure(), c.failure);
        }
        EXPECT_TRUE(link.everythingReleased());
        EXPECT_TRUE(link.amplifier->transfers().empty());
    }
}

TEST(VekUsbExchange, AShortPacketShortensTheResultAndMarksTheReadIncomplete)
{
    SimulatedLink link;
    AmplifierFaults faults;
    faults.shortPacketAtTransfer = readPacketIn(2);
    faults.shortPacketLength = 10;
    link.amplifier->setFaults(faults);
    const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdReadCfg(), {0});
    EXPECT_EQ(out.data.size(), 640u - 54u);
    EXPECT_EQ(slice(out.data, 128, 10), slice(patternImage(), 128, 10));
    EXPECT_FALSE(out.complete) << "the bytes after the short packet sit at the wrong image positions";
    EXPECT_EQ(out.failure, UsbFailure::ShortPacket);
    EXPECT_EQ(countTransfers(link.amplifier->transfers(), true), 11) << "the device protocol ran to its end";
}

// An empty packet is a packet too: it comes back to the device as an empty
// echo, in its place, so the device's protocol stays in step.
TEST(VekUsbExchange, AnEmptyPacketIsEchoedEmptyInItsPlace)
{
    SimulatedLink link;
    AmplifierFaults faults;
    faults.shortPacketAtTransfer = readPacketIn(3);
    faults.shortPacketLength = 0;
    link.amplifier->setFaults(faults);
    const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdReadCfg(), {0});
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.failure, UsbFailure::ShortPacket);
    const auto t = link.amplifier->transfers();
    ASSERT_EQ(t.size(), 22u);
    ASSERT_TRUE(t[readPacketIn(3)].in);
    EXPECT_TRUE(t[readPacketIn(3)].data.empty());
    ASSERT_FALSE(t[readPacketIn(3) + 1].in);
    EXPECT_TRUE(t[readPacketIn(3) + 1].data.empty()) << "the echo of the empty packet";
    EXPECT_EQ(t[readPacketIn(4) + 1].data, t[readPacketIn(4)].data) << "the next packet's echo";
    EXPECT_TRUE(link.everythingReleased());
}

// Firmware may end a read with a last packet that carries only the bytes
// that remain of the image: the read is whole when the image is.
TEST(VekUsbExchange, AShortLastPacketCompletesTheReadWhenTheImageIsWhole)
{
    struct Case {
        int packet;
        int length;
        bool complete;
    };
    const Case cases[] = {{9, 1, true}, {9, 40, true}, {9, 0, false}, {8, 63, false}, {0, 63, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("packet " + std::to_string(c.packet) + " of " + std::to_string(c.length) + " bytes");
        SimulatedLink link;
        AmplifierFaults faults;
        faults.shortPacketAtTransfer = readPacketIn(c.packet);
        faults.shortPacketLength = c.length;
        link.amplifier->setFaults(faults);
        const UsbExchangeOutcome out = link.usb.exchange(link.model, usbCmdReadCfg(), {0});
        EXPECT_EQ(out.complete, c.complete);
        if (c.complete) {
            ASSERT_GE(out.data.size(), 577u);
            EXPECT_EQ(slice(out.data, 0, 577), slice(patternImage(), 0, 577));
        } else {
            EXPECT_EQ(out.failure, UsbFailure::ShortPacket);
        }
        EXPECT_TRUE(link.everythingReleased());
    }
}

// A transport that holds the first IN of an exchange until the test lets it go.
class GatedTransport : public UsbTransport {
public:
    explicit GatedTransport(std::shared_ptr<UsbTransport> inner) : inner_(std::move(inner)) {}
    std::promise<void> entered;
    std::promise<void> release;
    bool held = false;  // only the first IN of the first exchange is held

    bool initialize() override { return inner_->initialize(); }
    std::vector<UsbBusDevice> listDevices() override { return inner_->listDevices(); }
    bool startHotplug(UsbHotplugCallback cb) override { return inner_->startHotplug(std::move(cb)); }
    void stopHotplug() override { inner_->stopHotplug(); }
    std::unique_ptr<UsbDeviceHandle> open(int vid, int pid) override
    {
        auto inner = inner_->open(vid, pid);
        return inner ? std::make_unique<Handle>(*this, std::move(inner)) : nullptr;
    }

private:
    struct Handle : UsbDeviceHandle {
        Handle(GatedTransport& owner, std::unique_ptr<UsbDeviceHandle> inner) : owner(owner), inner(std::move(inner)) {}
        UsbConfiguration configuration(int i) override { return inner->configuration(i); }
        bool claimInterface(int n) override { return inner->claimInterface(n); }
        bool releaseInterface(int n) override { return inner->releaseInterface(n); }
        int bulkOut(int ep, const UsbBytes& d) override { return inner->bulkOut(ep, d); }
        UsbBytes bulkIn(int ep, int max) override
        {
            if (!owner.held) {
                owner.held = true;
                owner.entered.set_value();
                owner.release.get_future().wait();
            }
            return inner->bulkIn(ep, max);
        }
        void close() override { inner->close(); }
        GatedTransport& owner;
        std::unique_ptr<UsbDeviceHandle> inner;
    };
    std::shared_ptr<UsbTransport> inner_;
};

TEST(VekUsbExchange, ASecondExchangeWhileOneRunsIsRefusedAsBusy)
{
    auto bus = std::make_shared<sim::SimulatedUsbBus>();
    auto amplifier = bus->plug(sim::makeVirtualAmplifier(101, patternImage()));
    auto gated = std::make_shared<GatedTransport>(bus);
    VekUsb usb(gated);
    usb.VekUsbInitialize();
    usb.registerModel("VX-TEST", 101);
    const VekDevice model{"VX-TEST", 101, VekDeviceType::DSPUSB};

    auto first = std::async(std::launch::async, [&] { return usb.exchangeData(model, usbCmdReadCfg(), {0}); });
    gated->entered.get_future().wait();
    EXPECT_TRUE(usb.exchangeRunning());
    const auto transfersBefore = amplifier->transfers().size();
    EXPECT_THROW(usb.exchangeData(model, usbCmdWriteCfg(), UsbBytes(577, 0)), UsbBusyError);
    EXPECT_EQ(amplifier->transfers().size(), transfersBefore) << "the refused exchange sent nothing";
    gated->release.set_value();

    EXPECT_EQ(first.get().size(), 640u);
    EXPECT_EQ(amplifier->image(), patternImage());
    EXPECT_FALSE(usb.exchangeRunning());
    EXPECT_EQ(usb.exchangeData(model, usbCmdReadCfg(), {0}).size(), 640u) << "free again afterwards";
}

TEST(VekUsbExchange, PasswordBytesNeverReachTheLog)
{
    UsbBytes image = patternImage();
    image[22] = 0xE7;  // user password 999 = 0x03E7
    image[23] = 0x03;
    image[30] = 0xDB;  // global password 987 = 0x03DB
    image[31] = 0x03;
    const std::string userLow = "231";
    const std::string globalLow = "219";

    for (bool knownLayout : {false, true}) {
        SCOPED_TRACE(knownLayout ? "password positions known" : "password positions unknown");
        SimulatedLink link(image);
        const auto secrets = knownLayout ? UsbImageSecrets::at({22, 23, 30, 31}) : UsbImageSecrets();
        LogCapture log;
        link.usb.exchangeData(link.model, usbCmdReadCfg(), {0}, {}, secrets);
        link.usb.exchangeData(link.model, usbCmdWriteCfg(), image, {}, secrets);
        // In a packet the neighbours of the passwords are bytes 21 and 24 (21 and 24 in the pattern).
        EXPECT_EQ(log.text().find("21, " + userLow), std::string::npos);
        EXPECT_EQ(log.text().find("29, " + globalLow), std::string::npos);
        // The first packet as the log shows it, each password byte a star.
        if (knownLayout)
            EXPECT_TRUE(wroteLine(
                log,
                "[usb_utils] [RX#0] received: [121, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, "
                "20, 21, *, *, 24, 25, 26, 27, 28, 29, *, *, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, "
                "46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63]"));
        else
            EXPECT_TRUE(wroteLine(log, "[usb_utils] [RX#0] received: 64 bytes"));
    }
}

TEST(VekUsbExchange, ProgressNamesEveryStepWithPacketNumbers)
{
    SimulatedLink link;
    std::vector<std::tuple<std::string, int, int>> steps;
    link.usb.exchangeData(link.model, usbCmdWriteCfg(), patternImage(),
                          [&](const std::string& s, int i, int n) { steps.emplace_back(s, i, n); });
    ASSERT_EQ(steps.size(), 14u);
    EXPECT_EQ(std::get<0>(steps.front()), usb_step::kOpen);
    EXPECT_EQ(steps[2], std::make_tuple(std::string(usb_step::kWritePacket), 0, 10));
    EXPECT_EQ(steps[11], std::make_tuple(std::string(usb_step::kWritePacket), 9, 10));
    EXPECT_EQ(std::get<0>(steps[12]), usb_step::kFinalAck);
    EXPECT_EQ(std::get<0>(steps.back()), usb_step::kClose);
}

TEST(VekUsbExchange, AnUnansweredGetInfoReachesTheCallerAsAnErrorAfterRelease)
{
    SimulatedLink link;  // the amplifier does not know this command and stays silent
    const VekUsbCmd getInfo{"USB_CMD_GETINFO", UsbBytes(64, 0x40), 577};
    EXPECT_THROW(link.usb.exchangeData(link.model, getInfo, {0}), UsbExchangeError);
    const auto t = link.amplifier->transfers();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_FALSE(t[0].in);
    EXPECT_TRUE(t[1].in);
    EXPECT_TRUE(link.everythingReleased());
}
