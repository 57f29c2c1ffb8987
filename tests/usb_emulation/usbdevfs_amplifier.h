#pragma once
// The kernel side of one emulated amplifier: answers the usbdevfs ioctls that
// libusb sends to the amplifier's device node (through umockdev) with the
// same AmplifierDevice the simulated bus drives.
//
//   claim (or disconnect-and-claim)  -> interfaceClaimed(): a new exchange
//   release                          -> resetExchange()
//   bulk OUT packet                  -> receiveOut()
//   bulk IN request                  -> sendIn()
//
// A packet the device does not answer (its Timeout) stays pending: libusb's
// own 1000 ms time-out runs out and discards it, as with a real amplifier
// that keeps silent. A device that reports NoDevice has left the bus: the
// transfer fails with ENODEV and so does every later ioctl, as the kernel
// does once an amplifier is pulled out.
//
// The ioctls arrive on umockdev's worker thread; disconnect() and the
// counters may be used from any thread.

#include "platform/sim/amplifier_device.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;
typedef struct _GObject GObject;

namespace vek::usbemu {

// What the host did with the device node.
struct UsbdevfsCounters {
    int opened = 0;    // device node opened (umockdev clients connected)
    int closed = 0;    // ... and closed again
    int claimed = 0;   // interface claims
    int released = 0;  // interface releases (also those refused after an unplug)
    // Every opened node was closed and every claim released.
    bool everythingReleased() const { return opened == closed && claimed == released; }
};

class UsbdevfsAmplifier {
public:
    explicit UsbdevfsAmplifier(std::shared_ptr<sim::AmplifierDevice> amplifier);
    ~UsbdevfsAmplifier();
    UsbdevfsAmplifier(const UsbdevfsAmplifier&) = delete;
    UsbdevfsAmplifier& operator=(const UsbdevfsAmplifier&) = delete;

    // The umockdev handler to attach to the amplifier's device node.
    UMockdevIoctlBase* handler() const { return handler_; }
    sim::AmplifierDevice& amplifier() const { return *amplifier_; }

    // The amplifier is pulled out: transfers in flight end as the kernel ends
    // them on a disconnect (-ESHUTDOWN), later ioctls fail with ENODEV.
    void disconnect();
    bool disconnected() const;

    UsbdevfsCounters counters() const;

    // Blocks until the host closed every node it opened and released every
    // claim, or until `limit` has passed; true in the first case. (umockdev
    // learns of a close a moment after the host's close() returns.)
    bool waitUntilEverythingReleased(std::chrono::milliseconds limit);
    // Blocks until a transfer is left unanswered (the device keeps silent)
    // or `limit` has passed; true in the first case.
    bool waitForUnansweredTransfer(std::chrono::milliseconds limit);

private:
    // One submitted URB. `result` is set once the device answered (or the
    // URB was discarded, or the device left); then the host may reap it.
    struct Result {
        int status = 0;  // 0 or a negative errno, as the kernel reports it
        UsbBytes inData;
        int actualLength = 0;
    };
    struct Urb {
        UMockdevIoctlData* urb = nullptr;     // the usbdevfs_urb, a local copy of the host's
        UMockdevIoctlData* buffer = nullptr;  // its data buffer, likewise
        bool in = false;
        std::optional<Result> result;
    };

    static int onIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static void onClientConnected(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static void onClientGone(void* self, GObject* client);

    void answer(UMockdevIoctlClient* client);
    void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void driverIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void disconnectLocked();

    std::shared_ptr<sim::AmplifierDevice> amplifier_;
    UMockdevIoctlBase* handler_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a counter or the unanswered transfers changed
    std::vector<Urb> urbs_;            // submitted and not yet reaped, in submission order
    bool disconnected_ = false;
    int unansweredCount_ = 0;
    UsbdevfsCounters counters_;
    std::set<void*> openClients_;  // umockdev clients of the node, until they go
};

}  // namespace vek::usbemu
