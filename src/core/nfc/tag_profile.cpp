#include "core/nfc/tag_profile.h"

#include <array>
#include <cstdio>

namespace vek {
namespace {

// The ATR of a contactless storage card up to and including the registered
// application provider id (A0 00 00 03 06).
constexpr std::array<std::uint8_t, 12> kStorageCardAtrPrefix = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F,
                                                                0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06};
constexpr std::size_t kStorageCardAtrSize = 20;
constexpr std::size_t kStandardIndex = 12;
constexpr std::size_t kCardNameIndex = 13;

constexpr int kStandardIso14443A3 = 0x03;
constexpr int kStandardIso15693Part3 = 0x0B;

// MIFARE Classic 1K, 4K and Mini share the ISO/IEC 14443-3 type A standard with
// Type 2 tags but need key authentication for every sector.
constexpr std::array<int, 3> kMifareClassicNames = {0x0001, 0x0002, 0x0026};

constexpr const char* kSupported = "supported are NFC Forum Type 2 tags and ISO 15693 (NFC Forum Type 5) tags";

std::string hex2(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string hex4(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

}  // namespace

TagProfile TagProfile::type2()
{
    return TagProfile{TagFamily::nfcForumType2, "NFC Forum Type 2", 4, 4, 16};
}

TagProfile TagProfile::type5(int blockSize, int readBytes)
{
    return TagProfile{TagFamily::iso15693, "ISO 15693 (NFC Forum Type 5)", blockSize, 0,
                      readBytes > 0 ? readBytes : blockSize};
}

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += hex2(bytes[i]);
    }
    return text;
}

TagProfileChoice chooseTagProfile(std::span<const std::uint8_t> atr)
{
    TagProfileChoice choice;
    const std::string atrText = atr.empty() ? std::string("none") : hexBytes(atr);
    bool storageCard = atr.size() == kStorageCardAtrSize;
    for (std::size_t i = 0; storageCard && i < kStorageCardAtrPrefix.size(); ++i)
        storageCard = atr[i] == kStorageCardAtrPrefix[i];
    if (!storageCard) {
        choice.refusal = "Unsupported NFC tag: the reader does not present it as a contactless memory tag (ATR " +
                         atrText + "); " + kSupported + ".";
        return choice;
    }
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < atr.size(); ++i)
        check ^= atr[i];
    if (check != 0) {
        choice.refusal = "Unsupported NFC tag: the ATR's check byte is wrong (ATR " + atrText + ").";
        return choice;
    }
    choice.standard = atr[kStandardIndex];
    choice.cardName = atr[kCardNameIndex] << 8 | atr[kCardNameIndex + 1];
    if (choice.standard == kStandardIso14443A3) {
        for (int name : kMifareClassicNames)
            if (choice.cardName == name) {
                choice.refusal =
                    "Unsupported NFC tag: a MIFARE Classic card (card name " + hex4(name) + "); " + kSupported + ".";
                return choice;
            }
        choice.profile = TagProfile::type2();
        return choice;
    }
    if (choice.standard == kStandardIso15693Part3) {
        choice.profile = TagProfile::type5();
        return choice;
    }
    choice.refusal = "Unsupported NFC tag: card standard " + hex2(choice.standard) + ", card name " +
                     hex4(choice.cardName) + "; " + kSupported + ".";
    return choice;
}

}  // namespace vek
