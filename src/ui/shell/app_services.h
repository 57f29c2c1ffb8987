#pragma once
// What the application hands to every route and screen: the shipped assets,
// the USB access state, the flavor in force and the window. One instance is
// built by the program's entry point and lives for the whole run; screens
// keep a reference to it (no globals reached from everywhere).

#include "core/flavor/custom_defaults.h"
#include "logic/nfc/nfc_operation.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace vek {
class AssetStore;
class NfcTagService;
class PlanSources;
class VekUsb;
class UsbExchangeRunner;
class UnitLocks;
class UsbPresence;
}  // namespace vek

namespace vek::ui {

class AppSettings;
class Navigator;

struct AppServices {
    // The assets compiled into the application (":/assets/...").
    std::shared_ptr<const AssetStore> assets;
    // The one USB access state of the process: registry of USB models, bus
    // snapshot, exchanges. Null when the program runs without USB.
    std::shared_ptr<VekUsb> usb;
    // Follows attach and detach on the bus; screens connect to its
    // presenceChanged signal. Null when there is no USB access.
    std::shared_ptr<UsbPresence> presence;
    // Keeps other programs (vekcfg, another vekusb) off a unit while an
    // operation runs on it; null: no lock is taken (the simulation's units
    // belong to this program alone).
    std::shared_ptr<const UnitLocks> unitLocks;
    // Runs exchanges with an amplifier off the UI thread.
    std::shared_ptr<UsbExchangeRunner> exchanges;
    // The NFC tag service: a PC/SC reader, or simulated readers with virtual
    // NFC amplifiers in the simulation. Its calls block: use it from workers.
    std::shared_ptr<NfcTagService> nfc;
    // Chooses the NFC reader by name (empty: the first one listed); null
    // when the service offers no choice.
    std::function<void(const std::string&)> chooseNfcReader;
    // How long NFC operations wait for a device's answers (shorter for the
    // simulated amplifiers, which answer at once).
    NfcTimings nfcTimings;
    // The flavor the program runs as (a record that lives for the whole run).
    const CustomDefaults* flavor = &VekUsbDefaults();
    // Running on the simulated USB bus with virtual amplifiers.
    bool simulation = false;
    // The transmitter tables and channel files the filter planner reads;
    // null: only typed channels are offered.
    std::shared_ptr<const PlanSources> planSources;
    // What is remembered between runs (geometry, language, folders); null:
    // nothing is.
    std::shared_ptr<AppSettings> settings;
    // The main window (parent of dialogs and toasts) and its navigation stack.
    QWidget* window = nullptr;
    Navigator* navigator = nullptr;
};

}  // namespace vek::ui
