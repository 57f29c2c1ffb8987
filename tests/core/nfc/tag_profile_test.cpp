#include "core/nfc/tag_profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A storage-card ATR for a card standard and card name, with its check byte.
Bytes storageAtr(std::uint8_t standard, std::uint16_t cardName)
{
    Bytes atr = {0x3B,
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
    std::uint8_t tck = 0;
    for (std::size_t i = 1; i < atr.size(); ++i)
        tck ^= atr[i];
    atr.push_back(tck);
    return atr;
}

}  // namespace

TEST(TagProfile, TheAtrOfAKnownNtagChipGivesTheType2Profile)
{
    const Bytes atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                       0x03, 0x06, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x68};
    const TagProfileChoice choice = chooseTagProfile(atr);
    ASSERT_TRUE(choice.profile) << choice.refusal;
    EXPECT_EQ(*choice.profile, TagProfile::type2());
    EXPECT_EQ(choice.profile->blockSize, 4);
    EXPECT_EQ(choice.profile->firstUserBlock, 4);
    EXPECT_EQ(choice.profile->maxReadBytes, 16);
    EXPECT_EQ(choice.standard, 0x03);
    EXPECT_EQ(choice.cardName, 0x0003);
}

TEST(TagProfile, AtrTable)
{
    struct Case {
        std::string name;
        Bytes atr;
        std::optional<TagProfile> profile;
        std::string refusalPart;
    };
    Bytes badCheck = storageAtr(0x03, 0x0003);
    badCheck.back() ^= 0x01;
    Bytes otherProvider = storageAtr(0x03, 0x0003);
    otherProvider[11] = 0x07;
    Bytes truncated = storageAtr(0x03, 0x0003);
    truncated.resize(15);
    const std::vector<Case> cases = {
        {"ISO/IEC 14443-3 type A, Ultralight family", storageAtr(0x03, 0x0003), TagProfile::type2(), ""},
        {"ISO/IEC 14443-3 type A, another Type 2 name", storageAtr(0x03, 0x003A), TagProfile::type2(), ""},
        {"ISO/IEC 15693-3", storageAtr(0x0B, 0x0000), TagProfile::type5(), ""},
        {"ISO/IEC 15693-3, a named chip", storageAtr(0x0B, 0x0014), TagProfile::type5(), ""},
        {"MIFARE Classic 1K", storageAtr(0x03, 0x0001), std::nullopt, "MIFARE Classic"},
        {"MIFARE Classic 4K", storageAtr(0x03, 0x0002), std::nullopt, "MIFARE Classic"},
        {"MIFARE Mini", storageAtr(0x03, 0x0026), std::nullopt, "MIFARE Classic"},
        {"ISO/IEC 14443-3 type B", storageAtr(0x07, 0x0000), std::nullopt, "card standard 07"},
        {"FeliCa", storageAtr(0x11, 0x003B), std::nullopt, "card standard 11, card name 003B"},
        {"wrong check byte", badCheck, std::nullopt, "check byte"},
        {"not a storage card (a processor card)", {0x3B, 0x80, 0x80, 0x01, 0x01}, std::nullopt, "ATR 3B 80 80 01 01"},
        {"another application provider", otherProvider, std::nullopt, "not present it as a contactless memory tag"},
        {"no ATR", {}, std::nullopt, "ATR none"},
        {"truncated storage ATR", truncated, std::nullopt, "contactless memory tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TagProfileChoice choice = chooseTagProfile(c.atr);
        EXPECT_EQ(choice.profile, c.profile);
        if (c.profile) {
            EXPECT_TRUE(choice.refusal.empty());
        } else {
            EXPECT_NE(choice.refusal.find("Unsupported NFC tag"), std::string::npos) << choice.refusal;
            EXPECT_NE(choice.refusal.find(c.refusalPart), std::string::npos) << choice.refusal;
        }
    }
}

TEST(TagProfile, Type5ReadsOneBlockPerCommandUnlessTheReaderTakesMore)
{
    EXPECT_EQ(TagProfile::type5(4).maxReadBytes, 4);
    EXPECT_EQ(TagProfile::type5(8).maxReadBytes, 8);
    EXPECT_EQ(TagProfile::type5(32).maxReadBytes, 32);
    EXPECT_EQ(TagProfile::type5(4, 16).maxReadBytes, 16);
    EXPECT_EQ(TagProfile::type5(8).firstUserBlock, 0);
    EXPECT_EQ(TagProfile::type2().maxReadBytes, 16);
}
