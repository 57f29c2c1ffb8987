#include "usb_cli_session.h"

#include "log/debug_console.h"
#include "models/vek_device.h"
#include "sim/simulated_usb_bus.h"
#include "sim/virtual_amplifier_factory.h"
#include "usb/libusb_transport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vek::cli {
namespace {

namespace fs = std::filesystem;

std::string who(const VekDeviceUsb& record)
{
    return record.name + " (" + std::to_string(record.pid) + ")";
}

VekDeviceCategoryList loadCatalogue(const CliContext& ctx)
{
    try {
        return VekDeviceCategoryList::getFromJsonAsset(ctx.assets, ctx.flavor.assetDevicesList);
    } catch (const std::exception& e) {
        throw UsageError("cannot read the " + ctx.flavor.appFlavor + " catalogue: " + e.what());
    }
}

// --sim-fault: how the simulated amplifier addressed by the command misbehaves.
void applySimulatedFault(sim::SimulatedUsbBus& bus, sim::AmplifierDevice& amplifier, const std::string& fault,
                         int fromExchange)
{
    sim::AmplifierFaults faults;
    faults.fromExchange = fromExchange;
    if (fault.empty() || fault == "absent")
        return;
    if (fault == "no-permission")
        bus.setOpenError("LIBUSB_ERROR_ACCESS");
    else if (fault == "timeout")
        faults.timeoutAtTransfer = 5;  // the third packet of a read, the second chunk's acknowledgment of a write
    else if (fault == "short")
        faults.shortPacketAtTransfer = 1;
    else if (fault == "unplugged")
        faults.unplugAtTransfer = 3;
    else if (fault == "no-final-ack")
        faults.missingFinalAck = true;
    else
        throw UsageError("unknown --sim-fault " + fault +
                         " (absent, no-permission, timeout, short, unplugged, no-final-ack)");
    amplifier.setFaults(faults);
}

}  // namespace

std::string noPermissionAdvice()
{
    return "install the udev rule 70-vek-amplifier.rules (in /etc/udev/rules.d or /lib/udev/rules.d), run "
           "'sudo udevadm control --reload-rules && sudo udevadm trigger' and plug the amplifier in again";
}

ByteImage readImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot read image file " + path);
    return ByteImage(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeImageFileAtomically(const std::string& path, const ByteImage& bytes)
{
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    std::string temp = (dir / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw UsageError("cannot write " + path + ": " + std::strerror(errno));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(ok ? errno : savedErrno);
        ::unlink(temp.c_str());
        throw UsageError("cannot write " + path + ": " + reason);
    }
}

UsbCliSession::UsbCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId,
                             int faultFromExchange)
    : ctx_(ctx)
{
    const bool simulate = args.flag("--simulate");
    simImagePath_ = args.option("--sim-image");
    if (simImagePath_ && !simulate)
        throw UsageError("--sim-image needs --simulate");

    std::shared_ptr<UsbTransport> transport;
    if (simulate) {
        simBus_ = std::make_shared<sim::SimulatedUsbBus>();
        simModelId_ = modelId;
        std::optional<ByteImage> startImage;
        if (simImagePath_ && modelId && fs::exists(*simImagePath_))
            startImage = readImageFile(*simImagePath_);
        const std::string fault = args.option("--sim-fault").value_or("");
        for (auto& amplifier : sim::makeVirtualAmplifiersForCatalogue(ctx.assets, ctx.flavor)) {
            const bool addressed = modelId && amplifier->productId() == *modelId;
            if (addressed && startImage) {
                try {
                    amplifier = sim::makeVirtualAmplifier(*modelId, *startImage);
                } catch (const sim::VirtualAmplifierError& e) {
                    throw UsageError("--sim-image " + *simImagePath_ + ": " + e.what());
                }
            }
            if (addressed && fault == "absent")
                continue;
            if (addressed)
                applySimulatedFault(*simBus_, *amplifier, fault, faultFromExchange);
            simBus_->plug(amplifier);
        }
        transport = simBus_;
    } else {
        transport = std::make_shared<LibusbTransport>();
    }
    usb_ = std::make_unique<VekUsb>(transport);
    if (!usb_->VekUsbInitialize())
        throw UsageError("the USB bus cannot be listed (see the log above)");
    usb_->registerUsbCategories(loadCatalogue(ctx));
}

UsbCliSession::~UsbCliSession() = default;

