#include "core/nfc/storage_card_memory.h"

#include <algorithm>
#include <cstdio>

namespace vek {
namespace {

constexpr std::uint8_t kClass = 0xFF;
constexpr std::uint8_t kInsGetData = 0xCA;
constexpr std::uint8_t kInsReadBinary = 0xB0;
constexpr std::uint8_t kInsUpdateBinary = 0xD6;
constexpr int kLastAddressableBlock = 0xFFFF;
// Identiv's transparent ISO 15693 exchange and the ISO 15693 commands in it.
constexpr std::uint8_t kInsTransparent = 0xFC;
constexpr std::uint8_t kIso15693ReadMultipleBlocks = 0x23;
constexpr std::uint8_t kIso15693WriteSingleBlock = 0x21;
constexpr int kLastOneByteBlock = 0xFF;

NfcError errorOf(NfcErrorKind kind, std::string message)
{
    return NfcError{kind, std::move(message)};
}

std::string bytesText(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// What readers answer to a READ BINARY of a form they do not take (too many
// bytes at once, or READ BINARY of several blocks not offered): worth asking
// again for one block.
bool refusesTheForm(std::uint16_t sw)
{
    return sw == 0x6300 || sw == 0x6700 || sw == 0x6A81 || sw == 0x6D00 || (sw >> 8) == 0x6C;
}

// The capability container of an NFC Forum Type 2 tag: its magic number, and
// the data area's size in units of 8 bytes in its third byte.
constexpr int kCapabilityContainerBlock = 3;
constexpr std::uint8_t kCapabilityContainerMagic = 0xE1;

}  // namespace

StorageCardMemory::StorageCardMemory(CardTransport& card, TagProfile profile)
    : card_(card), profile_(std::move(profile)), readBytes_(profile_.maxReadBytes)
{
    if (profile_.blockSize <= 0 || profile_.maxReadBytes < profile_.blockSize ||
        profile_.maxReadBytes % profile_.blockSize != 0 || profile_.maxReadBytes > 256 || profile_.firstUserBlock < 0)
        throw std::invalid_argument("tag profile \"" + profile_.name + "\" is not usable");
}

ApduBytes StorageCardMemory::getUidCommand()
{
    return {kClass, kInsGetData, 0x00, 0x00, 0x00};
}

ApduBytes StorageCardMemory::readBinaryCommand(int block, int length)
{
    // Block 300 is split into 01 and 2C. A length of 256 goes out as 00, which is how a short APDU
    // asks for 256 bytes.
    return {kClass, kInsReadBinary, static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block & 0xFF),
            static_cast<std::uint8_t>(length & 0xFF)};
}

ApduBytes StorageCardMemory::readMultipleBlocksCommand(int block, int blocks)
{
    return {kClass,
            kInsTransparent,
            0x00,
            0x00,
            0x03,
            kIso15693ReadMultipleBlocks,
            static_cast<std::uint8_t>(block),
            static_cast<std::uint8_t>(blocks - 1),
            0x00};
}

ApduBytes StorageCardMemory::writeSingleBlockCommand(int block, std::span<const std::uint8_t> data)
{
    ApduBytes command(7 + data.size());
    command[0] = kClass;
    command[1] = kInsTransparent;
    command[4] = static_cast<std::uint8_t>(2 + data.size());
    command[5] = kIso15693WriteSingleBlock;
    command[6] = static_cast<std::uint8_t>(block);
    for (std::size_t i = 0; i < data.size(); ++i)
        command[7 + i] = data[i];
    return command;
}

bool StorageCardMemory::ownCommands() const
{
    return profile_.commands == MemoryCommands::identivIso15693;
}

ApduBytes StorageCardMemory::readCommand(int block, int length) const
{
    return ownCommands() ? readMultipleBlocksCommand(block, length / profile_.blockSize)
                         : readBinaryCommand(block, length);
}

ApduBytes StorageCardMemory::writeCommand(int block, std::span<const std::uint8_t> data) const
{
    return ownCommands() ? writeSingleBlockCommand(block, data) : updateBinaryCommand(block, data);
}

std::string StorageCardMemory::readName() const
{
    return ownCommands() ? "READ MULTIPLE BLOCKS" : "READ BINARY";
}

std::string StorageCardMemory::writeName() const
{
    return ownCommands() ? "WRITE SINGLE BLOCK" : "UPDATE BINARY";
}

ApduBytes StorageCardMemory::updateBinaryCommand(int block, std::span<const std::uint8_t> data)
{
    // Five header bytes, then the data: a 4-byte block makes a 9-byte command.
    ApduBytes command(5 + data.size());
    command[0] = kClass;
    command[1] = kInsUpdateBinary;
    command[2] = static_cast<std::uint8_t>(block >> 8);
    command[3] = static_cast<std::uint8_t>(block & 0xFF);
    command[4] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), command.begin() + 5);
    return command;
}

