// How single values sit in the image: flag packing, channel bytes, markers,
// little-endian numbers, text fields, and the values the codec adjusts.

#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace vek::testing {
namespace {

struct Model {
    VekDeviceDsp device;
    const cfg_version& layout;
    const Plan& plan;

    explicit Model(const std::string& id)
        : device(loadModel(id)), layout(CodecAssets::get().layout(device.cfgversion)), plan(CodecAssets::get().plan(0))
    {
    }
    ByteImage encode() { return encodeQuietly(device, layout, plan); }
    // Decodes into a fresh copy of the same model's description.
    VekDeviceDsp decodeFresh(const ByteImage& image, const std::string& id) const
    {
        VekDeviceDsp fresh = loadModel(id);
        decodeQuietly(fresh, image, layout, plan);
        return fresh;
    }
};

std::uint32_t readLe(const ByteImage& image, const std::vector<int>& positions, int offset = 0)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < positions.size() && i < 4; ++i)
        v |= static_cast<std::uint32_t>(image[at(positions[i] + offset)]) << (8 * i);
    return v;
}

TEST(CodecBits, Version5ShiftFlagsPackIntoTwoBytesAndBack)
{
    Model m("vek/101");
    const auto& css = m.layout.css;
    const auto& pos = *css.flags;
    Slot& s = m.device.slots[2];
    s.flags->levshift.value = 5;
    s.flags->bwshift.value = 2;
    s.flags->fshift.value = 7;
    const ByteImage image = m.encode();
    EXPECT_EQ(image[at(pos[0], 2, css.nbytes)], 0xA5);
    EXPECT_EQ(image[at(pos[1], 2, css.nbytes)], 0x03);

    const VekDeviceDsp back = m.decodeFresh(image, "vek/101");
    EXPECT_EQ(back.slots[2].flags->levshift.value, 5);
    EXPECT_EQ(back.slots[2].flags->bwshift.value, 2);
    EXPECT_EQ(back.slots[2].flags->fshift.value, 7);
}

// A description carries the ranges of its shift flags itself; one whose
// ranges allow any value (as a hand-edited asset may) still packs only the
// bits each flag has, without overflowing on the way (a bandwidth shift of
// 200000000 was multiplied by 16 in an int).
TEST(CodecBits, ShiftFlagsOfAnySizePackOnlyTheirOwnBits)
{
    struct Case {
        int levshift, bwshift, fshift;
        int b0, b1;
    };
    const Case cases[] = {
        {5, 2, 7, 0xA5, 0x03},
        {0, 200000000, 0, (200000000 & 0x07) << 4, 0x00},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0xFF, 0x0F},
        {-1, -1, -1, 0xFF, 0x0F},
        {16, 8, 32, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levshift) + "/" + std::to_string(c.bwshift) + "/" + std::to_string(c.fshift));
        Model m("vek/101");
        const auto& css = m.layout.css;
        const auto& pos = *css.flags;
        Flags& f = *m.device.slots[2].flags;
        for (Item* item : {&f.levshift, &f.bwshift, &f.fshift}) {
            item->min = std::numeric_limits<int>::min();
            item->max = std::numeric_limits<int>::max();
        }
        f.levshift.value = c.levshift;
        f.bwshift.value = c.bwshift;
        f.fshift.value = c.fshift;
        const ByteImage image = m.encode();
        EXPECT_EQ(image[at(pos[0], 2, css.nbytes)], c.b0);
        EXPECT_EQ(image[at(pos[1], 2, css.nbytes)], c.b1);
    }
}

