#pragma once
// A tag's application memory through the PC/SC storage-card commands:
//
//   GET UID        FF CA 00 00 00
//   READ BINARY    FF B0 <block high> <block low> <length>
//   UPDATE BINARY  FF D6 <block high> <block low> <length> <data>
//
// or, for a profile that says so, Identiv's transparent ISO 15693 commands
// (Read Multiple Blocks, Write Single Block; blocks 0 to 255).
//
// Reads ask for at most the profile's bytes per command. Readers differ in
// what they take: one that refuses a read of several blocks (63 00, 67 00,
// 6A 81, 6D 00, 6C xx) is asked again for one block, and one block per
// command from then on; a shorter answer that is a whole number of blocks is
// taken and the read goes on from the next block. Writes go one block per
// command. A write whose length is not a multiple of the block size reads
// the last block, merges the new bytes into it and writes it back, so the
// bytes after the written range stay as they were. Any other status word than
// 90 00 ends the operation with a message that names it. Nothing here logs
// the bytes that go to or come from the tag: they may carry a password.

#include "core/nfc/card_transport.h"
#include "core/nfc/nfc_tag_service.h"
#include "core/nfc/tag_profile.h"

#include <optional>
#include <span>

namespace vek {

// A tag operation that did not complete, with its kind (tagRemoved,
// sessionTimeout, unknown) and a message for the user and the log.
class TagMemoryError : public std::runtime_error {
public:
    explicit TagMemoryError(NfcError error) : std::runtime_error(error.message), error_(std::move(error)) {}
    const NfcError& error() const { return error_; }

private:
    NfcError error_;
};

class StorageCardMemory {
public:
    StorageCardMemory(CardTransport& card, TagProfile profile);

    const TagProfile& profile() const { return profile_; }

    // The tag's UID (GET UID). Throws TagMemoryError.
    NfcBytes readUid();
    // The first `count` bytes of the application memory (count > 0). Throws
    // TagMemoryError; nothing partial is returned.
    NfcBytes read(std::size_t count);
    // Writes `data` to the application memory from its start. Throws
    // TagMemoryError, whose message says how many bytes were written before
    // the failure.
    void write(std::span<const std::uint8_t> data);
    // Makes sure `count` bytes fit in the application memory before anything
    // is written; throws TagMemoryError with the tag's size and the size
    // needed when they do not. A Type 2 tag tells its size in its capability
    // container (block 3); otherwise the last block the bytes need is read,
    // and a tag without it is too small. Asked once per size.
    void checkRoomFor(std::size_t count);

    // Bytes one READ BINARY asks for now: the profile's, or one block once
    // the reader refused more or answered with less.
    int readBytesPerCommand() const { return readBytes_; }

    // Commands sent since construction.
    int commandsSent() const { return commands_; }

    static ApduBytes getUidCommand();
    static ApduBytes readBinaryCommand(int block, int length);
    static ApduBytes updateBinaryCommand(int block, std::span<const std::uint8_t> data);
    // Identiv's transparent ISO 15693 commands: FF FC 00 00 03 23 <block>
    // <blocks - 1> 00, and FF FC 00 00 <2 + n> 21 <block> <data>.
    static ApduBytes readMultipleBlocksCommand(int block, int blocks);
    static ApduBytes writeSingleBlockCommand(int block, std::span<const std::uint8_t> data);

    // "63 00 (the tag refused the operation)": a status word and its meaning.
    static std::string describeStatusWord(std::uint16_t statusWord);

private:
    ApduResponse exchange(const ApduBytes& command, const std::string& what);
    ApduResponse transmit(const ApduBytes& command, const std::string& what);
    bool ownCommands() const;
    ApduBytes readCommand(int block, int length) const;
    ApduBytes writeCommand(int block, std::span<const std::uint8_t> data) const;
    std::string readName() const;
    std::string writeName() const;
    NfcBytes readBlocks(int firstBlock, int length, const std::string& what);
    void checkBlock(int block) const;
    std::optional<std::size_t> sizeFromCapabilityContainer();

    CardTransport& card_;
    TagProfile profile_;
    int readBytes_;
    std::size_t roomChecked_ = 0;  // bytes known to fit
    int commands_ = 0;
};

}  // namespace vek
