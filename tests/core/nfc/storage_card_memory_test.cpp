#include "core/nfc/storage_card_memory.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace vek;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits on white space and reads each piece in base 16, so "6A 82" gives 0x6A and 0x82. The bytes
// need a space between them: "6A82" would be read as one number and narrowed to 0x82.
Bytes hex(const std::string& text)
{
    Bytes out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        out.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
    return out;
}

// The rising values make a block that is misplaced, repeated or left out visible in a comparison.
// They wrap at 256, so counting(3, 0xFF) gives FF 00 01.
Bytes counting(std::size_t n, std::uint8_t first = 0)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

// The first argument is taken by value and extended, so the caller's own bytes stay as they were.
Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One expected command and what the card does with it: a response (data and
// status word) or a fault.
struct Exchange {
    Bytes command;
    Bytes response;  // data then SW1 SW2
    // When this is set, transmit throws before it looks at the response, which may then be empty.
    // Without it the response needs at least the two status bytes.
    std::optional<CardFault> fault;
};

// Appends 90 00, the ISO 7816 status word for success. With no data given, as for a write, the
// answer is the status word alone.
Exchange ok(const std::string& command, const Bytes& data = {})
{
    return {hex(command), concat(data, {0x90, 0x00}), std::nullopt};
}

// The status word is the entire response, so the card hands back no data with it.
Exchange status(const std::string& command, const std::string& sw)
{
    return {hex(command), hex(sw), std::nullopt};
}

Exchange fault(const std::string& command, CardFault f)
{
    return {hex(command), {}, f};
}

// A card that expects exactly the scripted commands, in order.
class ScriptedCard : public CardTransport {
public:
    explicit ScriptedCard(std::vector<Exchange> script) : script_(std::move(script)) {}

    // Moves on by one exchange per call whether or not the command matched. A wrong command is
    // recorded as a failure but still gets the scripted answer, so the rest of the sequence is
    // compared too.
    ApduResponse transmit(const ApduBytes& command) override
    {
        // Recording the failure marks the test, and throwing then ends a caller that would
        // otherwise go on sending commands.
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "unexpected command after the script";
            throw CardTransportError(CardFault::failed, "script exhausted");
        }
        const Exchange& e = script_[next_++];
        // The index has already moved on here, so the number in the message counts commands from
        // 1.
        EXPECT_EQ(command, e.command) << "command " << next_;
        if (e.fault)
            throw CardTransportError(*e.fault, "scripted fault");
        ApduResponse r;
        r.data.assign(e.response.begin(), e.response.end() - 2);
        // The status word is the last two bytes, high byte first. The shift binds tighter than the
        // bitwise or, so 6A 82 becomes 0x6A00 | 0x82 = 0x6A82.
        r.statusWord = static_cast<std::uint16_t>(e.response[e.response.size() - 2] << 8 | e.response.back());
        return r;
    }

    bool finished() const { return next_ == script_.size(); }

private:
    std::vector<Exchange> script_;
    std::size_t next_ = 0;
};

// A storage tag held in memory, answering READ BINARY and UPDATE BINARY
// block by block, for the properties that hold over many lengths.
class MemoryCard : public CardTransport {
public:
    // The 0xEE fill marks bytes that were never written. The length sweep writes only values from
    // 0x30 to 0x57, so there a surviving 0xEE cannot be mistaken for data.
    MemoryCard(int blockSize, std::size_t bytes) : memory_(bytes, 0xEE), blockSize_(blockSize) {}

    ApduResponse transmit(const ApduBytes& c) override
    {
        // Command bytes 2 and 3 hold the block number, high byte first, and the product is a byte
        // offset. Block 0x0123 with 4-byte blocks starts at 291 * 4 = 1164.
        const std::size_t at = static_cast<std::size_t>((c[2] << 8 | c[3]) * blockSize_);
        if (c[1] == 0xB0) {
            const std::size_t n = c[4];
            // A read may span several blocks, but one that runs past the end is refused as a whole
            // instead of being cut short.
            if (at + n > memory_.size())
                return {{}, 0x6A82};
            return {Bytes(memory_.begin() + at, memory_.begin() + at + n), 0x9000};
        }
        // A write has to carry exactly one block and lie within the memory. Other lengths fall
        // through to 67 00 and change nothing, so a test cannot pass by writing part of a block.
        if (c[1] == 0xD6 && c[4] == blockSize_ && at + c[4] <= memory_.size()) {
            std::copy(c.begin() + 5, c.end(), memory_.begin() + at);
            return {{}, 0x9000};
        }
        return {{}, 0x6700};
    }

