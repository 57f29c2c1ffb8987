#pragma once
// What one model of PC/SC contactless reader accepts of the storage-card
// commands, per tag family, written from the vendor's command reference (see
// docs/nfc-readers.md). An emulated tag on a simulated reader answers through
// the reader's rules, so a command form a real reader refuses fails a test
// instead of passing on a tag that takes anything.

#include "core/nfc/tag_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek::sim {

// The reader's rules for one tag family.
struct ReaderRules {
    bool seesTag = true;           // false: a tag of this family never shows up on the reader
    bool readBinary = true;        // READ BINARY offered for the family at all
    int maxReadBytes = 16;         // a READ BINARY asking for more is refused; 0: one block
    bool wholeBlocksOnly = true;   // a READ BINARY must ask for whole blocks
    bool answersOneBlock = false;  // whatever it asks for, a READ BINARY gets one block
    bool blockInP2Only = false;    // the block number in P2 with P1 = 00: blocks 0 to 255
    // Identiv's transparent ISO 15693 commands (FF FC: 23 Read Multiple
    // Blocks, 21 Write Single Block of 4 bytes) reach the memory.
    bool identivTransparent = false;
    std::uint16_t refusal = 0x6300;  // the status word of a form the reader does not take
};

struct ReaderProfile {
    std::string key;         // "acr122u": the name tests and the tag program use
    std::string readerName;  // as pcsc-lite lists it, without the slot numbers
    ReaderRules type2;
    ReaderRules iso15693;

    const ReaderRules& rulesFor(TagFamily family) const { return family == TagFamily::iso15693 ? iso15693 : type2; }

    // A plain PC/SC storage-card reader: Type 2 reads of whole blocks up to
    // 16 bytes, ISO 15693 reads of one block; 67 00 for anything else.
    static ReaderProfile genericStorageCard();
    // Every reader written from a vendor's command reference, the generic
    // one included.
    static const std::vector<ReaderProfile>& documented();
    // The documented profile of that key, or nothing.
    static const ReaderProfile* byKey(const std::string& key);
};

}  // namespace vek::sim
