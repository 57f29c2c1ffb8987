#pragma once
// How the storage-card commands reach a tag's memory: the block size, where
// the application memory starts and how much one command may move. Chosen
// from the ATR the reader builds for a contactless storage card:
//
//   3B 8F 80 01 80 4F 0C A0 00 00 03 06 SS NN NN 00 00 00 00 TCK
//
// SS names the card standard (03: ISO/IEC 14443-3 type A, the NFC Forum Type 2
// family; 0B: ISO/IEC 15693-3, the NFC Forum Type 5 family, common on
// dual-interface chips that the amplifier's controller also reads over I2C),
// NN NN the card, TCK is the XOR of the bytes from T0 to the last historical
// byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vek {

enum class TagFamily { nfcForumType2, iso15693 };

// The commands that reach the memory: the PC/SC storage-card commands (READ
// BINARY, UPDATE BINARY), or, on Identiv uTrust readers, which offer ISO 15693
// memory only that way, their transparent ISO 15693 commands (FF FC: Read
// Multiple Blocks 23, Write Single Block 21).
enum class MemoryCommands { storageCard, identivIso15693 };

struct TagProfile {
    TagFamily family = TagFamily::nfcForumType2;
    std::string name;
    int blockSize = 4;       // bytes per block; every write is one block
    int firstUserBlock = 4;  // the application memory starts here
    int maxReadBytes = 16;   // bytes one READ BINARY may ask for (whole blocks)
    MemoryCommands commands = MemoryCommands::storageCard;

    // NFC Forum Type 2: 4-byte blocks, blocks 0..3 hold the UID, the lock
    // bytes and the capability container; reads of 16 bytes.
    static TagProfile type2();
    // ISO 15693 (NFC Forum Type 5): memory from block 0; most chips have
    // 4-byte blocks, some 8 or 32. Readers differ most here: one block per
    // READ BINARY unless the reader is known to take `readBytes` (whole
    // blocks) at once.
    static TagProfile type5(int blockSize = 4, int readBytes = 0);

    bool operator==(const TagProfile&) const = default;
};

// The profile an ATR announces, or why the tag is refused.
struct TagProfileChoice {
    std::optional<TagProfile> profile;
    std::string refusal;  // a sentence for the user when there is no profile
    int standard = -1;    // SS, when the ATR has the storage-card form
    int cardName = -1;    // NN NN, likewise
};

TagProfileChoice chooseTagProfile(std::span<const std::uint8_t> atr);

// "3B 8F 80 ..." (upper-case hexadecimal pairs separated by blanks).
std::string hexBytes(std::span<const std::uint8_t> bytes);

}  // namespace vek
