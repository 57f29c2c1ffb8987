#include "platform/sim/emulated_nfc_tag.h"

#include <algorithm>
#include <stdexcept>

namespace vek::sim {
namespace {

constexpr std::uint8_t kClass = 0xFF;
constexpr std::uint8_t kInsGetData = 0xCA;
constexpr std::uint8_t kInsReadBinary = 0xB0;
constexpr std::uint8_t kInsUpdateBinary = 0xD6;
constexpr std::uint8_t kInsTransparent = 0xFC;

ApduBytes statusWord(std::uint16_t sw)
{
    return {static_cast<std::uint8_t>(sw >> 8), static_cast<std::uint8_t>(sw & 0xFF)};
}

}  // namespace

ApduBytes storageCardAtr(std::uint8_t standard, std::uint16_t cardName)
{
    ApduBytes atr = {0x3B,
                     0x8F,
                     0x80,
                     0x01,
                     0x80,
                     0x4F,
                     0x0C,
                     0xA0,
                     0x00,
                     0x00,
                     0x03,
                     0x06,
                     standard,
                     static_cast<std::uint8_t>(cardName >> 8),
                     static_cast<std::uint8_t>(cardName & 0xFF),
                     0,
                     0,
                     0,
                     0};
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < atr.size(); ++i)
        check ^= atr[i];
    atr.push_back(check);
    return atr;
}

EmulatedNfcTag::EmulatedNfcTag(std::shared_ptr<NfcAmplifierDevice> device, TagProfile profile, ApduBytes uid)
    : device_(std::move(device)), profile_(std::move(profile)), uid_(std::move(uid))
{
    if (!device_)
        throw std::invalid_argument("an emulated tag needs its device");
}

void EmulatedNfcTag::setAtr(ApduBytes atr)
{
    std::lock_guard lock(mutex_);
    atr_ = std::move(atr);
}

ApduBytes EmulatedNfcTag::atr() const
{
    {
        std::lock_guard lock(mutex_);
        if (atr_)
            return *atr_;
    }
    // Card names: 00 03 for the Type 2 family, none for ISO 15693.
    return profile_.family == TagFamily::nfcForumType2 ? storageCardAtr(0x03, 0x0003) : storageCardAtr(0x0B, 0x0000);
}

void EmulatedNfcTag::presented()
{
    std::lock_guard lock(mutex_);
    commandIndex_ = 0;
    gone_ = false;
}

void EmulatedNfcTag::setReader(ReaderProfile reader)
{
    std::lock_guard lock(mutex_);
    reader_ = std::move(reader);
}

bool EmulatedNfcTag::seenByReader() const
{
    std::lock_guard lock(mutex_);
    return reader_.rulesFor(profile_.family).seesTag;
}

