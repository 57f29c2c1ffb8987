// Fuzz target: the USB exchange with an amplifier that answers anything at
// all: refuses to open, shows odd interfaces, fails transfers, sends short,
// empty or garbage packets, goes quiet part-way.
//
// Input: a script the scripted device reads from as the exchange calls it
// (see ScriptedHandle); the first bytes choose the model, the command and
// the image to write.
//
// Promises checked:
// - an opened device is closed exactly once and a claimed interface is
//   released, whatever happened;
// - nothing leaves the exchange but its result or UsbExchangeError;
// - WRITE sends the command and then exactly the image's bytes followed by
//   zeros, 64 at a time, each chunk once; an image of the wrong size sends
//   nothing; a complete WRITE is the byte 1;
// - READ echoes every packet as received, and a complete READ is the whole
//   image: full packets, the last one possibly short (firmware may send only
//   the bytes that remain); what it brings is decoded only after the
//   identity check.

#include "fuzz_support.h"

#include "core/models/image_identity.h"
#include "core/usb/usb_utils.h"

#include <algorithm>
#include <map>

namespace {

using namespace vek;
using namespace vek::fuzz;

struct DeviceLog {
    int opened = 0;
    int closed = 0;
    std::vector<int> claimed;
    std::vector<int> released;
    std::vector<UsbBytes> out;  // every OUT packet the device was handed
    std::vector<UsbBytes> in;   // every IN packet it answered
};

// The failures a transfer may end in, as the libusb transport reports them.
struct TransferFailure {
    UsbFailure failure;
    const char* name;
};
const TransferFailure kTransferFailures[] = {{UsbFailure::Timeout, "LIBUSB_ERROR_TIMEOUT"},
                                             {UsbFailure::NotConnected, "LIBUSB_ERROR_NO_DEVICE"},
                                             {UsbFailure::TransferFailed, "LIBUSB_ERROR_PIPE"},
                                             {UsbFailure::TransferFailed, "LIBUSB_ERROR_IO"},
                                             {UsbFailure::TransferFailed, "LIBUSB_ERROR_OVERFLOW"}};

class ScriptedHandle : public UsbDeviceHandle {
public:
    ScriptedHandle(FuzzInput& script, DeviceLog& log) : script_(script), log_(log) {}