// The image holds filter frequencies as signed 32-bit kHz values: a channel
// plan whose frequencies do not fit is refused by name, not written cut to
// its low bytes.
TEST(CodecBits, FrequenciesThatDoNotFitTheirFieldAreRefused)
{
    for (const char* id : {"vek/101", "vek/103"}) {
        SCOPED_TRACE(id);
        Model m(id);
        Plan plan = m.plan;
        plan.uhf.freqStart = 1e300;
        m.device.slots[0].enable = true;
        m.device.slots[0].inIndex = plan.uhf.lower;
        try {
            LogCapture quiet;
            m.device.fromDeviceToBuffer(m.layout, plan);
            ADD_FAILURE() << "encoded";
        } catch (const CodecError& e) {
            EXPECT_NE(std::string(e.what()).find("slot 0"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("32-bit"), std::string::npos) << e.what();
        }
    }
}

TEST(CodecBits, Version3ChannelBytesOf255SwitchTheFilterOff)
{
    struct Case {
        int inByte, outByte;
        bool enable;
        int inIndex, outIndex;
    };
    const Case cases[] = {
        {255, 10, false, 0, 10}, {12, 255, false, 12, 0},    {255, 255, false, 0, 0},
        {12, 13, true, 12, 13},  {200, 201, true, 200, 201},  // outside the channel table: stored as read
    };
    Model m("vek/102");
    const auto& css = m.layout.css;
    const ByteImage base = m.encode();
    for (const Case& c : cases) {
        SCOPED_TRACE("bytes " + std::to_string(c.inByte) + "," + std::to_string(c.outByte));
        ByteImage image = base;
        image[at(css.inputNbr, 3, css.nbytes)] = 1;
        image[at(css.inputFreq[0], 3, css.nbytes)] = static_cast<std::uint8_t>(c.inByte);
        image[at(css.outputFreq[0], 3, css.nbytes)] = static_cast<std::uint8_t>(c.outByte);
        const VekDeviceDsp d = m.decodeFresh(image, "vek/102");
        EXPECT_EQ(d.slots[3].enable, c.enable);
        EXPECT_EQ(d.slots[3].inIndex, c.inIndex);
        EXPECT_EQ(d.slots[3].outIndex, c.outIndex);
        EXPECT_EQ(d.slots[3].inNum, 1);
    }
}

TEST(CodecBits, Version3WidthIsTheLowNibbleUnlessTheNewLibraryIsUsed)
{
    for (const auto& [id, expected] : {std::pair<std::string, int>{"vek/102", 5}, {"dummy/70", 0}}) {
        SCOPED_TRACE(id);
        Model m(id);
        ByteImage image = m.encode();
        const auto& css = m.layout.css;
        image[at(css.inputFreq[0], 0, css.nbytes)] = 20;
        image[at(css.outputFreq[0], 0, css.nbytes)] = 20;
        image[at(css.bandwidth[0], 0, css.nbytes)] = 0x35;
        EXPECT_EQ(m.decodeFresh(image, id).slots[0].bandIndex, expected);
    }
}

TEST(CodecBits, Version3DisabledFilterIsWrittenAs255WithItsEnabledByteOff)
{
    Model m("vek/102");
    const auto& css = m.layout.css;
    Slot& s = m.device.slots[1];
    s.enable = false;
    s.inIndex = 10;
    s.outIndex = 11;
    const ByteImage image = m.encode();
    EXPECT_EQ(image[at(css.inputFreq[0], 1, css.nbytes)], 255);
    EXPECT_EQ(image[at(css.outputFreq[0], 1, css.nbytes)], 255);
    EXPECT_EQ(image[at(css.enabled, 1, css.nbytes)], 0);
    EXPECT_EQ(readLe(image, *css.agcPower, css.nbytes), 0xF2000u);
    EXPECT_EQ(image[at(*css.agcEnabled, 1, css.nbytes)], 1);
}

TEST(CodecBits, AgcSpeedByte)
{
    Model m("vek/101");
    const ByteImage base = m.encode();
    for (const auto& [byte, fast] : {std::pair{20, true}, {21, false}, {29, false}}) {
        ByteImage image = base;
        image[at(m.layout.agcspeed)] = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(m.decodeFresh(image, "vek/101").extras.fastagc.value, fast) << "byte " << byte;
    }
    for (const auto& [fast, byte] : {std::pair{true, 20}, {false, 29}}) {
        m.device.extras.fastagc.value = fast;
        EXPECT_EQ(m.encode()[at(m.layout.agcspeed)], byte);
    }
}

TEST(CodecBits, BarcodeKeepsItsLastByteZeroAndWarnsWhenShort)
{
    struct Case {
        std::string text;
        std::size_t written;
        bool warns;
        bool noBarcode;  // said at information level, not warned of
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRS", 19, false, false},   // 19 of 20 bytes
        {"ABCDEFGHIJKLMNOPQRS ", 19, false, false},  // as read from a device: the last byte shows as a blank
        {"ABCDE", 5, true, false},                   // shorter: rest stays 0
        {"", 0, false, true},                        // none yet (shipped defaults): the field stays 0
    };
    Model m("vek/101");
    const cfg_barcode& field = *m.layout.barcode;
    ASSERT_EQ(field.nbytes, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m.device.info.barcode = c.text;
        LogCapture log;
        const ByteImage image = m.device.fromDeviceToBuffer(m.layout, m.plan);
        for (std::size_t i = 0; i < static_cast<std::size_t>(field.nbytes); ++i) {
            const int expected = i < c.written ? c.text[i] : 0;
            EXPECT_EQ(image[at(field.start) + i], expected) << "byte " << i;
        }
        EXPECT_EQ(log.has(LogKind::Warning, "vek_device_dsp", "barcode not preset"), c.warns);
        EXPECT_EQ(log.has(LogKind::Info, "vek_device_dsp", "barcode not preset"), c.noBarcode);
    }
    // A longer barcode is refused rather than cut: the unit would carry
    // another barcode than the one given.
    m.device.info.barcode = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    EXPECT_THROW(m.encode(), CodecError);
}

TEST(CodecBits, BarcodeNulBytesReadAsSpacesAndLatin1SurvivesAWriteAndRead)
{
    Model m("vek/101");
    const cfg_barcode& field = *m.layout.barcode;
    ByteImage image = m.encode();
    const std::uint8_t text[] = {'A', 'B', 0xE9, 'C'};  // 0xE9 is "é"
    for (std::size_t i = 0; i < static_cast<std::size_t>(field.nbytes); ++i)
        image[at(field.start) + i] = i < sizeof text ? text[i] : 0;
    VekDeviceDsp d = m.decodeFresh(image, "vek/101");
    EXPECT_EQ(d.info.barcode,
              "AB\xC3\xA9"
              "C" +
                  std::string(16, ' '));
    EXPECT_NO_THROW((void)d.toJson().dump());  // valid UTF-8 for the JSON writer

    const ByteImage again = encodeQuietly(d, m.layout, m.plan);
    EXPECT_EQ(again[at(field.start) + 2], 0xE9);
    EXPECT_EQ(again[at(field.start) + 3], 'C');
}

TEST(CodecBits, PasswordsAndSerialAreLittleEndianAndExtraPositionsGetZero)
{
    Model m("vek/101");
    cfg_version layout = m.layout;
    const int spare = layout.barcode->start + layout.barcode->nbytes;  // a byte no field uses
    layout.serialNbr.push_back(spare);
    m.device.info.psw_usr = 0xBEEF;
    m.device.info.psw_gbl = 0xCAFE;
    m.device.info.serial = 0x5678;
    const ByteImage image = encodeQuietly(m.device, layout, m.plan);
    EXPECT_EQ(image[at(layout.pswUser[0])], 0xEF);
    EXPECT_EQ(image[at(layout.pswUser[1])], 0xBE);
    EXPECT_EQ(image[at(layout.pswGlobal[0])], 0xFE);
    EXPECT_EQ(image[at(layout.pswGlobal[1])], 0xCA);
    const std::vector<int> serialBytes = {0x78, 0x56, 0, 0, 0};
    for (std::size_t i = 0; i < serialBytes.size(); ++i)
        EXPECT_EQ(image[at(layout.serialNbr[i])], serialBytes[i]) << "serial byte " << i;

    VekDeviceDsp d = loadModel("vek/101");
    decodeQuietly(d, image, layout, m.plan);
    EXPECT_EQ(d.info.psw_usr, 0xBEEF);
    EXPECT_EQ(d.info.psw_gbl, 0xCAFE);
    EXPECT_EQ(d.info.serial, 0x5678);
}

TEST(CodecBits, PasswordReadersAnswer100000WhenNothingCanBeRead)
{
    Model m("vek/101");
    m.device.info.psw_usr = 0xBEEF;
    m.device.info.psw_gbl = 0xCAFE;
    const ByteImage image = m.encode();
    cfg_version unknown = m.layout;
    unknown.name = "versione9";
    const ByteImage shortImage(image.begin(), image.begin() + std::min(m.layout.pswUser[0], m.layout.pswGlobal[0]));

    struct Case {
        const char* what;
        const cfg_version& layout;
        ByteImage image;
        int user, global;
    };
    const Case cases[] = {
        {"whole image", m.layout, image, 0xBEEF, 0xCAFE},
        {"empty image", m.layout, {}, 100000, 100000},
        {"unknown layout", unknown, image, 100000, 100000},
        {"image ending before the passwords", m.layout, shortImage, 100000, 100000},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        EXPECT_EQ(m.device.getPswUsrOnly(c.layout, c.image), c.user) << c.what;
        EXPECT_EQ(m.device.getPswGblOnly(c.layout, c.image), c.global) << c.what;
    }
}

TEST(CodecBits, SatInputIsWrittenAsZeroAndReadsBackUndefined)
{
    Model m("vek/103");
    const auto& group = m.layout.inputs;
    ASSERT_EQ(m.device.inputs[3].type, InputType::SAT);
    const ByteImage image = m.encode();
    EXPECT_EQ(image[at(group.type, 3, *group.nbytes)], 0);
    EXPECT_EQ(m.decodeFresh(image, "vek/103").inputs[3].type, InputType::UNDEFINED);
}

TEST(CodecBits, InputTypeByteOutsideTheEnumerationLeavesTheTypeUnchanged)
{
    Model m("vek/101");
    const auto& group = m.layout.inputs;
    ByteImage image = m.encode();
    image[at(group.type, 1, *group.nbytes)] = 6;
    EXPECT_EQ(m.decodeFresh(image, "vek/101").inputs[1].type, m.device.inputs[1].type);
}

TEST(CodecBits, Version5BandwidthIsReducedByTheFrequencyOffset)
{
    Model m("vek/1010");
    ASSERT_EQ(m.device.freqOffset, 250);
    const auto& css = m.layout.css;
    Slot& s = m.device.slots[0];
    s.inIndex = s.outIndex = m.plan.uhf.lower + 3;  // one 8 MHz UHF channel
    s.bandIndex = 0;
    EXPECT_EQ(readLe(m.encode(), css.bandwidth), 7750u);
}

TEST(CodecBits, Version5WriteMakesTheFirstInputVhfUhfButStoresItsOwnType)
{
    Model m("vek/101");
    m.device.inputs[0].type = InputType::UHF;
    const ByteImage image = m.encode();
    EXPECT_EQ(image[at(m.layout.inputs.type)], 2);
    EXPECT_EQ(m.device.inputs[0].type, InputType::VHFUHF);
}

TEST(CodecBits, UnsupportedInputKeepsItsDescriptionValues)
{
    Model m("vek/101");
    const auto& group = m.layout.inputs;
    ByteImage image = m.encode();
    for (int field : {group.type, group.lte, group.atten, group.remsupp})
        image[at(field, 2, *group.nbytes)] = 1;
    image[at(group.atten, 1, *group.nbytes)] = 9;
    VekDeviceDsp fresh = loadModel("vek/101");
    fresh.inputs[2].support = false;
    const Json before = fresh.inputs[2].toJson();
    decodeQuietly(fresh, image, m.layout, m.plan);
    EXPECT_EQ(fresh.inputs[2].toJson(), before);
    EXPECT_EQ(fresh.inputs[1].att.value, 9);  // its supported neighbour is read
}

// A value that does not fit its image field is refused, never cut to its low
// eight bits (an attenuation of 0x1FF would reach the device as 0xFF).
TEST(CodecBits, ValuesThatDoNotFitTheirFieldAreRefusedNotCut)
{
    Model m("vek/101");
    m.device.outputs[0].att.value = 0x1FF;
    m.device.info.hw = -1;
    try {
        m.encode();
        ADD_FAILURE() << "encoded";
    } catch (const CodecError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("output 0"), std::string::npos) << what;
        EXPECT_NE(what.find("attenuation 511"), std::string::npos) << what;
        EXPECT_NE(what.find("hardware release -1 (allowed 0..255)"), std::string::npos) << what;
    }
}

TEST(CodecBits, EveryKnownImageCarriesItsMarkersAndLayoutNumber)
{
    for (const char* id : {"vek/101", "vek/102", "vek/103"}) {
        Model m(id);
        const ByteImage image = m.encode();
        ASSERT_EQ(image.size(), m.layout.imageSize()) << id;
        EXPECT_EQ(image[at(m.layout.start)], 0x79) << id;
        EXPECT_EQ(image[at(m.layout.end)], 0x79) << id;
        EXPECT_EQ(image[at(m.layout.cfgver)], m.layout.index) << id;
        EXPECT_EQ(image[at(*m.layout.model)], m.device.deviceId & 0xFF) << id;
    }
}

}  // namespace
}  // namespace vek::testing