std::string StorageCardMemory::describeStatusWord(std::uint16_t sw)
{
    char code[8];
    std::snprintf(code, sizeof code, "%02X %02X", sw >> 8, sw & 0xFF);
    const int sw1 = sw >> 8;
    std::string meaning;
    switch (sw) {
        case 0x6300:
            meaning = "the tag refused the operation";
            break;
        case 0x6581:
            meaning = "memory failure";
            break;
        case 0x6700:
            meaning = "wrong length";
            break;
        case 0x6981:
            meaning = "command incompatible with the tag";
            break;
        case 0x6982:
            meaning = "security status not satisfied: the memory is protected";
            break;
        case 0x6986:
            meaning = "command not allowed";
            break;
        case 0x6A81:
            meaning = "function not supported by the reader";
            break;
        case 0x6A82:
            meaning = "address out of range: the tag's memory is too small";
            break;
        case 0x6B00:
            meaning = "wrong parameters";
            break;
        case 0x6D00:
            meaning = "instruction not supported by the reader";
            break;
        case 0x6E00:
            meaning = "class not supported by the reader";
            break;
        default:
            // The low byte of a 6C status is a length, so it cannot be a single case above: 6C 10
            // gives "the tag has 16 bytes".
            if (sw1 == 0x6C)
                meaning = "wrong length, the tag has " + std::to_string(sw & 0xFF) + " bytes";
            else
                meaning = "unexpected status";
    }
    return std::string(code) + " (" + meaning + ")";
}

ApduResponse StorageCardMemory::transmit(const ApduBytes& command, const std::string& what)
{
    ++commands_;
    ApduResponse response;
    try {
        response = card_.transmit(command);
    } catch (const CardTransportError& e) {
        switch (e.fault()) {
            case CardFault::removed:
                throw TagMemoryError(errorOf(NfcErrorKind::tagRemoved, "The tag was taken away during " + what + "."));
            case CardFault::timeout:
                throw TagMemoryError(errorOf(NfcErrorKind::sessionTimeout,
                                             "The tag did not answer " + what + " in time (" + e.what() + ")."));
            case CardFault::failed:
                break;
        }
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The reader failed during " + what + ": " + e.what()));
    }
    return response;
}

ApduResponse StorageCardMemory::exchange(const ApduBytes& command, const std::string& what)
{
    ApduResponse response = transmit(command, what);
    if (!response.ok())
        throw TagMemoryError(errorOf(
            NfcErrorKind::unknown, "The tag refused " + what + ": status " + describeStatusWord(response.statusWord)));
    return response;
}

void StorageCardMemory::checkBlock(int block) const
{
    if (block > (ownCommands() ? kLastOneByteBlock : kLastAddressableBlock))
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "Block " + std::to_string(block) +
                                                                " is beyond what the storage-card commands address."));
}

NfcBytes StorageCardMemory::readUid()
{
    return exchange(getUidCommand(), "GET UID").data;
}

NfcBytes StorageCardMemory::readBlocks(int firstBlock, int length, const std::string& what)
{
    checkBlock(firstBlock);
    ApduResponse response = exchange(readCommand(firstBlock, length), what);
    if (response.data.size() < static_cast<std::size_t>(length))
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag answered " + what + " with " +
                                                                bytesText(response.data.size()) + " instead of " +
                                                                std::to_string(length) + "."));
    response.data.resize(static_cast<std::size_t>(length));
    return std::move(response.data);
}