    // A well-formed interface 0 (OUT 0x01, IN 0x81) most of the time, else
    // whatever the script says, or a failure.
    UsbConfiguration configuration(int) override
    {
        const std::uint8_t how = script_.u8();
        if (how == 0xFF)
            throw UsbError(UsbFailure::TransferFailed, "LIBUSB_ERROR_IO", "configuration descriptor not readable");
        if (how < 0xC0)
            return UsbConfiguration{{UsbInterface{0, {UsbEndpoint{0x01}, UsbEndpoint{0x81}}}}};
        UsbConfiguration config;
        for (std::size_t i = 0, n = script_.below(3); i < n; ++i) {
            UsbInterface itf{script_.u8(), {}};
            for (std::size_t e = 0, m = script_.below(4); e < m; ++e)
                itf.endpoints.push_back(UsbEndpoint{script_.u8()});
            config.interfaces.push_back(itf);
        }
        return config;
    }
    bool claimInterface(int number) override
    {
        const bool ok = script_.u8() != 0xFF;
        if (ok)
            log_.claimed.push_back(number);
        return ok;
    }
    bool releaseInterface(int number) override
    {
        log_.released.push_back(number);
        return script_.u8() != 0xFF;
    }
    int bulkOut(int, const UsbBytes& data) override
    {
        const std::uint8_t how = script_.u8();
        if (how == 0xFF)
            return -7;  // time-out
        // A short transfer; an empty packet cannot come short, so it is sent.
        if (how == 0xFE && !data.empty())
            return static_cast<int>(data.size()) - 1;
        log_.out.push_back(data);
        return static_cast<int>(data.size());
    }
    // A full packet of script bytes most of the time; a short one, an empty
    // one or a failure otherwise. A script that has run out times out.
    UsbBytes bulkIn(int, int maxLength) override
    {
        if (script_.empty())
            throw UsbError(UsbFailure::Timeout, "LIBUSB_ERROR_TIMEOUT", "no answer");
        const std::uint8_t how = script_.u8();
        if (how >= 0xFB) {
            const TransferFailure& f = kTransferFailures[how - 0xFB];
            throw UsbError(f.failure, f.name, "transfer failed");
        }
        std::size_t length = static_cast<std::size_t>(maxLength);
        if (how >= 0xF0)
            length = script_.below(static_cast<std::size_t>(maxLength));
        UsbBytes packet = script_.bytes(length);
        packet.resize(length, 0);
        log_.in.push_back(packet);
        return packet;
    }
    void close() override { ++log_.closed; }

private:
    FuzzInput& script_;
    DeviceLog& log_;
};

class ScriptedTransport : public UsbTransport {
public:
    ScriptedTransport(FuzzInput& script, DeviceLog& log, int productId)
        : script_(script), log_(log), productId_(productId)
    {
    }
    bool initialize() override { return true; }
    std::vector<UsbBusDevice> listDevices() override
    {
        return {UsbBusDevice{"001:002", kVekUsbVendorId, productId_, 1}};
    }
    std::unique_ptr<UsbDeviceHandle> open(int, int) override
    {
        const std::uint8_t how = script_.u8();
        if (how == 0xFF)
            throw UsbError(UsbFailure::NoPermission, "LIBUSB_ERROR_ACCESS", "no permission");
        if (how == 0xFE)
            return nullptr;
        ++log_.opened;
        return std::make_unique<ScriptedHandle>(script_, log_);
    }
    bool startHotplug(UsbHotplugCallback) override { return false; }
    void stopHotplug() override {}

private:
    FuzzInput& script_;
    DeviceLog& log_;
    int productId_;
};

void checkReleased(const DeviceLog& log)
{
    if (log.closed != log.opened)
        fuzzFail("device opened " + std::to_string(log.opened) + " times, closed " + std::to_string(log.closed));
    for (const int itf : log.claimed)
        if (std::count(log.released.begin(), log.released.end(), itf) == 0)
            fuzzFail("interface " + std::to_string(itf) + " claimed and never released");
}

void checkWrite(const DeviceLog& log, const VekUsbCmd& cmd, const UsbBytes& image, const UsbExchangeOutcome& outcome)
{
    const std::size_t capacity = static_cast<std::size_t>(usbPacketCount(cmd.imageSize)) * kUsbPacketSize;
    if (image.size() < static_cast<std::size_t>(cmd.imageSize) || image.size() > capacity) {
        if (!log.out.empty())
            fuzzFail("an image of " + std::to_string(image.size()) + " bytes was sent");
        return;
    }
    if (!log.out.empty() && log.out.front() != cmd.command)
        fuzzFail("WRITE did not start with its command");
    UsbBytes padded(capacity, 0);
    std::copy(image.begin(), image.end(), padded.begin());
    std::vector<bool> seen(capacity / kUsbPacketSize, false);
    for (std::size_t i = 1; i < log.out.size(); ++i) {
        const UsbBytes& chunk = log.out[i];
        bool matched = false;
        for (std::size_t k = 0; k < seen.size() && !matched; ++k) {
            if (!seen[k] &&
                std::equal(chunk.begin(), chunk.end(), padded.begin() + k * kUsbPacketSize,
                           padded.begin() + (k + 1) * kUsbPacketSize) &&
                chunk.size() == kUsbPacketSize) {
                seen[k] = true;
                matched = true;
            }
        }
        if (!matched)
            fuzzFail("WRITE sent a packet that is not a chunk of the image (packet " + std::to_string(i) + ")");
    }
    if (outcome.complete && (outcome.data != UsbBytes{1} || log.out.size() != seen.size() + 1))
        fuzzFail("a complete WRITE that did not send every chunk or did not answer 1");
}

void checkRead(const DeviceLog& log, const VekUsbCmd& cmd, const UsbExchangeOutcome& outcome, const ShippedModel& model)
{
    // Every OUT after the command is the echo of the packet received just before it.
    for (std::size_t i = 1; i < log.out.size(); ++i)
        if (i - 1 >= log.in.size() || log.out[i] != log.in[i - 1])
            fuzzFail("READ acknowledged packet " + std::to_string(i - 1) + " with other bytes");
    if (!outcome.complete)
        return;
    const std::size_t whole = static_cast<std::size_t>(usbPacketCount(cmd.imageSize)) * kUsbPacketSize;
    if (outcome.data.size() < static_cast<std::size_t>(cmd.imageSize) || outcome.data.size() > whole)
        fuzzFail("a complete READ of " + std::to_string(outcome.data.size()) + " bytes");
    // Only the last packet may have come short.
    for (std::size_t i = 0; i + 1 < log.in.size() && i + 1 < static_cast<std::size_t>(usbPacketCount(cmd.imageSize));
         ++i)
        if (log.in[i].size() != kUsbPacketSize)
            fuzzFail("a complete READ took a short packet " + std::to_string(i) + " before the last");
    const ByteImage image(outcome.data.begin(), outcome.data.begin() + static_cast<long>(cmd.imageSize));
    if (imageMismatch(image, *model.layout, model.description.deviceId))
        return;
    VekDeviceDsp device = ownCopy(model.description);
    const ShippedTables& tables = ShippedTables::get();
    device.setChannelPlans(tables.plans);
    device.fromBufferToDevice(&image, *model.layout, planOfImage(*tables.plans, *model.layout, image, device));
}

// The image of a model's defaults, encoded once.
const UsbBytes& defaultsImage(const ShippedModel& model)
{
    static std::map<std::string, UsbBytes> images;
    auto it = images.find(model.key);
    if (it == images.end()) {
        VekDeviceDsp defaults = ownCopy(model.description);
        const Plan& plan = ShippedTables::get().plans->getPlan(defaults.extras.plans.value);
        it = images.emplace(model.key, defaults.fromDeviceToBuffer(*model.layout, plan)).first;
    }
    return it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShippedTables& tables = ShippedTables::get();
    FuzzInput script(data, size);
    const ShippedModel& model = tables.model(script.u8());
    const int id = model.description.deviceId;

    const std::uint8_t which = script.u8();
    VekUsbCmd cmd = which % 4 == 0   ? usbCmdWriteCfg()
                    : which % 4 == 1 ? VekUsbCmd{kUsbCmdGetInfoName, cmdUsbGetCfgBuffer(), kUsbImageSize}
                    : which % 4 == 2 ? VekUsbCmd{"USB_CMD_UNKNOWN", cmdUsbGetCfgBuffer(), kUsbImageSize}
                                     : usbCmdReadCfg();
    UsbBytes image;
    if (cmd.name == kUsbCmdWriteCfgName) {
        // The model's own defaults most of the time, else any length the script says.
        if (script.u8() < 0xE0) {
            image = defaultsImage(model);
        } else {
            image = script.bytes(script.u16() % 700);
        }
    }

    DeviceLog log;
    auto transport = std::make_shared<ScriptedTransport>(script, log, id);
    VekUsb usb(transport);
    if (!usb.VekUsbInitialize() || !usb.registerModel(model.description.name, id))
        fuzzFail("the scripted bus does not show model " + std::to_string(id));

    UsbExchangeOutcome outcome;
    bool failed = false;
    try {
        outcome = usb.exchange(model.description, cmd, image, {}, UsbImageSecrets::ofLayout(*model.layout));
    } catch (const UsbExchangeError&) {
        failed = true;
    }
    checkReleased(log);
    if (usb.exchangeRunning())
        fuzzFail("the exchange still counts as running after it returned");
    if (failed)
        return 0;
    if (cmd.name == kUsbCmdWriteCfgName)
        checkWrite(log, cmd, image, outcome);
    else if (cmd.name == kUsbCmdReadCfgName)
        checkRead(log, cmd, outcome, model);
    else if (cmd.name != kUsbCmdGetInfoName && !log.out.empty())
        fuzzFail("an unknown command sent something");
    return 0;
}
