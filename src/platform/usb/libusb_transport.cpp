#include "platform/usb/libusb_transport.h"

#include <libusb.h>

#include <cstdio>

namespace vek {
namespace {

// What a libusb error code means to the exchange.
UsbFailure failureOf(int code)
{
    switch (code) {
        case LIBUSB_ERROR_TIMEOUT:
            return UsbFailure::Timeout;
        case LIBUSB_ERROR_ACCESS:
            return UsbFailure::NoPermission;
        case LIBUSB_ERROR_NO_DEVICE:
        case LIBUSB_ERROR_NOT_FOUND:
            return UsbFailure::NotConnected;
        case LIBUSB_ERROR_BUSY:
            return UsbFailure::Busy;
        default:
            return UsbFailure::TransferFailed;
    }
}

UsbError libusbError(int code, const std::string& what)
{
    const std::string name = libusb_error_name(code);
    return UsbError(failureOf(code), name, what + ": " + name);
}

std::string locationOf(libusb_device* device)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03u:%03u", static_cast<unsigned>(libusb_get_bus_number(device)),
                  static_cast<unsigned>(libusb_get_device_address(device)));
    return text;
}

class LibusbDeviceHandle : public UsbDeviceHandle {
public:
    explicit LibusbDeviceHandle(libusb_device_handle* handle) : handle_(handle) {}
    ~LibusbDeviceHandle() override { close(); }

    UsbConfiguration configuration(int index) override
    {
        if (!handle_)
            throw libusbError(LIBUSB_ERROR_NO_DEVICE, "configuration descriptor: device closed");
        libusb_config_descriptor* descriptor = nullptr;
        const int rc =
            libusb_get_config_descriptor(libusb_get_device(handle_), static_cast<std::uint8_t>(index), &descriptor);
        if (rc != LIBUSB_SUCCESS)
            throw libusbError(rc, "configuration descriptor");
        UsbConfiguration config;
        for (int i = 0; i < descriptor->bNumInterfaces; ++i) {
            const libusb_interface& itf = descriptor->interface[i];
            if (itf.num_altsetting < 1)
                continue;
            const libusb_interface_descriptor& alt = itf.altsetting[0];
            UsbInterface out;
            out.number = alt.bInterfaceNumber;
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                out.endpoints.push_back(UsbEndpoint{alt.endpoint[e].bEndpointAddress});
            config.interfaces.push_back(std::move(out));
        }
        libusb_free_config_descriptor(descriptor);
        return config;
    }

    bool claimInterface(int number) override
    {
        return handle_ && libusb_claim_interface(handle_, number) == LIBUSB_SUCCESS;
    }

    bool releaseInterface(int number) override
    {
        return handle_ && libusb_release_interface(handle_, number) == LIBUSB_SUCCESS;
    }

    int bulkOut(int endpoint, const UsbBytes& data) override
    {
        if (!handle_)
            throw libusbError(LIBUSB_ERROR_NO_DEVICE, "bulk OUT: device closed");
        UsbBytes copy = data;  // libusb takes a non-const buffer
        int transferred = 0;
        const int rc =
            libusb_bulk_transfer(handle_, static_cast<unsigned char>(endpoint), copy.data(),
                                 static_cast<int>(copy.size()), &transferred, LibusbTransport::kTransferTimeoutMs);
        if (rc != LIBUSB_SUCCESS)
            throw libusbError(rc, "bulk OUT");
        return transferred;
    }

    UsbBytes bulkIn(int endpoint, int maxLength) override
    {
        if (!handle_)
            throw libusbError(LIBUSB_ERROR_NO_DEVICE, "bulk IN: device closed");
        UsbBytes buffer(static_cast<std::size_t>(maxLength));
        int transferred = 0;
        const int rc = libusb_bulk_transfer(handle_, static_cast<unsigned char>(endpoint), buffer.data(), maxLength,
                                            &transferred, LibusbTransport::kTransferTimeoutMs);
        if (rc != LIBUSB_SUCCESS)
            throw libusbError(rc, "bulk IN");
        buffer.resize(static_cast<std::size_t>(transferred));
        return buffer;
    }

    void close() override
    {
        if (handle_) {
            libusb_close(handle_);
            handle_ = nullptr;
        }
    }

private:
    libusb_device_handle* handle_;
};

