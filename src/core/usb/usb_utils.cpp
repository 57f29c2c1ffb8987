#include "core/usb/usb_utils.h"

#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "core/usb/usb_transfer_patterns.h"

namespace vek {
namespace {

constexpr const char* kTag = "usb_utils";

std::string describeBus(const std::vector<UsbBusDevice>& devices)
{
    std::string out;
    for (const auto& d : devices) {
        if (!out.empty())
            out += "\n";
        out += "[" + d.location + "] vid=" + std::to_string(d.vendorId) + " pid=" + std::to_string(d.productId) +
               " configurations=" + std::to_string(d.configurations);
    }
    return out;
}

std::string describeConfiguration(const UsbConfiguration& config)
{
    std::string out = "interfaces=" + std::to_string(config.interfaces.size());
    for (const auto& itf : config.interfaces) {
        out += " [interface " + std::to_string(itf.number) + ": endpoints";
        for (const auto& ep : itf.endpoints)
            out += " " + std::to_string(ep.address) + (ep.isIn() ? "(IN)" : "(OUT)");
        out += "]";
    }
    return out;
}

}  // namespace

VekUsb::VekUsb(std::shared_ptr<UsbTransport> transport) : transport_(std::move(transport)) {}

// ---------------------------------------------------------------- presence

bool VekUsb::VekUsbInitialize()
{
    logSuccess("[VekUsbInitialize]", kTag);
    try {
        if (!transport_->initialize()) {
            logError("[VekUsbInitialize] the USB access library cannot be started", kTag);
            return false;
        }
        auto devices = transport_->listDevices();
        if (devices.empty())
            logWarning("[VekUsbInitialize] no USB devices attached", kTag);
        else
            logInfo(describeBus(devices), kTag);
        std::lock_guard lock(stateMutex_);
        snapshot_ = std::move(devices);
        return true;
    } catch (const std::exception& e) {
        logError(std::string("[VekUsbInitialize] ") + e.what(), kTag);
        return false;
    }
}

std::optional<std::vector<UsbBusDevice>> VekUsb::attachedUsbDevices() const
{
    std::lock_guard lock(stateMutex_);
    return snapshot_;
}

std::vector<VekDeviceUsb> VekUsb::refreshPresence()
{
    std::vector<UsbBusDevice> devices;
    try {
        devices = transport_->listDevices();
    } catch (const std::exception& e) {
        logError(std::string("[ERROR] ") + e.what(), kTag);
    }
    std::lock_guard lock(stateMutex_);
    snapshot_ = std::move(devices);
    for (auto& record : registry_) {
        record.attached = checkAttachedLocked(record.pid);
        logWarning("Testing " + std::to_string(record.pid) + " = " + (record.attached ? "true" : "false"), kTag);
    }
    return registry_;
}

bool VekUsb::checkAttachedLocked(int pid) const
{
    if (!snapshot_)
        return false;
    for (const auto& d : *snapshot_)
        if (d.vendorId == kVekUsbVendorId && d.productId == pid)
            return true;
    return false;
}

bool VekUsb::vekUsbCheckIfAttached(const VekDeviceUsb& record) const
{
    std::lock_guard lock(stateMutex_);
    const bool attached = checkAttachedLocked(record.pid);
    const std::string what = "[CHECK] device [" + record.name + "][" + std::to_string(record.pid) + "] is ";
    if (attached)
        logSuccess(what + "attached!", kTag);
    else
        logError(what + "detached!", kTag);
    return attached;
}

bool VekUsb::vekUsbCheckIfAttachedFromPidVid(int pid) const
{
    std::lock_guard lock(stateMutex_);
    const bool attached = checkAttachedLocked(pid);
    const std::string what =
        "[CHECK] device [vid=" + std::to_string(kVekUsbVendorId) + " pid=" + std::to_string(pid) + "] is ";
    if (attached)
        logSuccess(what + "attached!", kTag);
    else
        logError(what + "detached!", kTag);
    return attached;
}

// ---------------------------------------------------------------- registry

std::vector<VekDeviceUsb> VekUsb::vekDeviceUsbList() const
{
    std::lock_guard lock(stateMutex_);
    return registry_;
}

void VekUsb::clearRegistry()
{
    std::lock_guard lock(stateMutex_);
    registry_.clear();
    // Building the registry is routine: its trail is information, not a
    // warning (a command-line run shows warnings only).
    logInfo("[USB LIST] cleared", kTag);
}

bool VekUsb::registerModel(const std::string& name, int deviceId)
{
    VekDeviceUsb record{name, kVekUsbVendorId, deviceId, false};
    {
        std::lock_guard lock(stateMutex_);
        registry_.push_back(record);
        logInfo("[USB LIST] added " + name, kTag);
    }
    const bool attached = vekUsbCheckIfAttached(record);
    std::lock_guard lock(stateMutex_);
    for (auto& r : registry_)
        if (r.pid == deviceId && r.name == name)
            r.attached = attached;
    return attached;
}

void VekUsb::registerUsbCategories(const VekDeviceCategoryList& catalogue)
{
    for (const auto& category : catalogue.categories) {
        if (category.name.find("NO NFC") != std::string::npos || category.name.find("USB") == std::string::npos)
            continue;
        clearRegistry();
        for (const auto& model : category.devices)
            if (model)
                registerModel(model->name, model->deviceId);
    }
}

// ---------------------------------------------------------------- exchange

bool VekUsb::exchangeRunning() const
{
    return running_.load();
}

std::optional<VekDeviceUsb> VekUsb::findRecord(int deviceId) const
{
    std::lock_guard lock(stateMutex_);
    for (const auto& r : registry_)
        if (r.pid == deviceId)
            return r;
    return std::nullopt;
}

std::optional<UsbBusDevice> VekUsb::findBusDevice(int pid) const
{
    std::lock_guard lock(stateMutex_);
    if (snapshot_)
        for (const auto& d : *snapshot_)
            if (d.productId == pid && d.vendorId == kVekUsbVendorId)
                return d;
    return std::nullopt;
}

UsbBytes VekUsb::exchangeData(const VekDevice& device, const VekUsbCmd& cmd, const UsbBytes& data,
                              const UsbProgress& progress, const UsbImageSecrets& secrets)
{
    return exchange(device, cmd, data, progress, secrets).data;
}

UsbExchangeOutcome VekUsb::exchange(const VekDevice& device, const VekUsbCmd& cmd, const UsbBytes& data,
                                    const UsbProgress& progress, const UsbImageSecrets& secrets)
{
    std::unique_lock exclusive(exchangeMutex_, std::try_to_lock);
    if (!exclusive.owns_lock()) {
        logError("[USB BUSY] " + cmd.name + " refused: another exchange is running", kTag);
        throw UsbBusyError();
    }
    running_ = true;
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = false; }
    } done{running_};

    const auto record = findRecord(device.deviceId);
    if (!record) {
        logError("[USB COMMAND][" + cmd.name + "] device " + std::to_string(device.deviceId) +
                     " is not a registered USB model",
                 kTag);
        throw UsbExchangeError("device " + std::to_string(device.deviceId) + " is not a registered USB model",
                               UsbFailure::NotConnected);
    }
    if (!record->attached) {
        logError("[NO PERMISSION]", kTag);
        UsbExchangeOutcome outcome;
        outcome.failure = UsbFailure::NotConnected;
        outcome.error = "device " + record->name + " is not attached";
        return outcome;
    }
    // Every exchange starts so: information; what goes wrong is an error.
    logInfo("[USB COMMAND][" + cmd.name + "]", kTag);
    return runOnDevice(*record, cmd, data, progress, secrets);
}

