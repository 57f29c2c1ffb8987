#pragma once
// How an NFC operation of a device page ended, and what it works on: the
// types a page's document and its front ends share without the NFC machine
// itself.

#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device.h"
#include "core/nfc/nfc_tag_service.h"
#include "logic/nfc/nfc_failure.h"
#include "logic/nfc/nfc_model_name.h"

#include <memory>
#include <optional>
#include <string>

namespace vek {

class Channel_Plans;
class VekDeviceDsp;

enum class NfcOpOutcome {
    Done,          // read, confirmed write, confirmed PIN change
    NotConfirmed,  // the write went out; the device did not confirm it
    Cancelled,     // the user cancelled or left a prompt: nothing changed
    Failed,        // `failure` says why: nothing changed
    WrongDevice,   // another model is on the reader
    NotAvailable,  // no NFC reader can be used (`reason` says why, when the service told)
    Ignored,       // another operation is under way: nothing done
};

struct NfcOpResult {
    NfcOpOutcome outcome = NfcOpOutcome::Failed;
    // Why anything but Done ended as it did: the failure, where the
    // operation tells it in words of its own, and whether the user is asked
    // to try again (or to reboot the device).
    NfcFailure failure = NfcFailure::sessionFailed;
    NfcFailureWording wording = NfcFailureWording::usual;
    bool retry = false;
    // NotAvailable: why no reader can be used, in the tag service's words
    // (English; empty when it did not say), and as a reason to word.
    std::string reason;
    NfcUnavailable unavailable;
    // In plain words for the log (never a PIN).
    std::string detail;
    // READ: the device's image; WRITE: the image written (identity kept).
    ByteImage image;
    // WRITE: where the unit's configuration was kept before; empty: none.
    std::string backupPath;
    // PIN change: the PIN the device confirmed.
    std::optional<int> pin;
    // WrongDevice: the model asked for and the one on the reader, and the
    // catalogue record that opens the latter (null: not in the catalogue).
    NfcModelName requiredName;
    NfcModelName readName;
    std::shared_ptr<VekDevice> switchTo;

    bool ok() const { return outcome == NfcOpOutcome::Done; }
};

// What an operation works on: the page's catalogue record (its type picks
// the road and the picture) and the description shown with its layout.
struct NfcDeviceTarget {
    std::shared_ptr<const VekDevice> record;
    std::shared_ptr<const VekDeviceDsp> shown;
    cfg_version layout;
    std::shared_ptr<const Channel_Plans> plans;
};

}  // namespace vek
