#pragma once
// The named ways a simulated NFC amplifier, its tag or the reader
// misbehave: one list for vekcfg's --sim-fault and for the tests that run
// every NFC operation against each of them.

#include "platform/sim/emulated_nfc_tag.h"
#include "platform/sim/nfc_amplifier_device.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vek::sim {

class SimulatedNfcReaders;

enum class NfcFaultKind {
    Absent,          // no device is put on the reader
    NoReader,        // no reader is connected
    NoService,       // the smart-card service is not running
    NoAnswer,        // the device never acts on a request
    Refuse,          // the device refuses every request (direction 187)
    BadCrc,          // the device's frame carries a wrong image CRC
    ReleasesZero,    // the device reports hardware and firmware release 0
    WrongModel,      // the device's frame names another model
    Slow,            // the device takes longer than the machine waits for its answer
    RefusedCommand,  // the tag answers every command with 63 00
    Removed,         // the tag is taken away during the operation
};

struct NfcFaultName {
    NfcFaultKind kind;
    const char* name;  // as --sim-fault takes it
};

// Every kind, in the order --sim-fault lists them.
const std::vector<NfcFaultName>& nfcFaultNames();
std::optional<NfcFaultKind> nfcFaultNamed(const std::string& name);
// "absent, no-reader, ...": for a usage message.
std::string nfcFaultNameList();

// What a fault kind sets up.
struct NfcFaultSetting {
    bool absent = false;     // the device's tag is not presented
    bool noReader = false;   // the default reader is unplugged
    bool noService = false;  // the service is stopped
    NfcDeviceFaults device;
    NfcTagFaults tag;

    // Whether it concerns the reader or the service alone (no device needed).
    bool readerOnly() const { return noReader || noService; }
};

// The setting of `kind`: WrongModel makes the device name `otherModelId`,
// Removed takes the tag away at tag command `removalCommand` (counted from
// the tag's arrival on the reader), Slow makes a configuration write take
// two seconds longer than `answerTimeout`.
NfcFaultSetting nfcFaultSetting(NfcFaultKind kind, int otherModelId, int removalCommand,
                                std::chrono::milliseconds answerTimeout);

// The reader side of a setting: unplugs the default reader, stops the service.
void applyToReaders(const NfcFaultSetting& setting, SimulatedNfcReaders& readers);

}  // namespace vek::sim