UsbExchangeOutcome VekUsb::runOnDevice(const VekDeviceUsb& record, const VekUsbCmd& cmd, const UsbBytes& data,
                                       const UsbProgress& progress, const UsbImageSecrets& secrets)
{
    const std::string who = record.name + " [" + std::to_string(record.pid) + "]";
    const auto busDevice = findBusDevice(record.pid);
    if (!busDevice) {
        logError("[OPEN] device " + who + " is not on the bus", kTag);
        throw UsbExchangeError("device " + who + " is not on the bus", UsbFailure::NotConnected);
    }

    if (progress)
        progress(usb_step::kOpen, -1, 0);
    std::unique_ptr<UsbDeviceHandle> handle;
    try {
        handle = transport_->open(busDevice->vendorId, busDevice->productId);
    } catch (const UsbError& e) {
        logInfo("[OPEN] " + who + " opened: false", kTag);
        logError("[OPEN] " + e.errorName(), kTag);
        throw UsbExchangeError("device " + who + " cannot be opened: " + e.errorName(), e.failure(), e.errorName());
    }
    logInfo("[OPEN] " + who + " opened: " + (handle ? "true" : "false"), kTag);
    if (!handle)
        throw UsbExchangeError("device " + who + " cannot be opened: it left the bus", UsbFailure::NotConnected);

    // Whatever happens from here on, the interface is released and the device closed.
    auto finish = [&] {
        if (progress)
            progress(usb_step::kClose, -1, 0);
        if (claimedInterface_) {
            const bool released = handle->releaseInterface(*claimedInterface_);
            const std::string line = "[RELEASE] interface " + std::to_string(*claimedInterface_) +
                                     " released: " + (released ? "true" : "false");
            if (released)
                logInfo(line, kTag);
            else
                logError(line, kTag);
            claimedInterface_.reset();
        }
        try {
            handle->close();
            logInfo("[CLOSE] device " + who + " closed", kTag);
        } catch (const std::exception& e) {
            logError(std::string("[CLOSE] ") + e.what(), kTag);
        }
    };

    UsbExchangeOutcome outcome;
    try {
        const UsbConfiguration config = handle->configuration(0);
        logInfo("[CONFIGURATION] " + describeConfiguration(config), kTag);
        if (config.interfaces.empty())
            throw UsbExchangeError("device " + who + " has no interface", UsbFailure::TransferFailed);
        const UsbInterface& itf = config.interfaces.front();
        int outEndpoint = -1;
        int inEndpoint = -1;
        for (const auto& ep : itf.endpoints) {
            if (!ep.isIn() && outEndpoint < 0)
                outEndpoint = ep.address;
            if (ep.isIn() && inEndpoint < 0)
                inEndpoint = ep.address;
        }
        if (outEndpoint < 0 || inEndpoint < 0)
            throw UsbExchangeError("device " + who + " lacks a bulk IN or OUT endpoint", UsbFailure::TransferFailed);

        const bool claimed = handle->claimInterface(itf.number);
        logInfo("[CLAIM] interface " + std::to_string(itf.number) + " claimed: " + (claimed ? "true" : "false"), kTag);
        if (!claimed)
            throw UsbExchangeError("interface " + std::to_string(itf.number) + " of device " + who +
                                       " cannot be claimed (in use by another program or driver?)",
                                   UsbFailure::Busy);
        claimedInterface_ = itf.number;

        UsbTransferPatterns patterns(*handle, outEndpoint, inEndpoint, progress, secrets);
        outcome = patterns.run(cmd, data);
    } catch (const UsbExchangeError& e) {
        logError("[USB COMMAND][" + cmd.name + "] " + e.what(), kTag);
        finish();
        throw;
    } catch (const UsbError& e) {
        logError("[USB COMMAND][" + cmd.name + "] " + e.what(), kTag);
        finish();
        throw UsbExchangeError(std::string("device ") + who + ": " + e.what(), e.failure(), e.errorName());
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return outcome;
}

}  // namespace vek