UsbModel UsbCliSession::attachedModel(int modelId)
{
    std::optional<VekDeviceUsb> record;
    for (const auto& r : usb_->vekDeviceUsbList())
        if (r.pid == modelId)
            record = r;
    if (!record)
        throw UsageError("model " + std::to_string(modelId) + " is not a USB model of the " + ctx_.flavor.appFlavor +
                         " catalogue");
    if (!record->attached)
        throw UsageError("not connected: no " + who(*record) + " on the USB bus");

    auto description = VekDevice::getFromJsonAsset(ctx_.assets, VekDevice::descriptionPath(modelId), ctx_.flavor);
    if (!description)
        throw UsageError("model " + std::to_string(modelId) + " has no readable description");
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(ctx_.assets);
    const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
    if (layout.name != description->cfgversion)
        throw UsageError("model " + std::to_string(modelId) + " names an unknown image layout: " +
                         description->cfgversion);
    return UsbModel{*record, description, layout};
}

void UsbCliSession::failExchange(const UsbModel& model, const std::string& what, const std::string& errorName,
                                 const std::string& detail)
{
    const std::string device = who(model.record);
    if (errorName == "LIBUSB_ERROR_ACCESS")
        throw UsageError("no permission to open " + device + ": " + noPermissionAdvice());
    if (errorName == "LIBUSB_ERROR_TIMEOUT")
        throw UsageError("time-out: " + device + " stopped answering during the " + what + " (" + detail + ")");
    if (errorName == "LIBUSB_ERROR_NO_DEVICE" || errorName == "LIBUSB_ERROR_NOT_FOUND")
        throw UsageError("not connected: " + device + " left the USB bus during the " + what);
    if (errorName == "BUSY")
        throw UsageError("busy: another exchange with " + device + " is running");
    throw UsageError(what + " of " + device + " failed: " + detail);
}

ByteImage UsbCliSession::readImage(const UsbModel& model)
{
    const VekDevice device(model.record.name, model.record.pid, VekDeviceType::DSPUSB);
    UsbExchangeOutcome outcome;
    try {
        outcome = usb_->exchange(device, usbCmdReadCfg(), {0}, {}, UsbImageSecrets::ofLayout(model.layout));
    } catch (const UsbExchangeError& e) {
        failExchange(model, "read", e.errorName(), e.what());
    }
    const std::size_t size = model.layout.imageSize();
    if (outcome.errorName == kUsbShortPacket)
        throw UsageError("short image from " + who(model.record) + ": " + outcome.error + "; nothing written");
    if (outcome.data.size() < size) {
        const std::string detail = std::to_string(outcome.data.size()) + " of " + std::to_string(size) + " bytes";
        if (!outcome.errorName.empty())
            failExchange(model, "read", outcome.errorName, detail + " received");
        throw UsageError("short image: " + who(model.record) + " sent " + detail);
    }
    return ByteImage(outcome.data.begin(), outcome.data.begin() + static_cast<std::ptrdiff_t>(size));
}

void UsbCliSession::writeImage(const UsbModel& model, const ByteImage& image)
{
    const VekDevice device(model.record.name, model.record.pid, VekDeviceType::DSPUSB);
    UsbExchangeOutcome outcome;
    try {
        outcome = usb_->exchange(device, usbCmdWriteCfg(), image, {}, UsbImageSecrets::ofLayout(model.layout));
    } catch (const UsbExchangeError& e) {
        failExchange(model, "write", e.errorName(), e.what());
    }
    if (outcome.data != UsbBytes{1}) {
        const std::string detail = outcome.error.empty() ? "the device did not confirm" : outcome.error;
        failExchange(model, "write", outcome.errorName, detail + "; the device may not hold the image");
    }
}

void UsbCliSession::checkPin(const UsbModel& model, const ByteImage& deviceImage,
                             const std::optional<std::string>& pin)
{
    const int user = model.description->getPswUsrOnly(model.layout, deviceImage);
    const int global = model.description->getPswGblOnly(model.layout, deviceImage);
    if (user == 0)
        return;  // unprotected: no PIN asked
    if (user > 0xFFFF || global > 0xFFFF)
        throw UsageError("the passwords of " + who(model.record) + " cannot be read from its image");
    if (!pin)
        throw UsageError("wrong PIN: " + who(model.record) + " is protected; give its PIN with --pin");
    const int typed = CliArgs::parseInt(*pin, "--pin");
    if (typed != user && typed != global)
        throw UsageError("wrong PIN for " + who(model.record) + ": refused, nothing written");
}

void UsbCliSession::saveSimulatedImage()
{
    if (!simBus_ || !simImagePath_ || !simModelId_)
        return;
    const auto amplifier = simBus_->amplifier(*simModelId_);
    if (amplifier && amplifier->imagesStored() > 0)
        writeImageFileAtomically(*simImagePath_, amplifier->image());
}

}  // namespace vek::cli