    // Public so that a test can look at the stored bytes directly, without relying on the read
    // path it is also testing.
    Bytes memory_;

private:
    int blockSize_;
};

// The table of writes uses this type as well: there `count` is how many bytes of counting() are
// written, and `expected` stays empty and is not looked at.
struct ReadCase {
    std::string name;
    TagProfile profile;
    std::size_t count;
    std::vector<Exchange> script;
    Bytes expected;
};

struct FailCase {
    std::string name;
    TagProfile profile;
    std::size_t count;  // read: bytes asked; write: bytes of counting(count)
    std::vector<Exchange> script;
    NfcErrorKind kind;
    // Each part has to occur somewhere in the message, in whatever order, so the wording around
    // the parts may change without breaking a case.
    std::vector<std::string> messageParts;
};

}  // namespace

// READ and UPDATE BINARY carry the block number in two bytes, high byte first, followed by the
// number of data bytes: block 0x123 gives 01 23. The transparent read has one byte for the block
// and counts the blocks after the first, so four blocks are asked for as 03.
TEST(StorageCardMemory, CommandsHaveTheStorageCardForm)
{
    EXPECT_EQ(StorageCardMemory::getUidCommand(), hex("FF CA 00 00 00"));
    EXPECT_EQ(StorageCardMemory::readBinaryCommand(4, 16), hex("FF B0 00 04 10"));
    EXPECT_EQ(StorageCardMemory::readBinaryCommand(0x123, 4), hex("FF B0 01 23 04"));
    EXPECT_EQ(StorageCardMemory::updateBinaryCommand(0x105, hex("01 02 03 04")), hex("FF D6 01 05 04 01 02 03 04"));
    // Identiv's transparent ISO 15693 Read Multiple Blocks and Write Single Block.
    EXPECT_EQ(StorageCardMemory::readMultipleBlocksCommand(0x10, 4), hex("FF FC 00 00 03 23 10 03 00"));
    // The length byte 06 covers the command code 21, the block number 05 and the four data bytes.
    EXPECT_EQ(StorageCardMemory::writeSingleBlockCommand(5, hex("01 02 03 04")),
              hex("FF FC 00 00 06 21 05 01 02 03 04"));
}

// Changing the command set in the profile must alter only the form of the commands. The splitting
// into blocks, the merge of a partial last block and the error reports have to work as they do
// with READ and UPDATE BINARY.
TEST(StorageCardMemory, AProfileOfTheReadersOwnCommandsReadsAndWritesWithThem)
{
    TagProfile profile = TagProfile::type5();
    profile.commands = MemoryCommands::identivIso15693;
    profile.maxReadBytes = 16;
    const Bytes m = counting(24, 0x60);
    // Copies `n` bytes of the card's supposed content from offset `from`; the two together must
    // not exceed the size of `m`.
    auto part = [&](std::size_t from, std::size_t n) { return Bytes(m.begin() + from, m.begin() + from + n); };
    {
        // 22 bytes round up to six blocks of four. The first command takes 16 bytes, blocks 0 to
        // 3, and the second takes blocks 4 and 5. The two bytes past 22 are then dropped from the
        // result.
        ScriptedCard card(
            {ok("FF FC 00 00 03 23 00 03 00", part(0, 16)), ok("FF FC 00 00 03 23 04 01 00", part(16, 8))});
        StorageCardMemory memory(card, profile);
        EXPECT_EQ(memory.read(22), part(0, 22));
        EXPECT_TRUE(card.finished());
    }
    {
        // Six bytes fill block 0 and half of block 1. Block 1 is read first, its old bytes CC DD
        // are kept behind the new 04 05, and the mixture is written back.
        ScriptedCard card({ok("FF FC 00 00 06 21 00 00 01 02 03"), ok("FF FC 00 00 03 23 01 00 00", hex("AA BB CC DD")),
                           ok("FF FC 00 00 06 21 01 04 05 CC DD")});
        StorageCardMemory memory(card, profile);
        memory.write(counting(6));
        EXPECT_TRUE(card.finished());
    }
    {
        ScriptedCard card({status("FF FC 00 00 06 21 00 00 01 02 03", "6A 82")});
        StorageCardMemory memory(card, profile);
        try {
            memory.write(counting(4));
            // Reached only if nothing was thrown. Without it the test would pass silently when the
            // write succeeded.
            ADD_FAILURE() << "write succeeded";
        } catch (const TagMemoryError& e) {
            EXPECT_NE(e.error().message.find("WRITE SINGLE BLOCK of block 0"), std::string::npos) << e.error().message;
        }
    }
}