void EmulatedNfcTag::setFaults(const NfcTagFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

int EmulatedNfcTag::commandsAnswered() const
{
    std::lock_guard lock(mutex_);
    return commandIndex_;
}

TagAnswer EmulatedNfcTag::answer(const ApduBytes& command)
{
    ReaderRules rules;
    {
        std::lock_guard lock(mutex_);
        rules = reader_.rulesFor(profile_.family);
        const int index = commandIndex_++;
        if (gone_ || (faults_.removedAtCommand && index >= *faults_.removedAtCommand)) {
            gone_ = true;
            return {TagAnswer::Kind::removed, {}};
        }
        if (faults_.silentAtCommand && index == *faults_.silentAtCommand)
            return {TagAnswer::Kind::silent, {}};
        if (faults_.refuseFromCommand && index >= *faults_.refuseFromCommand)
            return {TagAnswer::Kind::response, statusWord(0x6300)};
    }
    return {TagAnswer::Kind::response, respond(command, rules)};
}

std::optional<std::uint16_t> EmulatedNfcTag::refusalOfReader(const ApduBytes& command, const ReaderRules& rules) const
{
    const bool read = command[1] == kInsReadBinary;
    if (!read && command[1] != kInsUpdateBinary)
        return std::nullopt;
    if (!rules.readBinary || (rules.blockInP2Only && command[2] != 0x00))
        return rules.refusal;
    if (!read || rules.answersOneBlock)
        return std::nullopt;
    const int length = command[4] == 0 ? 256 : command[4];
    const int most = rules.maxReadBytes > 0 ? rules.maxReadBytes : profile_.blockSize;
    if (length > most || (rules.wholeBlocksOnly && length % profile_.blockSize != 0))
        return rules.refusal;
    return std::nullopt;
}

ApduBytes EmulatedNfcTag::respond(const ApduBytes& command, const ReaderRules& rules)
{
    if (command.size() < 5)
        return statusWord(0x6700);
    if (command[0] != kClass)
        return statusWord(0x6E00);
    if (const std::optional<std::uint16_t> refusal = refusalOfReader(command, rules))
        return statusWord(*refusal);
    const int block = command[2] << 8 | command[3];
    switch (command[1]) {
        case kInsGetData:
            if (command[2] != 0x00)
                return statusWord(0x6A81);
            {
                ApduBytes out = uid_;
                out.push_back(0x90);
                out.push_back(0x00);
                return out;
            }
        case kInsReadBinary:
            return read(block, rules.answersOneBlock ? profile_.blockSize : command[4] == 0 ? 256 : command[4]);
        case kInsUpdateBinary:
            return update(block, command);
        case kInsTransparent:
            if (rules.identivTransparent && profile_.family == TagFamily::iso15693)
                return transparent(command);
            return statusWord(0x6D00);
        default:
            return statusWord(0x6D00);
    }
}

ApduBytes EmulatedNfcTag::transparent(const ApduBytes& command)
{
    // FF FC 00 00 Lc <ISO 15693 command> ...: 23 <block> <blocks - 1> (Le),
    // 21 <block> <4 bytes>.
    const std::size_t lc = command[4];
    if (command.size() < 5 + lc || lc < 2)
        return statusWord(0x6700);
    const std::uint8_t iso = command[5];
    const int block = command[6];
    if (iso == 0x23 && lc == 3)
        return read(block, (command[7] + 1) * profile_.blockSize);
    if (iso == 0x21 && lc == 2 + static_cast<std::size_t>(profile_.blockSize)) {
        ApduBytes update = {kClass, kInsUpdateBinary, 0x00, static_cast<std::uint8_t>(block),
                            static_cast<std::uint8_t>(profile_.blockSize)};
        update.insert(update.end(), command.begin() + 7, command.begin() + 7 + profile_.blockSize);
        return this->update(block, update);
    }
    return statusWord(0x6A81);
}

ApduBytes EmulatedNfcTag::read(int block, int length)
{
    const std::size_t systemBytes = static_cast<std::size_t>(profile_.firstUserBlock * profile_.blockSize);
    const std::size_t start = static_cast<std::size_t>(block) * static_cast<std::size_t>(profile_.blockSize);
    const std::size_t end = start + static_cast<std::size_t>(length);
    if (end > systemBytes + device_->memorySize())
        return statusWord(0x6A82);
    ApduBytes out;
    out.reserve(static_cast<std::size_t>(length) + 2);
    // The Type 2 system blocks: UID, lock bytes and a capability container.
    for (std::size_t at = start; at < std::min(end, systemBytes); ++at)
        out.push_back(systemByte(at));
    if (end > systemBytes) {
        const std::size_t from = std::max(start, systemBytes) - systemBytes;
        const NfcBytes memory = device_->readMemory(from, end - systemBytes - from);
        out.insert(out.end(), memory.begin(), memory.end());
    }
    out.push_back(0x90);
    out.push_back(0x00);
    return out;
}

std::uint8_t EmulatedNfcTag::systemByte(std::size_t at) const
{
    // UID in blocks 0..1, lock bytes 0, capability container of an 888-byte tag.
    static constexpr std::uint8_t kCapabilityContainer[4] = {0xE1, 0x10, 0x6D, 0x00};
    if (at < 8)
        return at < uid_.size() ? uid_[at] : 0;
    if (at >= 12 && at < 16)
        return kCapabilityContainer[at - 12];
    return 0;
}

ApduBytes EmulatedNfcTag::update(int block, const ApduBytes& command)
{
    const std::size_t length = command[4];
    if (length != static_cast<std::size_t>(profile_.blockSize) || command.size() != 5 + length)
        return statusWord(0x6700);
    if (block < profile_.firstUserBlock)
        return statusWord(0x6300);
    const std::size_t at = static_cast<std::size_t>(block - profile_.firstUserBlock) * length;
    if (at + length > device_->memorySize())
        return statusWord(0x6A82);
    device_->writeMemory(at, std::span(command).subspan(5, length));
    return statusWord(0x9000);
}

}  // namespace vek::sim
