// The tag side: the storage-card commands answered from the device's memory.

#include "nfc_sim_test_support.h"

#include "core/nfc/tag_profile.h"
#include "platform/sim/emulated_nfc_tag.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vek;
using namespace vek::sim;
using namespace vek::testing;

namespace {

ApduBytes hex(const std::string& text)
{
    ApduBytes out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        out.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
    return out;
}

std::shared_ptr<NfcAmplifierDevice> device()
{
    return std::make_shared<NfcAmplifierDevice>(kNfcModel, nfcImage(), kCustomer);
}

}  // namespace

TEST(EmulatedNfcTag, AnswersTable)
{
    const NfcBytes frame = device()->configurationFrame(NfcAmplifierDevice::kDirectionAtRest);
    auto withSw = [](NfcBytes data) {
        data.push_back(0x90);
        data.push_back(0x00);
        return data;
    };
    struct Case {
        std::string name;
        TagProfile profile;
        ApduBytes command;
        ApduBytes response;
    };
    const std::vector<Case> cases = {
        {"type 2: application memory from block 4", TagProfile::type2(), hex("FF B0 00 04 10"),
         withSw(NfcBytes(frame.begin(), frame.begin() + 16))},
        {"type 2: the capability container in block 3", TagProfile::type2(), hex("FF B0 00 03 04"),
         hex("E1 10 6D 00 90 00")},
        {"type 2: a read across the system blocks", TagProfile::type2(), hex("FF B0 00 03 08"),
         withSw({0xE1, 0x10, 0x6D, 0x00, frame[0], frame[1], frame[2], frame[3]})},
        {"type 2: system blocks are not written", TagProfile::type2(), hex("FF D6 00 02 04 00 00 00 00"), hex("63 00")},
        {"type 5: memory from block 0", TagProfile::type5(), hex("FF B0 00 01 04"),
         withSw(NfcBytes(frame.begin() + 4, frame.begin() + 8))},
        {"type 5: a write of one block", TagProfile::type5(), hex("FF D6 00 64 04 01 02 03 04"), hex("90 00")},
        {"a write of two blocks at once", TagProfile::type5(), hex("FF D6 00 10 08 01 02 03 04 05 06 07 08"),
         hex("67 00")},
        {"beyond the memory", TagProfile::type5(), hex("FF B0 01 00 04"), hex("6A 82")},
        {"type 2 beyond the memory", TagProfile::type2(), hex("FF B0 01 04 04"), hex("6A 82")},
        {"GET UID", TagProfile::type5(), hex("FF CA 00 00 00"), hex("04 A1 5E 7A 21 6B 80 90 00")},
        {"GET ATS is not offered", TagProfile::type5(), hex("FF CA 01 00 00"), hex("6A 81")},
        {"unknown instruction", TagProfile::type5(), hex("FF 84 00 00 08"), hex("6D 00")},
        {"another class", TagProfile::type5(), hex("00 B0 00 00 04"), hex("6E 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedNfcTag tag(device(), c.profile);
        const TagAnswer answer = tag.answer(c.command);
        ASSERT_EQ(answer.kind, TagAnswer::Kind::response);
        EXPECT_EQ(answer.response, c.response);
    }
}

TEST(EmulatedNfcTag, TheAtrAnnouncesTheProfile)
{
    auto d = device();
    EXPECT_EQ(chooseTagProfile(EmulatedNfcTag(d, TagProfile::type2()).atr()).profile, TagProfile::type2());
    EXPECT_EQ(chooseTagProfile(EmulatedNfcTag(d, TagProfile::type5()).atr()).profile, TagProfile::type5());
}

TEST(EmulatedNfcTag, FaultsStrikeAtTheirCommandAndAgainAfterBeingPresented)
{
    EmulatedNfcTag tag(device(), TagProfile::type5());
    NfcTagFaults faults;
    faults.silentAtCommand = 1;
    faults.refuseFromCommand = 3;
    faults.removedAtCommand = 5;
    tag.setFaults(faults);
    const ApduBytes read = hex("FF B0 00 00 04");
    std::vector<TagAnswer::Kind> kinds;
    std::vector<ApduBytes> responses;
    for (int i = 0; i < 7; ++i) {
        const TagAnswer a = tag.answer(read);
        kinds.push_back(a.kind);
        responses.push_back(a.response);
    }
    using K = TagAnswer::Kind;
    EXPECT_EQ(kinds,
              (std::vector<K>{K::response, K::silent, K::response, K::response, K::response, K::removed, K::removed}));
    EXPECT_EQ(responses[3], hex("63 00"));
    EXPECT_EQ(responses[4], hex("63 00"));

    tag.presented();
    EXPECT_EQ(tag.answer(read).kind, K::response);
    EXPECT_EQ(tag.answer(read).kind, K::silent);
}

// What each documented reader does with forms it does not take, and with
// the forms it does.
TEST(EmulatedNfcTag, AReaderProfileAnswersOnlyTheFormsThatReaderTakes)
{
    const NfcBytes frame = device()->configurationFrame(NfcAmplifierDevice::kDirectionAtRest);
    auto bytes = [&](std::size_t from, std::size_t n) {
        ApduBytes out(frame.begin() + static_cast<std::ptrdiff_t>(from),
                      frame.begin() + static_cast<std::ptrdiff_t>(from + n));
        out.push_back(0x90);
        out.push_back(0x00);
        return out;
    };
    struct Case {
        std::string reader;
        TagProfile tag;
        ApduBytes command;
        ApduBytes response;
    };
    const std::vector<Case> cases = {
        {"acr122u", TagProfile::type2(), hex("FF B0 00 04 10"), bytes(0, 16)},
        {"acr122u", TagProfile::type2(), hex("FF B0 00 04 06"), bytes(0, 6)},
        {"acr122u", TagProfile::type2(), hex("FF B0 00 04 14"), hex("63 00")},
        {"acr122u", TagProfile::type2(), hex("FF B0 01 04 04"), hex("63 00")},
        {"acr1252u", TagProfile::type2(), hex("FF B0 00 04 06"), hex("63 00")},
        {"acr1252u", TagProfile::type2(), hex("FF D6 00 04 04 01 02 03 04"), hex("90 00")},
        {"generic", TagProfile::type5(), hex("FF B0 00 00 04"), bytes(0, 4)},
        {"generic", TagProfile::type5(), hex("FF B0 00 00 08"), hex("67 00")},
        {"generic", TagProfile::type5(), hex("FF FC 00 00 03 23 00 01 00"), hex("6D 00")},
        {"utrust3700f", TagProfile::type2(), hex("FF B0 00 04 10"), bytes(0, 4)},
        {"utrust3700f", TagProfile::type5(), hex("FF B0 00 00 04"), hex("6A 81")},
        {"utrust3700f", TagProfile::type5(), hex("FF D6 00 00 04 01 02 03 04"), hex("6A 81")},
        {"utrust3700f", TagProfile::type5(), hex("FF FC 00 00 03 23 01 01 00"), bytes(4, 8)},
        {"utrust3700f", TagProfile::type5(), hex("FF FC 00 00 06 21 40 01 02 03 04"), hex("90 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader + ": " + hexBytes(c.command));
        EmulatedNfcTag tag(device(), c.tag);
        const ReaderProfile* reader = ReaderProfile::byKey(c.reader);
        ASSERT_TRUE(reader);
        tag.setReader(*reader);
        const TagAnswer answer = tag.answer(c.command);
        ASSERT_EQ(answer.kind, TagAnswer::Kind::response);
        EXPECT_EQ(answer.response, c.response);
    }
}

TEST(EmulatedNfcTag, AReaderBlindToTheFamilyNeverSeesTheTag)
{
    EmulatedNfcTag tag(device(), TagProfile::type5());
    EXPECT_TRUE(tag.seenByReader());
    tag.setReader(*ReaderProfile::byKey("acr122u"));
    EXPECT_FALSE(tag.seenByReader());
    EmulatedNfcTag type2(device(), TagProfile::type2());
    type2.setReader(*ReaderProfile::byKey("acr122u"));
    EXPECT_TRUE(type2.seenByReader());
}