// The number of bytes still needed is rounded up to whole blocks and capped by the profile's
// limit, and the surplus is cut from the result. Type 2 starts at block 4: after 16 bytes, which
// are four blocks, the next command addresses block 8. With 18 bytes wanted, two remain, and that
// command asks for one block of 4.
TEST(StorageCardMemory, ReadsAskWholeBlocksAndAtMostTheProfilesBytesPerCommand)
{
    const Bytes m = counting(64, 0x10);
    auto part = [&](std::size_t from, std::size_t n) { return Bytes(m.begin() + from, m.begin() + from + n); };
    // With 8-byte blocks the address moves by two for every 16 bytes, so the second command names
    // block 2. In the last case the answer holds 16 bytes for 4 asked, and only the first four may
    // reach the caller.
    const std::vector<ReadCase> cases = {
        {"type 2, one full read", TagProfile::type2(), 16, {ok("FF B0 00 04 10", part(0, 16))}, part(0, 16)},
        {"type 2, 20 bytes",
         TagProfile::type2(),
         20,
         {ok("FF B0 00 04 10", part(0, 16)), ok("FF B0 00 08 04", part(16, 4))},
         part(0, 20)},
        {"type 2, 18 bytes: the last block is read whole and cut",
         TagProfile::type2(),
         18,
         {ok("FF B0 00 04 10", part(0, 16)), ok("FF B0 00 08 04", part(16, 4))},
         part(0, 18)},
        {"type 2, 3 bytes", TagProfile::type2(), 3, {ok("FF B0 00 04 04", part(0, 4))}, part(0, 3)},
        {"type 2, 40 bytes",
         TagProfile::type2(),
         40,
         {ok("FF B0 00 04 10", part(0, 16)), ok("FF B0 00 08 10", part(16, 16)), ok("FF B0 00 0C 08", part(32, 8))},
         part(0, 40)},
        {"type 5, 18 bytes from block 0 on a reader that takes 16",
         TagProfile::type5(4, 16),
         18,
         {ok("FF B0 00 00 10", part(0, 16)), ok("FF B0 00 04 04", part(16, 4))},
         part(0, 18)},
        {"type 5, one block per command by default",
         TagProfile::type5(),
         10,
         {ok("FF B0 00 00 04", part(0, 4)), ok("FF B0 00 01 04", part(4, 4)), ok("FF B0 00 02 04", part(8, 4))},
         part(0, 10)},
        {"type 5, 8-byte blocks",
         TagProfile::type5(8, 16),
         20,
         {ok("FF B0 00 00 10", part(0, 16)), ok("FF B0 00 02 08", part(16, 8))},
         part(0, 20)},
        {"type 5, 32-byte blocks",
         TagProfile::type5(32),
         40,
         {ok("FF B0 00 00 20", part(0, 32)), ok("FF B0 00 01 20", part(32, 32))},
         part(0, 40)},
        {"a reader that returns more than asked",
         TagProfile::type2(),
         4,
         {ok("FF B0 00 04 04", part(0, 16))},
         part(0, 4)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        EXPECT_EQ(memory.read(c.count), c.expected);
        EXPECT_TRUE(card.finished());
        // The counter starts with the object, so a new StorageCardMemory for each case lets it
        // equal the length of the script.
        EXPECT_EQ(memory.commandsSent(), static_cast<int>(c.script.size()));
    }
}

// Cards take whole blocks, so a partial last block must be read before it is written, or the old
// bytes behind the data would be lost. With 6 bytes on a Type 2 tag, block 5 goes from AA BB CC DD
// to 04 05 CC DD. The read comes after the whole blocks have been written, and a length that ends
// on a block boundary needs none.
TEST(StorageCardMemory, WritesOneBlockPerCommandAndMergeThePartialLastBlock)
{
    const std::vector<ReadCase> cases = {
        {"type 2, two whole blocks",
         TagProfile::type2(),
         8,
         {ok("FF D6 00 04 04 00 01 02 03"), ok("FF D6 00 05 04 04 05 06 07")},
         {}},
        {"type 2, 6 bytes: the last block keeps its two old bytes",
         TagProfile::type2(),
         6,
         {ok("FF D6 00 04 04 00 01 02 03"), ok("FF B0 00 05 04", hex("AA BB CC DD")), ok("FF D6 00 05 04 04 05 CC DD")},
         {}},
        {"type 2, 1 byte",
         TagProfile::type2(),
         1,
         {ok("FF B0 00 04 04", hex("AA BB CC DD")), ok("FF D6 00 04 04 00 BB CC DD")},
         {}},
        {"type 5, 6 bytes from block 0",
         TagProfile::type5(),
         6,
         {ok("FF D6 00 00 04 00 01 02 03"), ok("FF B0 00 01 04", hex("AA BB CC DD")), ok("FF D6 00 01 04 04 05 CC DD")},
         {}},
        {"type 5, 8-byte blocks, 10 bytes",
         TagProfile::type5(8),
         10,
         {ok("FF D6 00 00 08 00 01 02 03 04 05 06 07"), ok("FF B0 00 01 08", hex("A0 A1 A2 A3 A4 A5 A6 A7")),
          ok("FF D6 00 01 08 08 09 A2 A3 A4 A5 A6 A7")},
         {}},
        {"nothing to write sends nothing", TagProfile::type2(), 0, {}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        memory.write(counting(c.count));
        EXPECT_TRUE(card.finished());
    }
}

// A failed read throws, so bytes that had already arrived are not returned; the message tells how
// many there were. In the first case 16 bytes came in before block 8 was refused, hence "after 16
// bytes of 20".
TEST(StorageCardMemory, ReadFailuresNameWhatFailedAndReturnNothingPartial)
{
    // A refused request for several blocks is tried once more with a single block, and a refusal
    // of that is final. A request that was already one block long has nothing smaller to fall back
    // on. An answer of 6 bytes is an error because it is one and a half blocks, and an empty one
    // because the read could not advance.
    const std::vector<FailCase> cases = {
        {"out of range on the second read",
         TagProfile::type2(),
         20,
         {ok("FF B0 00 04 10", counting(16)), status("FF B0 00 08 04", "6A 82")},
         NfcErrorKind::unknown,
         {"READ BINARY of block 8", "6A 82", "out of range", "after 16 bytes of 20"}},
        {"refused",
         TagProfile::type5(),
         4,
         {status("FF B0 00 00 04", "63 00")},
         NfcErrorKind::unknown,
         {"refused", "63 00"}},
        {"an unlisted status word is still named",
         TagProfile::type2(),
         4,
         {status("FF B0 00 04 04", "6F 12")},
         NfcErrorKind::unknown,
         {"6F 12"}},
        {"a short answer that is not whole blocks",
         TagProfile::type2(),
         16,
         {ok("FF B0 00 04 10", counting(6))},
         NfcErrorKind::unknown,
         {"6 bytes instead of 16"}},
        {"an empty answer",
         TagProfile::type2(),
         16,
         {ok("FF B0 00 04 10")},
         NfcErrorKind::unknown,
         {"0 bytes instead of 16"}},
        {"a single block refused is not asked again",
         TagProfile::type5(),
         8,
         {status("FF B0 00 00 04", "6A 81")},
         NfcErrorKind::unknown,
         {"block 0", "6A 81", "not supported"}},
        {"the one-block read refused too",
         TagProfile::type2(),
         16,
         {status("FF B0 00 04 10", "67 00"), status("FF B0 00 04 04", "67 00")},
         NfcErrorKind::unknown,
         {"READ BINARY of block 4", "67 00"}},
        {"tag taken away",
         TagProfile::type2(),
         40,
         {ok("FF B0 00 04 10", counting(16)), fault("FF B0 00 08 10", CardFault::removed)},
         NfcErrorKind::tagRemoved,
         {"taken away", "block 8"}},
        {"no answer in time",
         TagProfile::type2(),
         4,
         {fault("FF B0 00 04 04", CardFault::timeout)},
         NfcErrorKind::sessionTimeout,
         {"did not answer", "in time"}},
        {"reader failure",
         TagProfile::type2(),
         4,
         {fault("FF B0 00 04 04", CardFault::failed)},
         NfcErrorKind::unknown,
         {"reader failed"}},
        {"nothing asked", TagProfile::type2(), 0, {}, NfcErrorKind::unknown, {"0 bytes"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        try {
            memory.read(c.count);
            ADD_FAILURE() << "read succeeded";
        } catch (const TagMemoryError& e) {
            EXPECT_EQ(e.error().kind, c.kind);
            for (const auto& part : c.messageParts)
                EXPECT_NE(e.error().message.find(part), std::string::npos) << e.error().message;
        }
        // Looked at after the throw. As the card also fails on a surplus command, this shows that
        // exactly the scripted commands were sent and no further retry followed.
        EXPECT_TRUE(card.finished());
    }
}

// The refusal costs one command and then lowers the limit for the life of the object. The read
// starts again at the same block 4, and 20 bytes then take five one-block commands.
TEST(StorageCardMemory, AReaderThatRefusesSeveralBlocksIsAskedForOneAtATime)
{
    const Bytes m = counting(20, 0x40);
    auto part = [&](std::size_t from, std::size_t n) { return Bytes(m.begin() + from, m.begin() + from + n); };
    // The status words readers give for a READ BINARY longer than they take.
    for (const std::string sw : {"63 00", "67 00", "6A 81", "6D 00", "6C 04"}) {
        SCOPED_TRACE(sw);
        // The final entry belongs to the second read below. It must directly follow the five
        // single blocks, with no new attempt at a longer request in between.
        ScriptedCard card({status("FF B0 00 04 10", sw), ok("FF B0 00 04 04", part(0, 4)),
                           ok("FF B0 00 05 04", part(4, 4)), ok("FF B0 00 06 04", part(8, 4)),
                           ok("FF B0 00 07 04", part(12, 4)), ok("FF B0 00 08 04", part(16, 4)),
                           ok("FF B0 00 04 04", part(0, 4))});
        // A new object for each status word, since the lowered limit would otherwise carry over
        // and the next script's 16-byte request would never be sent.
        StorageCardMemory memory(card, TagProfile::type2());
        EXPECT_EQ(memory.read(20), part(0, 20));
        // The limit began at the Type 2 profile's 16 bytes and has dropped to one block.
        EXPECT_EQ(memory.readBytesPerCommand(), 4);
        // The same session does not ask for more again.
        EXPECT_EQ(memory.read(4), part(0, 4));
        EXPECT_TRUE(card.finished());
    }
}

// A shorter answer made of whole blocks is progress, not an error: the bytes are kept and the next
// command starts at the first block not yet received.
TEST(StorageCardMemory, AnAnswerOfFewerWholeBlocksIsTakenAndTheReadGoesOn)
{
    const Bytes m = counting(16, 0x50);
    auto part = [&](std::size_t from, std::size_t n) { return Bytes(m.begin() + from, m.begin() + from + n); };
    // In the first case 12 bytes are asked for and 4 arrive. The next request is for 4, not for
    // the 8 still needed, so the size of the short answer becomes the new limit. In the second
    // case 8 of 16 bytes arrive, two blocks, and the read goes on at block 6.
    const std::vector<ReadCase> cases = {
        {"one block for sixteen bytes asked",
         TagProfile::type2(),
         12,
         {ok("FF B0 00 04 0C", part(0, 4)), ok("FF B0 00 05 04", part(4, 4)), ok("FF B0 00 06 04", part(8, 4))},
         part(0, 12)},
        {"two blocks for four asked",
         TagProfile::type2(),
         16,
         {ok("FF B0 00 04 10", part(0, 8)), ok("FF B0 00 06 08", part(8, 8))},
         part(0, 16)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        EXPECT_EQ(memory.read(c.count), c.expected);
        EXPECT_TRUE(card.finished());
    }
}

// On a Type 2 tag the size comes from the capability container in block 3, whose third byte counts
// units of 8 bytes: 0x12 is 18 * 8 = 144, and 0x6D is 109 * 8 = 872. If that block does not start
// with E1, or the tag is Type 5, the last block the frame needs is read as a probe. For 595 bytes
// that is block 152 (98 hex) or 148 (94 hex). A probe that is refused for another reason also
// stops the write, since the room is then unknown.
TEST(StorageCardMemory, ATagTooSmallForTheFrameIsRefusedBeforeAnythingIsWritten)
{
    struct RoomCase {
        std::string name;
        TagProfile profile;
        std::vector<Exchange> script;
        std::vector<std::string> refusalParts;  // empty: the frame fits
    };
    // 595 bytes: blocks 0 to 148 of ISO 15693, 4 to 152 of Type 2.
    const std::vector<RoomCase> cases = {
        {"NTAG213: 144 bytes",
         TagProfile::type2(),
         {ok("FF B0 00 03 04", hex("E1 10 12 00"))},
         {"too small", "144 bytes", "595 bytes", "Nothing was written"}},
        {"NTAG215: 496 bytes",
         TagProfile::type2(),
         {ok("FF B0 00 03 04", hex("E1 10 3E 00"))},
         {"496 bytes", "595 bytes"}},
        {"NTAG216: 872 bytes", TagProfile::type2(), {ok("FF B0 00 03 04", hex("E1 10 6D 00"))}, {}},
        {"a Type 2 tag without a capability container: its last block is read",
         TagProfile::type2(),
         {ok("FF B0 00 03 04", hex("00 00 00 00")), ok("FF B0 00 98 04", hex("00 00 00 00"))},
         {}},
        {"ISO 15693 with block 148", TagProfile::type5(), {ok("FF B0 00 94 04", hex("00 00 00 00"))}, {}},
        {"ISO 15693 without block 148",
         TagProfile::type5(),
         {status("FF B0 00 94 04", "6A 82")},
         {"too small", "no block 148", "595 bytes", "Nothing was written"}},
        {"ISO 15693 refusing the check",
         TagProfile::type5(),
         {status("FF B0 00 94 04", "69 82")},
         {"69 82", "Nothing was written"}},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        // Both calls share one script. The second one must be answered from what the first found
        // out, because a further command would run past the end of the script and fail.
        if (c.refusalParts.empty()) {
            EXPECT_NO_THROW(memory.checkRoomFor(595));
            EXPECT_NO_THROW(memory.checkRoomFor(16)) << "a size known to fit is not asked again";
        } else {
            try {
                memory.checkRoomFor(595);
                ADD_FAILURE() << "the frame was let through";
            } catch (const TagMemoryError& e) {
                for (const auto& part : c.refusalParts)
                    EXPECT_NE(e.error().message.find(part), std::string::npos) << e.error().message;
            }
        }
        EXPECT_TRUE(card.finished());
    }
}

// A write stops at the first error and is not undone: no command follows the failing one, and
// blocks already accepted keep their new content. The message therefore counts only accepted
// bytes, such as 4 of 12 when the second block is refused.
TEST(StorageCardMemory, WriteFailuresStopAtOnceAndSayHowFarTheWriteGot)
{
    // In the merge case the read of block 1 fails after block 0 was written. The report is "after
    // 4 bytes of 6", and block 1 is left as it was.
    const std::vector<FailCase> cases = {
        {"refused on the second block",
         TagProfile::type2(),
         12,
         {ok("FF D6 00 04 04 00 01 02 03"), status("FF D6 00 05 04 04 05 06 07", "63 00")},
         NfcErrorKind::unknown,
         {"UPDATE BINARY of block 5", "63 00", "after 4 bytes of 12"}},
        {"tag taken away mid-write",
         TagProfile::type2(),
         12,
         {ok("FF D6 00 04 04 00 01 02 03"), ok("FF D6 00 05 04 04 05 06 07"),
          fault("FF D6 00 06 04 08 09 0A 0B", CardFault::removed)},
         NfcErrorKind::tagRemoved,
         {"taken away", "after 8 bytes of 12"}},
        {"the last block cannot be read for the merge",
         TagProfile::type5(),
         6,
         {ok("FF D6 00 00 04 00 01 02 03"), status("FF B0 00 01 04", "6A 82")},
         NfcErrorKind::unknown,
         {"last block 1", "6A 82", "after 4 bytes of 6"}},
        {"memory protected",
         TagProfile::type5(),
         4,
         {status("FF D6 00 00 04 00 01 02 03", "69 82")},
         NfcErrorKind::unknown,
         {"69 82", "protected"}},
        {"no answer in time",
         TagProfile::type2(),
         4,
         {fault("FF D6 00 04 04 00 01 02 03", CardFault::timeout)},
         NfcErrorKind::sessionTimeout,
         {"in time"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCard card(c.script);
        StorageCardMemory memory(card, c.profile);
        try {
            memory.write(counting(c.count));
            ADD_FAILURE() << "write succeeded";
        } catch (const TagMemoryError& e) {
            EXPECT_EQ(e.error().kind, c.kind);
            for (const auto& part : c.messageParts)
                EXPECT_NE(e.error().message.find(part), std::string::npos) << e.error().message;
        }
        EXPECT_TRUE(card.finished());
    }
}

// Type 5 profiles start at block 0, so an index into the card's memory is also an index into the
// data. Lengths from 1 to 40 cover every remainder for both block sizes.
TEST(StorageCardMemory, EveryLengthReadsBackAsWrittenAndLeavesTheBytesAfterIt)
{
    for (int blockSize : {4, 8}) {
        for (std::size_t n = 1; n <= 40; ++n) {
            SCOPED_TRACE("block size " + std::to_string(blockSize) + ", " + std::to_string(n) + " bytes");
            MemoryCard card(blockSize, 128);
            StorageCardMemory memory(card, TagProfile::type5(blockSize));
            const Bytes data = counting(n, 0x30);
            memory.write(data);
            // Rounds up to whole blocks: 10 bytes in 8-byte blocks give (10 + 7) / 8 = 2. The
            // remainder of 2 adds one read for the merge, so three commands are expected.
            const std::size_t blocks = (n + blockSize - 1) / blockSize;
            const int merges = n % blockSize ? 1 : 0;
            // Has to come before the read below, which raises the same counter.
            EXPECT_EQ(memory.commandsSent(), static_cast<int>(blocks) + merges);
            EXPECT_EQ(memory.read(n), data);
            // Starts at the first byte after the data, so it also covers the rest of a partly
            // filled last block, where the merge must have kept the old values.
            for (std::size_t i = n; i < card.memory_.size(); ++i)
                ASSERT_EQ(card.memory_[i], 0xEE) << "byte " << i;
        }
    }
}

TEST(StorageCardMemory, AFullFrameOnAType2TagTakesNoMoreCommandsThanItsBlocksNeed)
{
    // The first 16 bytes are the four blocks ahead of the user area. The frame then ends at byte
    // 16 + 595 = 611, well inside the memory.
    MemoryCard card(4, 4 + 1024);
    StorageCardMemory memory(card, TagProfile::type2());
    const Bytes frame = counting(595);
    memory.write(frame);
    EXPECT_EQ(memory.commandsSent(), 149 + 1);  // 149 blocks, one read for the merge of the last
    EXPECT_EQ(memory.read(595), frame);
    // 37 reads bring 592 bytes. The three that remain are asked for as one block of 4.
    EXPECT_EQ(memory.commandsSent(), 150 + 38);  // 37 reads of 16 bytes and one of 4
    // Looks past the class under test: block 4 of 4 bytes is byte 16, so a write and a read that
    // were shifted by the same amount would still be noticed here.
    EXPECT_EQ(Bytes(card.memory_.begin() + 16, card.memory_.begin() + 16 + 595), frame);
}

TEST(StorageCardMemory, AProfileThatCannotWorkIsRefused)
{
    // With an empty script, a constructor that sent a command before it checked the profile would
    // fail the test.
    ScriptedCard card({});
    TagProfile broken = TagProfile::type2();
    // 6 is not a multiple of the 4-byte block, so no whole number of blocks would fill a command.
    broken.maxReadBytes = 6;
    EXPECT_THROW(StorageCardMemory(card, broken), std::invalid_argument);
    // A block size of zero has to be turned away before it is used as a divisor.
    broken.blockSize = 0;
    EXPECT_THROW(StorageCardMemory(card, broken), std::invalid_argument);
}