int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* user)
{
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    static_cast<LibusbTransport*>(user)->deliverHotplug(
        event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? UsbHotplugEvent::Arrived : UsbHotplugEvent::Left,
        descriptor.idVendor, descriptor.idProduct);
    return 0;  // stay registered
}

}  // namespace

LibusbTransport::~LibusbTransport()
{
    stopHotplug();
    std::lock_guard lock(mutex_);
    if (initialized_)
        libusb_exit(nullptr);
}

bool LibusbTransport::initialize()
{
    std::lock_guard lock(mutex_);
    if (!initialized_)
        initialized_ = libusb_init(nullptr) == LIBUSB_SUCCESS;
    return initialized_;
}

void LibusbTransport::requireInitialized(const char* what) const
{
    if (!initialized_)
        throw libusbError(LIBUSB_ERROR_OTHER, std::string(what) + ": the USB library is not initialised");
}

std::vector<UsbBusDevice> LibusbTransport::listDevices()
{
    requireInitialized("device list");
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        throw libusbError(static_cast<int>(count), "device list");
    std::vector<UsbBusDevice> out;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        out.push_back({locationOf(list[i]), descriptor.idVendor, descriptor.idProduct, descriptor.bNumConfigurations});
    }
    libusb_free_device_list(list, 1);
    return out;
}

std::unique_ptr<UsbDeviceHandle> LibusbTransport::open(int vendorId, int productId)
{
    requireInitialized("open");
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        throw libusbError(static_cast<int>(count), "device list");
    libusb_device_handle* handle = nullptr;
    int rc = LIBUSB_ERROR_NOT_FOUND;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS || descriptor.idVendor != vendorId ||
            descriptor.idProduct != productId)
            continue;
        rc = libusb_open(list[i], &handle);
        break;  // the first device with these ids, as libusb_open_device_with_vid_pid does
    }
    libusb_free_device_list(list, 1);
    if (rc == LIBUSB_ERROR_NOT_FOUND)
        return nullptr;
    if (rc != LIBUSB_SUCCESS)
        throw libusbError(rc, "open");
    // Lets the claim succeed where a kernel driver holds the interface (Linux).
    libusb_set_auto_detach_kernel_driver(handle, 1);
    return std::make_unique<LibusbDeviceHandle>(handle);
}

void LibusbTransport::deliverHotplug(UsbHotplugEvent event, int vendorId, int productId)
{
    UsbHotplugCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = callback_;
    }
    if (callback)
        callback(event, vendorId, productId);
}

bool LibusbTransport::startHotplug(UsbHotplugCallback callback)
{
    std::lock_guard lock(mutex_);
    if (!initialized_ || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
        return false;
    callback_ = std::move(callback);
    if (hotplugRegistered_)
        return true;
    libusb_hotplug_callback_handle handle = 0;
    const int rc = libusb_hotplug_register_callback(
        nullptr,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        onHotplug, this, &handle);
    if (rc != LIBUSB_SUCCESS) {
        callback_ = nullptr;
        return false;
    }
    hotplugHandle_ = handle;
    hotplugRegistered_ = true;
    eventsRunning_ = true;
    eventThread_ = std::thread([this] {
        while (eventsRunning_) {
            timeval tv{0, 200000};
            libusb_handle_events_timeout_completed(nullptr, &tv, nullptr);
        }
    });
    return true;
}

void LibusbTransport::stopHotplug()
{
    libusb_hotplug_callback_handle handle = 0;
    {
        std::lock_guard lock(mutex_);
        if (!hotplugRegistered_)
            return;
        eventsRunning_ = false;
        hotplugRegistered_ = false;
        callback_ = nullptr;
        handle = hotplugHandle_;
    }
    // Outside our lock: libusb holds its own callback lock while it calls
    // onHotplug, which takes ours. Deregistering also wakes the event
    // handling, so the thread sees the flag at once.
    libusb_hotplug_deregister_callback(nullptr, handle);
    if (eventThread_.joinable()) {
        if (eventThread_.get_id() == std::this_thread::get_id())
            eventThread_.detach();
        else
            eventThread_.join();
    }
}

}  // namespace vek