NfcBytes StorageCardMemory::read(std::size_t count)
{
    if (count == 0)
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "Nothing to read: 0 bytes asked."));
    const std::size_t blockSize = static_cast<std::size_t>(profile_.blockSize);
    NfcBytes out;
    out.reserve(count + static_cast<std::size_t>(profile_.maxReadBytes));
    while (out.size() < count) {
        const std::size_t remaining = count - out.size();
        const std::size_t wholeBlocks = (remaining + blockSize - 1) / blockSize * blockSize;
        const int length = static_cast<int>(std::min<std::size_t>(wholeBlocks, static_cast<std::size_t>(readBytes_)));
        const int block = profile_.firstUserBlock + static_cast<int>(out.size() / blockSize);
        checkBlock(block);
        const std::string what = readName() + " of block " + std::to_string(block) + " (after " +
                                 bytesText(out.size()) + " of " + std::to_string(count) + ")";
        const ApduBytes command = readCommand(block, length);
        ApduResponse response = transmit(command, what);
        if (!response.ok() && length > profile_.blockSize && refusesTheForm(response.statusWord)) {
            // This reader does not take reads of several blocks: one at a time.
            readBytes_ = profile_.blockSize;
            continue;
        }
        if (!response.ok())
            throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag refused " + what + ": status " +
                                                                    describeStatusWord(response.statusWord)));
        std::size_t taken = static_cast<std::size_t>(length);
        if (response.data.size() < taken) {
            // Some readers answer with fewer blocks than asked; go on from there.
            const std::size_t got = response.data.size();
            if (got == 0 || got % blockSize != 0)
                throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag answered " + what + " with " +
                                                                        bytesText(got) + " instead of " +
                                                                        std::to_string(length) + "."));
            taken = got;
            readBytes_ = static_cast<int>(got);
        }
        out.insert(out.end(), response.data.begin(), response.data.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    out.resize(count);
    return out;
}

std::optional<std::size_t> StorageCardMemory::sizeFromCapabilityContainer()
{
    if (profile_.family != TagFamily::nfcForumType2)
        return std::nullopt;
    const ApduResponse response = transmit(readBinaryCommand(kCapabilityContainerBlock, profile_.blockSize),
                                           "READ BINARY of the capability container (block 3)");
    if (!response.ok() || response.data.size() < 3 || response.data[0] != kCapabilityContainerMagic)
        return std::nullopt;
    return static_cast<std::size_t>(response.data[2]) * 8;
}

void StorageCardMemory::checkRoomFor(std::size_t count)
{
    if (count == 0 || count <= roomChecked_)
        return;
    const std::string needed = "the frame needs " + bytesText(count);
    if (const std::optional<std::size_t> size = sizeFromCapabilityContainer()) {
        if (count > *size)
            throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag is too small: it holds " + bytesText(*size) +
                                                                    ", " + needed + ". Nothing was written."));
        roomChecked_ = *size;
        return;
    }
    const std::size_t blockSize = static_cast<std::size_t>(profile_.blockSize);
    const int lastBlock = profile_.firstUserBlock + static_cast<int>((count - 1) / blockSize);
    checkBlock(lastBlock);
    const ApduResponse response =
        transmit(readCommand(lastBlock, profile_.blockSize),
                 readName() + " of block " + std::to_string(lastBlock) + " (the last one " + needed + ")");
    if (response.statusWord == 0x6A82)
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag is too small: it has no block " +
                                                                std::to_string(lastBlock) + ", and " + needed +
                                                                ". Nothing was written."));
    if (!response.ok())
        throw TagMemoryError(errorOf(NfcErrorKind::unknown, "The tag refused " + readName() + " of block " +
                                                                std::to_string(lastBlock) + ": status " +
                                                                describeStatusWord(response.statusWord) +
                                                                ". Nothing was written."));
    roomChecked_ = count;
}

void StorageCardMemory::write(std::span<const std::uint8_t> data)
{
    const std::size_t blockSize = static_cast<std::size_t>(profile_.blockSize);
    std::size_t written = 0;
    while (written < data.size()) {
        const int block = profile_.firstUserBlock + static_cast<int>(written / blockSize);
        checkBlock(block);
        const std::size_t take = std::min(blockSize, data.size() - written);
        const std::string progress = " (after " + bytesText(written) + " of " + std::to_string(data.size()) + ")";
        NfcBytes blockBytes;
        if (take < blockSize) {
            // The last block is only partly new: keep the bytes after the frame.
            blockBytes = readBlocks(block, profile_.blockSize,
                                    readName() + " of the last block " + std::to_string(block) + progress);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(written), take, blockBytes.begin());
        } else {
            blockBytes.assign(data.begin() + static_cast<std::ptrdiff_t>(written),
                              data.begin() + static_cast<std::ptrdiff_t>(written + take));
        }
        exchange(writeCommand(block, blockBytes), writeName() + " of block " + std::to_string(block) + progress);
        written += take;
    }
}

}  // namespace vek
