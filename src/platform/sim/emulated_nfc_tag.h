#pragma once
// The tag side of an NFC amplifier as a PC/SC reader sees it: a contactless
// memory tag of one profile (NFC Forum Type 2 or ISO 15693) that answers the
// storage-card commands GET UID, READ BINARY and UPDATE BINARY from the
// memory of an NfcAmplifierDevice. The simulated readers and the emulated tag
// under pcscd both answer with it.
//
// A Type 2 tag keeps blocks 0..3 to itself (UID, lock bytes, capability
// container; writes there are refused with 63 00); its application memory,
// the device's NFC memory, starts at block 4. An ISO 15693 tag has the
// device's memory from block 0. Out-of-range accesses answer 6A 82, a write
// of anything but one whole block 67 00, unknown instructions 6D 00 and a
// class other than FF 6E 00.
//
// The tag sits on a reader of some profile (a plain storage-card reader
// unless told otherwise): READ BINARY and UPDATE BINARY reach the memory only
// in the forms that reader takes, and get the reader's refusal otherwise.

#include "core/nfc/card_transport.h"
#include "core/nfc/tag_profile.h"
#include "platform/sim/nfc_amplifier_device.h"
#include "platform/sim/reader_profile.h"

#include <memory>
#include <mutex>
#include <optional>

namespace vek::sim {

// Faults of the tag itself. Commands are counted from 0 since the tag was
// last presented to a reader.
struct NfcTagFaults {
    std::optional<int> refuseFromCommand;  // this command and every later one answer 63 00
    std::optional<int> removedAtCommand;   // the tag leaves the field instead of answering this command
    std::optional<int> silentAtCommand;    // this command gets no answer at all
};

// What the tag does with one command.
struct TagAnswer {
    enum class Kind { response, removed, silent };
    Kind kind = Kind::response;
    ApduBytes response;  // data then SW1 SW2, for Kind::response
};

class EmulatedNfcTag {
public:
    EmulatedNfcTag(std::shared_ptr<NfcAmplifierDevice> device, TagProfile profile,
                   ApduBytes uid = {0x04, 0xA1, 0x5E, 0x7A, 0x21, 0x6B, 0x80});

    // The ATR a reader builds for this tag: the storage-card form with the
    // profile's card standard.
    ApduBytes atr() const;
    // Presents another ATR (a tag of another kind, for the tests).
    void setAtr(ApduBytes atr);
    const TagProfile& profile() const { return profile_; }
    NfcAmplifierDevice& device() { return *device_; }
    std::shared_ptr<NfcAmplifierDevice> sharedDevice() const { return device_; }

    // The tag enters a reader's field: the command count starts again.
    void presented();
    // The reader the tag is on, whose rules its commands go through.
    void setReader(ReaderProfile reader);
    // Whether the reader shows the tag at all.
    bool seenByReader() const;
    TagAnswer answer(const ApduBytes& command);

    void setFaults(const NfcTagFaults& faults);
    int commandsAnswered() const;  // since presented

private:
    ApduBytes respond(const ApduBytes& command, const ReaderRules& rules);
    std::optional<std::uint16_t> refusalOfReader(const ApduBytes& command, const ReaderRules& rules) const;
    ApduBytes read(int block, int length);
    ApduBytes transparent(const ApduBytes& command);
    ApduBytes update(int block, const ApduBytes& command);
    std::uint8_t systemByte(std::size_t at) const;

    std::shared_ptr<NfcAmplifierDevice> device_;
    const TagProfile profile_;
    const ApduBytes uid_;
    mutable std::mutex mutex_;
    std::optional<ApduBytes> atr_;
    ReaderProfile reader_ = ReaderProfile::genericStorageCard();
    NfcTagFaults faults_;
    int commandIndex_ = 0;
    bool gone_ = false;
};

// The ATR of a storage card of this standard (03: Type 2, 0B: ISO 15693).
ApduBytes storageCardAtr(std::uint8_t standard, std::uint16_t cardName);

}  // namespace vek::sim
