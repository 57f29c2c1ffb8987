#include "usbdevfs_amplifier.h"

#include <umockdev.h>

// <sys/ioctl.h> first: <linux/usbdevice_fs.h> needs its _IO* macros.
#include <sys/ioctl.h>

#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace vek::usbemu {
namespace {

using sim::TransferStatus;

// What the emulated kernel offers: no packet size limit (libusb never splits
// an amplifier packet) and reaping after a disconnect, as current kernels do.
constexpr guint32 kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                  USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// Local copy of the host's memory at `offset` of `parent` (a new reference), or null.
UMockdevIoctlData* resolve(UMockdevIoctlData* parent, std::size_t offset, std::size_t length)
{
    GError* error = nullptr;
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(parent, offset, length, &error);
    if (error) {
        g_warning("usbdevfs emulation: host memory not readable: %s", error->message);
        g_error_free(error);
        return nullptr;
    }
    return data;
}

void complete(UMockdevIoctlClient* client, long result, int error)
{
    umockdev_ioctl_client_complete(client, result, error);
}

void fail(UMockdevIoctlClient* client, int error)
{
    complete(client, -1, error);
}

void unref(UMockdevIoctlData* data)
{
    if (data)
        g_object_unref(data);
}

}  // namespace

UsbdevfsAmplifier::UsbdevfsAmplifier(std::shared_ptr<sim::AmplifierDevice> amplifier)
    : amplifier_(std::move(amplifier)), handler_(umockdev_ioctl_base_new())
{
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&UsbdevfsAmplifier::onIoctl), this);
    g_signal_connect(handler_, "client-connected", G_CALLBACK(&UsbdevfsAmplifier::onClientConnected), this);
}

UsbdevfsAmplifier::~UsbdevfsAmplifier()
{
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    std::lock_guard lock(mutex_);
    for (void* client : openClients_) {
        g_object_weak_unref(G_OBJECT(client), &UsbdevfsAmplifier::onClientGone, this);
    }
    for (Urb& u : urbs_) {
        unref(u.buffer);
        unref(u.urb);
    }
}

void UsbdevfsAmplifier::disconnect()
{
    std::lock_guard lock(mutex_);
    disconnectLocked();
}

void UsbdevfsAmplifier::disconnectLocked()
{
    if (disconnected_)
        return;
    disconnected_ = true;
    amplifier_->unplug();
    // The kernel gives back every URB still in flight, ended by the shutdown.
    for (Urb& u : urbs_) {
        if (!u.result)
            u.result = Result{-ESHUTDOWN, {}, 0};
    }
    unansweredCount_ = 0;
}

bool UsbdevfsAmplifier::disconnected() const
{
    std::lock_guard lock(mutex_);
    return disconnected_;
}

UsbdevfsCounters UsbdevfsAmplifier::counters() const
{
    std::lock_guard lock(mutex_);
    return counters_;
}

bool UsbdevfsAmplifier::waitUntilEverythingReleased(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return counters_.everythingReleased(); });
}

bool UsbdevfsAmplifier::waitForUnansweredTransfer(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return unansweredCount_ > 0; });
}

// ---------------------------------------------------------------- umockdev signals

int UsbdevfsAmplifier::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<UsbdevfsAmplifier*>(self)->answer(client);
    return TRUE;  // every ioctl is completed here, or the host would hang in it
}

void UsbdevfsAmplifier::onClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    // One client per open() of the node; umockdev drops it when the host
    // closes the node (its "connected" property is not notified then).
    auto* port = static_cast<UsbdevfsAmplifier*>(self);
    std::lock_guard lock(port->mutex_);
    ++port->counters_.opened;
    port->openClients_.insert(client);
    g_object_weak_ref(G_OBJECT(client), &UsbdevfsAmplifier::onClientGone, self);
}

void UsbdevfsAmplifier::onClientGone(void* self, GObject* client)
{
    auto* port = static_cast<UsbdevfsAmplifier*>(self);
    std::lock_guard lock(port->mutex_);
    port->openClients_.erase(client);
    ++port->counters_.closed;
    port->changed_.notify_all();
}

// ---------------------------------------------------------------- ioctls

void UsbdevfsAmplifier::answer(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong request = umockdev_ioctl_client_get_request(client);
    switch (request) {
        case USBDEVFS_SUBMITURB:
            submit(client, arg);
            return;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            reap(client, arg);
            return;
        case USBDEVFS_DISCARDURB:
            discard(client, arg);
            return;
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* caps = resolve(arg, 0, sizeof(guint32));
            if (!caps)
                return fail(client, EFAULT);
            std::memcpy(caps->data, &kCapabilities, sizeof kCapabilities);
            complete(client, 0, 0);
            unref(caps);
            return;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_DISCONNECT_CLAIM: {
            // libusb claims with disconnect-and-claim when it may detach a
            // kernel driver; no driver is bound here, so both simply claim.
            std::unique_lock lock(mutex_);
            if (disconnected_)
                return fail(client, ENODEV);
            ++counters_.claimed;
            lock.unlock();
            amplifier_->interfaceClaimed();
            return complete(client, 0, 0);
        }
        case USBDEVFS_RELEASEINTERFACE: {
            // Counted even when the amplifier is gone: the host did its part.
            std::unique_lock lock(mutex_);
            ++counters_.released;
            changed_.notify_all();
            if (disconnected_)
                return fail(client, ENODEV);
            lock.unlock();
            amplifier_->resetExchange();
            return complete(client, 0, 0);
        }
        case USBDEVFS_IOCTL:
            driverIoctl(client, arg);
            return;
        case USBDEVFS_GETDRIVER:
            return fail(client, ENODATA);  // no kernel driver is bound to the amplifier
        default:
            return fail(client, ENOTTY);
    }
}

