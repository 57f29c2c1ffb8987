// The first NDEF record's payload, as the NFC test reads it from a tag's memory.

#include "logic/nfc/ndef_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vek {
namespace {

// A short well-known text record "T" with payload 02 'e' 'n' + text.
std::vector<std::uint8_t> textRecord(const std::string& text)
{
    std::vector<std::uint8_t> record{0xD1, 0x01, static_cast<std::uint8_t>(3 + text.size()), 'T', 0x02, 'e', 'n'};
    record.insert(record.end(), text.begin(), text.end());
    return record;
}

std::vector<std::uint8_t> join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(NdefMessage, TheFirstRecordsPayloadIsFoundWhereverTheTagKeepsIt)
{
    const auto record = textRecord("hello");
    const auto tlv = join({0x03, static_cast<std::uint8_t>(record.size())}, record);
    const std::string payload = std::string("\x02") + "enhello";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> memory;
        std::optional<std::string> payload;
    };
    const Case cases[] = {
        {"ISO 15693: capability container first", join(join({0xE1, 0x40, 0x10, 0x00}, tlv), {0xFE}), payload},
        {"Type 2: the NDEF block first", join(tlv, {0xFE, 0, 0}), payload},
        {"Type 2: lock control block first", join(join({0x01, 0x03, 0xA0, 0x0C, 0x34}, tlv), {0xFE}), payload},
        {"null blocks before the message", join(join({0xE1, 0x40, 0x10, 0x00, 0x00, 0x00}, tlv), {0xFE}), payload},
        {"long block length",
         join(join({0xE1, 0x40, 0x10, 0x00, 0x03, 0xFF, 0x00, static_cast<std::uint8_t>(record.size())}, record),
              {0xFE}),
         payload},
        {"an amplifier's configuration frame", {1, 40, 1, 100, 1, 2, 0x44, 0x02, 0x03, 0x10}, std::nullopt},
        {"an empty tag", {0xE1, 0x40, 0x10, 0x00, 0x03, 0x00, 0xFE}, std::nullopt},
        {"a message cut short", join({0xE1, 0x40, 0x10, 0x00, 0x03, 0x20}, record), std::nullopt},
        {"a record longer than its block", {0x03, 0x05, 0xD1, 0x01, 0x40, 'T', 0x02}, std::nullopt},
        {"terminator only", {0xE1, 0x40, 0x10, 0x00, 0xFE}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstNdefRecordPayload(c.memory), c.payload) << c.what;
}

}  // namespace
}  // namespace vek
