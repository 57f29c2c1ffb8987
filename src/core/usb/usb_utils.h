#pragma once
// USB access to the amplifiers: the registry of USB models, the snapshot of
// the bus, presence questions, and the exchange of one command with a device.
//
// One VekUsb serves the whole process (it owns the access library through
// its transport). Exchanges run one at a time on a worker thread; presence
// questions may come from any thread meanwhile.

#include "core/usb/usb_exchange_types.h"
#include "core/usb/usb_log_format.h"
#include "core/usb/usb_transport.h"
#include "core/usb/vek_usb_cmd.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vek {

class VekDevice;
struct VekDeviceCategoryList;

// One amplifier model programmed over USB, as the catalogue lists it.
struct VekDeviceUsb {
    std::string name;
    int vid = kVekUsbVendorId;
    int pid = 0;  // the model's catalogue device id
    bool attached = false;

    bool operator==(const VekDeviceUsb&) const = default;
};

class VekUsb {
public:
    explicit VekUsb(std::shared_ptr<UsbTransport> transport);
    VekUsb(const VekUsb&) = delete;
    VekUsb& operator=(const VekUsb&) = delete;

    UsbTransport& transport() { return *transport_; }

    // ---- presence ----
    // Starts the access library and lists the bus. False (and the snapshot
    // stays absent) when either fails; the failure is logged.
    bool VekUsbInitialize();
    // The bus as last listed; absent until VekUsbInitialize succeeded.
    std::optional<std::vector<UsbBusDevice>> attachedUsbDevices() const;
    // Lists the bus again (an empty snapshot when listing fails) and sets
    // every registry record's `attached` flag from it. Returns the registry.
    std::vector<VekDeviceUsb> refreshPresence();

    bool vekUsbCheckIfAttached(const VekDeviceUsb& record) const;
    bool vekUsbCheckIfAttachedFromPidVid(int pid) const;

    // ---- registry of USB models ----
    std::vector<VekDeviceUsb> vekDeviceUsbList() const;
    void clearRegistry();
    // Adds a model and returns whether it is on the bus.
    bool registerModel(const std::string& name, int deviceId);
    // Rebuilds the registry as the catalogue browser does: every category
    // whose name contains "USB" (and not "NO NFC", which gets no list) clears
    // the registry and registers its models, so the last such category wins.
    void registerUsbCategories(const VekDeviceCategoryList& catalogue);

    // ---- exchange ----
    // Opens the model's device (refused as not connected unless the bus
    // listing marked it attached), runs the command's transfer pattern and
    // releases and closes the device, whatever happened. Returns the bytes
    // received (read), byte 1 or 0 (write), or nothing (no permission:
    // the model is not attached; unknown command).
    // Throws UsbBusyError while another exchange runs, and UsbExchangeError
    // for set-up failures and a read without final acknowledgment.
    UsbBytes exchangeData(const VekDevice& device, const VekUsbCmd& cmd, const UsbBytes& data,
                          const UsbProgress& progress = {}, const UsbImageSecrets& secrets = {});
    // The same, with what failed: `complete` is false when any transfer
    // failed, and errorName names the first failure.
    UsbExchangeOutcome exchange(const VekDevice& device, const VekUsbCmd& cmd, const UsbBytes& data,
                                const UsbProgress& progress = {}, const UsbImageSecrets& secrets = {});

    bool exchangeRunning() const;

private:
    bool checkAttachedLocked(int pid) const;
    std::optional<VekDeviceUsb> findRecord(int deviceId) const;
    std::optional<UsbBusDevice> findBusDevice(int pid) const;
    UsbExchangeOutcome runOnDevice(const VekDeviceUsb& record, const VekUsbCmd& cmd, const UsbBytes& data,
                                   const UsbProgress& progress, const UsbImageSecrets& secrets);

    std::shared_ptr<UsbTransport> transport_;

    mutable std::mutex stateMutex_;  // guards the registry and the snapshot
    std::vector<VekDeviceUsb> registry_;
    std::optional<std::vector<UsbBusDevice>> snapshot_;

    std::mutex exchangeMutex_;  // held for the whole of one exchange
    std::atomic<bool> running_{false};
    std::optional<int> claimedInterface_;  // only touched while exchangeMutex_ is held
};

}  // namespace vek
