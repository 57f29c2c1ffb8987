#include "platform/sim/simulated_usb_bus.h"

#include "core/usb/vek_usb_cmd.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace vek::sim {
namespace {

constexpr int kOutEndpoint = 0x01;
constexpr int kInEndpoint = 0x81;

struct PluggedDevice {
    std::string location;
    int vendorId = 0;
    int productId = 0;
    std::shared_ptr<AmplifierDevice> amplifier;  // null for devices of other kinds
};

struct HotplugNotice {
    UsbHotplugEvent event;
    int vendorId;
    int productId;
};

}  // namespace

struct SimulatedUsbBus::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<PluggedDevice> devices;
    int nextAddress = 2;
    bool hotplugSupported = true;
    bool initializeFails = false;
    bool listingFails = false;
    std::optional<UsbFailure> openError;
    UsbHandleStats stats;
    // Hotplug notices waiting for the notifier thread.
    UsbHotplugCallback callback;
    std::deque<HotplugNotice> notices;
    bool notifierRunning = false;

    void noticeLocked(UsbHotplugEvent event, int vendorId, int productId)
    {
        if (!notifierRunning)
            return;
        notices.push_back({event, vendorId, productId});
        wake.notify_all();
    }

    // The amplifier went away in the middle of an exchange.
    void dropUnplugged(const std::shared_ptr<AmplifierDevice>& amplifier)
    {
        std::lock_guard lock(mutex);
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (it->amplifier == amplifier) {
                noticeLocked(UsbHotplugEvent::Left, it->vendorId, it->productId);
                devices.erase(it);
                return;
            }
        }
    }
};

namespace {

// The failures a simulated device can show, with the names libusb gives them.
UsbError usbError(UsbFailure failure, const std::string& what)
{
    const char* name = "LIBUSB_ERROR_OTHER";
    switch (failure) {
        case UsbFailure::NotConnected:
            name = "LIBUSB_ERROR_NO_DEVICE";
            break;
        case UsbFailure::NoPermission:
            name = "LIBUSB_ERROR_ACCESS";
            break;
        case UsbFailure::Busy:
            name = "LIBUSB_ERROR_BUSY";
            break;
        case UsbFailure::Timeout:
            name = "LIBUSB_ERROR_TIMEOUT";
            break;
        case UsbFailure::ShortPacket:
        case UsbFailure::TransferFailed:
        case UsbFailure::None:
            name = "LIBUSB_ERROR_IO";
            break;
    }
    return UsbError(failure, name, what + ": " + name);
}

UsbError failureOf(TransferStatus status, const std::string& what)
{
    switch (status) {
        case TransferStatus::Timeout:
            return usbError(UsbFailure::Timeout, what);
        case TransferStatus::NoDevice:
            return usbError(UsbFailure::NotConnected, what);
        case TransferStatus::Overflow:
        case TransferStatus::Ok:
            break;
    }
    return usbError(UsbFailure::TransferFailed, what);
}

class SimulatedDeviceHandle : public UsbDeviceHandle {
public:
    SimulatedDeviceHandle(std::shared_ptr<SimulatedUsbBus::Shared> shared, std::shared_ptr<AmplifierDevice> amplifier)
        : shared_(std::move(shared)), amplifier_(std::move(amplifier))
    {
    }
    ~SimulatedDeviceHandle() override { close(); }

    UsbConfiguration configuration(int index) override
    {
        if (closed_ || amplifier_->unplugged())
            throw usbError(UsbFailure::NotConnected, "configuration descriptor");
        if (index != 0)
            throw usbError(UsbFailure::TransferFailed, "configuration descriptor " + std::to_string(index));
        return UsbConfiguration{{UsbInterface{0, {UsbEndpoint{kOutEndpoint}, UsbEndpoint{kInEndpoint}}}}};
    }

    bool claimInterface(int number) override
    {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stats.claimed++;
        }
        if (closed_ || number != 0 || amplifier_->unplugged())
            return false;
        amplifier_->interfaceClaimed();
        claimed_ = true;
        return true;
    }

    bool releaseInterface(int number) override
    {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stats.released++;
        }
        if (closed_ || !claimed_ || number != 0)
            return false;
        claimed_ = false;
        amplifier_->resetExchange();
        return !amplifier_->unplugged();
    }

    int bulkOut(int endpoint, const UsbBytes& data) override
    {
        if (closed_)
            throw usbError(UsbFailure::NotConnected, "bulk OUT");
        if (endpoint != kOutEndpoint)
            throw usbError(UsbFailure::TransferFailed, "bulk OUT");
        const TransferStatus status = amplifier_->receiveOut(data);
        if (status == TransferStatus::Ok)
            return static_cast<int>(data.size());
        if (status == TransferStatus::NoDevice)
            shared_->dropUnplugged(amplifier_);
        throw failureOf(status, "bulk OUT");
    }

    UsbBytes bulkIn(int endpoint, int maxLength) override
    {
        if (closed_)
            throw usbError(UsbFailure::NotConnected, "bulk IN");
        if (endpoint != kInEndpoint)
            throw usbError(UsbFailure::TransferFailed, "bulk IN");
        UsbBytes packet;
        const TransferStatus status = amplifier_->sendIn(maxLength, packet);
        if (status == TransferStatus::Ok)
            return packet;
        if (status == TransferStatus::NoDevice)
            shared_->dropUnplugged(amplifier_);
        throw failureOf(status, "bulk IN");
    }

    void close() override
    {
        if (closed_)
            return;
        closed_ = true;
        std::lock_guard lock(shared_->mutex);
        shared_->stats.closed++;
    }