void UsbdevfsAmplifier::driverIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    UMockdevIoctlData* data = resolve(arg, 0, sizeof(usbdevfs_ioctl));
    if (!data)
        return fail(client, EFAULT);
    const int code = reinterpret_cast<const usbdevfs_ioctl*>(data->data)->ioctl_code;
    unref(data);
    if (disconnected())
        return fail(client, ENODEV);
    if (code == static_cast<int>(USBDEVFS_DISCONNECT))
        return fail(client, ENODATA);  // no driver to detach
    if (code == static_cast<int>(USBDEVFS_CONNECT))
        return complete(client, 0, 0);  // nothing to attach again
    fail(client, ENOTTY);
}

void UsbdevfsAmplifier::submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    UMockdevIoctlData* urbData = resolve(arg, 0, sizeof(usbdevfs_urb));
    if (!urbData)
        return fail(client, EFAULT);
    const auto* urb = reinterpret_cast<const usbdevfs_urb*>(urbData->data);
    if (urb->type != USBDEVFS_URB_TYPE_BULK || urb->buffer_length < 0) {
        unref(urbData);
        return fail(client, EINVAL);  // the amplifier has bulk endpoints only
    }
    UMockdevIoctlData* buffer = nullptr;
    if (urb->buffer_length > 0) {
        buffer = resolve(urbData, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(urb->buffer_length));
        if (!buffer) {
            unref(urbData);
            return fail(client, EFAULT);
        }
    }
    Urb entry{urbData, buffer, (urb->endpoint & 0x80) != 0, std::nullopt};

    if (disconnected()) {
        unref(buffer);
        unref(urbData);
        return fail(client, ENODEV);
    }

    // The device answers at once, or not at all (then the URB waits for
    // libusb to give up and discard it).
    TransferStatus status;
    if (entry.in) {
        UsbBytes packet;
        status = amplifier_->sendIn(urb->buffer_length, packet);
        if (status == TransferStatus::Ok)
            entry.result = Result{0, packet, static_cast<int>(packet.size())};
        else if (status == TransferStatus::Overflow)
            entry.result = Result{-EOVERFLOW, {}, 0};
    } else {
        const UsbBytes packet = buffer ? UsbBytes(buffer->data, buffer->data + buffer->data_len) : UsbBytes{};
        status = amplifier_->receiveOut(packet);
        if (status == TransferStatus::Ok)
            entry.result = Result{0, {}, static_cast<int>(packet.size())};
    }

    std::unique_lock lock(mutex_);
    if (status == TransferStatus::NoDevice || disconnected_) {
        // Pulled out just now: the kernel refuses the URB.
        disconnectLocked();
        lock.unlock();
        unref(buffer);
        unref(urbData);
        return fail(client, ENODEV);
    }
    if (!entry.result) {
        ++unansweredCount_;
        changed_.notify_all();
    }
    urbs_.push_back(entry);
    lock.unlock();
    complete(client, 0, 0);
}

void UsbdevfsAmplifier::reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    std::unique_lock lock(mutex_);
    const auto done = std::find_if(urbs_.begin(), urbs_.end(), [](const Urb& u) { return u.result.has_value(); });
    if (done == urbs_.end()) {
        // Nothing finished: "try again", or no device once all was given back.
        const int error = disconnected_ && urbs_.empty() ? ENODEV : EAGAIN;
        lock.unlock();
        return fail(client, error);
    }
    UMockdevIoctlData* urbData = done->urb;
    UMockdevIoctlData* buffer = done->buffer;
    const bool in = done->in;
    const Result result = *done->result;
    urbs_.erase(done);
    lock.unlock();

    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    urb->status = result.status;
    urb->actual_length = result.actualLength;
    if (in && buffer && !result.inData.empty())
        std::memcpy(buffer->data, result.inData.data(),
                    std::min<std::size_t>(result.inData.size(), static_cast<std::size_t>(buffer->data_len)));

    // The host passed the address of its URB pointer: point it at the URB,
    // whose fields and buffer go back to the host when the ioctl completes.
    UMockdevIoctlData* slot = resolve(arg, 0, sizeof(void*));
    if (slot) {
        umockdev_ioctl_data_set_ptr(slot, 0, urbData);
        complete(client, 0, 0);
    } else {
        fail(client, EFAULT);
    }
    unref(slot);
    unref(buffer);
    unref(urbData);
}

void UsbdevfsAmplifier::discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    // The argument is the host's address of the URB to cancel.
    const gulong address = *reinterpret_cast<const gulong*>(arg->data);
    std::unique_lock lock(mutex_);
    for (Urb& u : urbs_) {
        if (u.urb->client_addr != address)
            continue;
        if (u.result)
            break;  // already finished: the kernel says EINVAL, libusb then reaps it
        u.result = Result{-ENOENT, {}, 0};
        --unansweredCount_;
        lock.unlock();
        return complete(client, 0, 0);
    }
    const int error = disconnected_ ? ENODEV : EINVAL;
    lock.unlock();
    fail(client, error);
}

}  // namespace vek::usbemu