private:
    std::shared_ptr<SimulatedUsbBus::Shared> shared_;
    std::shared_ptr<AmplifierDevice> amplifier_;
    bool claimed_ = false;
    bool closed_ = false;
};

}  // namespace

SimulatedUsbBus::SimulatedUsbBus() : shared_(std::make_shared<Shared>()) {}

SimulatedUsbBus::~SimulatedUsbBus()
{
    stopHotplug();
}

std::shared_ptr<AmplifierDevice> SimulatedUsbBus::plug(std::shared_ptr<AmplifierDevice> amplifier)
{
    std::lock_guard lock(shared_->mutex);
    const int address = shared_->nextAddress++;
    shared_->devices.push_back(
        {"sim:001:" + std::to_string(address), kVekUsbVendorId, amplifier->productId(), amplifier});
    shared_->noticeLocked(UsbHotplugEvent::Arrived, kVekUsbVendorId, amplifier->productId());
    return amplifier;
}

void SimulatedUsbBus::plugOther(int vendorId, int productId)
{
    std::lock_guard lock(shared_->mutex);
    const int address = shared_->nextAddress++;
    shared_->devices.push_back({"sim:001:" + std::to_string(address), vendorId, productId, nullptr});
    shared_->noticeLocked(UsbHotplugEvent::Arrived, vendorId, productId);
}

bool SimulatedUsbBus::unplug(int productId, int vendorId)
{
    std::lock_guard lock(shared_->mutex);
    for (auto it = shared_->devices.begin(); it != shared_->devices.end(); ++it) {
        if (it->productId == productId && it->vendorId == vendorId) {
            if (it->amplifier)
                it->amplifier->unplug();
            shared_->noticeLocked(UsbHotplugEvent::Left, vendorId, productId);
            shared_->devices.erase(it);
            return true;
        }
    }
    return false;
}

std::shared_ptr<AmplifierDevice> SimulatedUsbBus::amplifier(int productId) const
{
    std::lock_guard lock(shared_->mutex);
    for (const auto& d : shared_->devices)
        if (d.amplifier && d.productId == productId)
            return d.amplifier;
    return nullptr;
}

void SimulatedUsbBus::setHotplugSupported(bool supported)
{
    std::lock_guard lock(shared_->mutex);
    shared_->hotplugSupported = supported;
}

void SimulatedUsbBus::setInitializeFails(bool fails)
{
    std::lock_guard lock(shared_->mutex);
    shared_->initializeFails = fails;
}

void SimulatedUsbBus::setListingFails(bool fails)
{
    std::lock_guard lock(shared_->mutex);
    shared_->listingFails = fails;
}

void SimulatedUsbBus::setOpenError(std::optional<UsbFailure> failure)
{
    std::lock_guard lock(shared_->mutex);
    shared_->openError = failure;
}

UsbHandleStats SimulatedUsbBus::stats() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->stats;
}

bool SimulatedUsbBus::initialize()
{
    std::lock_guard lock(shared_->mutex);
    return !shared_->initializeFails;
}

std::vector<UsbBusDevice> SimulatedUsbBus::listDevices()
{
    std::lock_guard lock(shared_->mutex);
    if (shared_->listingFails)
        throw usbError(UsbFailure::TransferFailed, "device list");
    std::vector<UsbBusDevice> out;
    for (const auto& d : shared_->devices)
        out.push_back({d.location, d.vendorId, d.productId, 1});
    return out;
}

std::unique_ptr<UsbDeviceHandle> SimulatedUsbBus::open(int vendorId, int productId)
{
    std::lock_guard lock(shared_->mutex);
    for (const auto& d : shared_->devices) {
        if (d.vendorId != vendorId || d.productId != productId)
            continue;
        if (shared_->openError)
            throw usbError(*shared_->openError, "open");
        if (!d.amplifier)
            throw usbError(UsbFailure::TransferFailed, "open");
        shared_->stats.opened++;
        return std::make_unique<SimulatedDeviceHandle>(shared_, d.amplifier);
    }
    return nullptr;
}

bool SimulatedUsbBus::startHotplug(UsbHotplugCallback callback)
{
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->hotplugSupported)
            return false;
        if (shared_->notifierRunning) {
            shared_->callback = std::move(callback);
            return true;
        }
        shared_->callback = std::move(callback);
        shared_->notifierRunning = true;
    }
    notifier_ = std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        while (true) {
            shared->wake.wait(lock, [&] { return !shared->notices.empty() || !shared->notifierRunning; });
            if (!shared->notifierRunning)
                return;
            const HotplugNotice notice = shared->notices.front();
            shared->notices.pop_front();
            const UsbHotplugCallback callback = shared->callback;
            lock.unlock();
            if (callback)
                callback(notice.event, notice.vendorId, notice.productId);
            lock.lock();
        }
    });
    return true;
}

void SimulatedUsbBus::stopHotplug()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->notifierRunning = false;
        shared_->notices.clear();
        shared_->callback = nullptr;
        shared_->wake.notify_all();
    }
    if (!notifier_.joinable())
        return;
    if (notifier_.get_id() == std::this_thread::get_id())
        notifier_.detach();  // stopped from inside a notification: the thread ends on its own
    else
        notifier_.join();
}

}  // namespace vek::sim
