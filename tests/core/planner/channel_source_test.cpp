// Expected indices are worked out by hand from assets/configs/channel_plans.json:
//   Europe (CCIR), id 0: E05..E12 = 0..7 (177.5 MHz, step 7), DAB 8 (215.5..230),
//                        E21..E69 = 9..57 (474 MHz, step 8)
//   UK, id 1:            as CCIR, UHF prefix C, DAB band 210.5..230
//   OIRT, id 2:          R06..R12 = 0..6 (178 MHz, step 8), DAB 7, R21..R69 = 8..56

#include "core/planner/channel_source.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vek;
using Kind = SourceProblem::Kind;

namespace {

// The plans are loaded on the first call and kept in a static, so the returned reference stays
// valid for the whole run and the case tables can hold pointers to it. An unknown id throws, as
// there is no plan to refer to.
const Plan& shippedPlan(int id)
{
    static const Channel_Plans plans = Channel_Plans::getFromJsonAsset(vek::testing::sourceAssets());
    for (const auto& p : plans.plans)
        if (p.id == id)
            return p;
    throw std::runtime_error("no shipped plan with id " + std::to_string(id));
}

const Plan& ccir()
{
    return shippedPlan(0);
}
const Plan& uk()
{
    return shippedPlan(1);
}
const Plan& oirt()
{
    return shippedPlan(2);
}

// The offset is the given centre minus the channel's own centre: 529.833 MHz against 530 MHz is
// -167 kHz.
struct Expected {
    int index;
    double offsetKHz;
};

// Writes out both lists, so that a failed comparison of one also shows where an entry went
// instead. The kind appears as its enum number.
std::string describe(const ChannelSource& s)
{
    std::string out = "channels:";
    for (const auto& c : s.channels)
        out += " [" + std::to_string(c.index) + " '" + c.label + "' " + std::to_string(c.offsetKHz) + "]";
    out += " problems:";
    for (const auto& p : s.problems)
        out +=
            " ['" + p.item + "' kind " + std::to_string(static_cast<int>(p.kind)) + " " + std::to_string(p.value) + "]";
    return out;
}

// Compares in order, so the sorting of the channels is tested as well. The ASSERT guards the
// indexing below but returns only from this helper: a calling test carries on after a wrong count
// and has to guard its own indexing.
void expectChannels(const ChannelSource& s, const std::vector<Expected>& expected, const std::string& what)
{
    ASSERT_EQ(s.channels.size(), expected.size()) << what << " -> " << describe(s);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.channels[i].index, expected[i].index) << what << " -> " << describe(s);
        // The margin of 1e-6 kHz absorbs rounding from the conversion between MHz and Hz.
        EXPECT_NEAR(s.channels[i].offsetKHz, expected[i].offsetKHz, 1e-6) << what << " -> " << describe(s);
    }
}

// Problems are compared in the order in which they were reported, with the item text exactly as it
// was given.
void expectProblems(const ChannelSource& s, const std::vector<SourceProblem>& expected, const std::string& what)
{
    ASSERT_EQ(s.problems.size(), expected.size()) << what << " -> " << describe(s);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.problems[i].item, expected[i].item) << what;
        EXPECT_EQ(s.problems[i].kind, expected[i].kind) << what << " -> " << describe(s);
        // A fixed margin is useless for very large values, where neighbouring doubles lie far
        // apart. The margin is therefore relative, about 1e288 for 1e300, and never less than
        // 1e-9, which is what applies to ordinary frequencies.
        const double tolerance = std::max(1e-9, std::fabs(expected[i].value) * 1e-12);
        EXPECT_NEAR(s.problems[i].value, expected[i].value, tolerance) << what << " -> " << describe(s);
    }
}

}  // namespace

TEST(ChannelSourceTransmissions, CentresMapToTheNearestChannelWithTheirOffset)
{
    struct Case {
        const Plan* plan;
        double mhz;
        int index;
        double offsetKHz;
    };
    // For 490 MHz in the UK plan, (490 - 474) / 8 = 2 steps above the first UHF channel at index 9
    // gives index 11. A centre may lie up to 500 kHz away on either side, with the limit included.
    const Case cases[] = {
        {&uk(), 490.0, 11, 0},       // C23
        {&uk(), 490.167, 11, 167},   // C23+
        {&uk(), 529.833, 16, -167},  // C28-
        {&uk(), 474.0, 9, 0},        // C21, first UHF channel
        {&uk(), 858.0, 57, 0},       // C69, last UHF channel
        {&uk(), 490.5, 11, 500},     // the tolerance itself is still the channel
        {&uk(), 489.5, 11, -500},    //
        {&uk(), 177.5, 0, 0},        // E05
        {&uk(), 226.5, 7, 0},        // E12
        {&ccir(), 706.0, 38, 0},     // E50
        {&oirt(), 474.0, 8, 0},      // R21 follows the DAB entry at 7
        {&oirt(), 186.0, 1, 0},      // R07
        {&oirt(), 177.5, 0, -500},   // a CCIR E05 centre is R06 at -500 kHz
        {&oirt(), 858.0, 56, 0},     // R69
    };
    for (const auto& c : cases) {
        const auto s = channelsFromTransmissions(*c.plan, {{"MUX", c.mhz * 1e6, 8e6}});
        const std::string what = c.plan->name + " " + std::to_string(c.mhz) + " MHz";
        expectChannels(s, {{c.index, c.offsetKHz}}, what);
        expectProblems(s, {}, what);
        // A failed count in expectChannels does not end this test, so the label may be read only
        // if there is a channel.
        if (!s.channels.empty()) {
            EXPECT_EQ(s.channels[0].label, "MUX") << what;
        }
    }
}

TEST(ChannelSourceTransmissions, CentresNearNoChannelAreReportedWithTheirFrequency)
{
    struct Case {
        const Plan* plan;
        double mhz;
        Kind kind;
    };
    // The DAB kind is given only if no channel lies within 500 kHz and the frequency is inside the
    // plan's DAB band. 223 MHz lies halfway between 219.5 and 226.5 and is reported as DAB, while
    // 226.5 itself, though inside the band, is channel E12. The same 211 MHz gives different kinds
    // because the plans' DAB bands start at different frequencies.
    const Case cases[] = {
        {&uk(), 300.0, Kind::NoChannelNear},    // between the bands
        {&uk(), 490.501, Kind::NoChannelNear},  // just past the tolerance
        {&uk(), 494.0, Kind::NoChannelNear},    // on a channel edge
        {&uk(), 470.0, Kind::NoChannelNear},    // below C21
        {&uk(), 866.0, Kind::NoChannelNear},    // above C69
        {&uk(), 170.0, Kind::NoChannelNear},    // below E05
        {&uk(), 0.0, Kind::NoChannelNear},      //
        {&uk(), -474.0, Kind::NoChannelNear},   //
        {&uk(), 1e300, Kind::NoChannelNear},    // far out: no overflow
        {&uk(), 223.0, Kind::DabEntry},         // DAB band, 3.5 MHz from E11 and E12
        {&uk(), 225.648, Kind::DabEntry},       // DAB block 12C, 852 kHz below E12
        {&uk(), 211.0, Kind::DabEntry},         // the UK DAB band starts at 210.5
        {&ccir(), 211.0, Kind::NoChannelNear},  // the CCIR one at 215.5
        {&oirt(), 222.0, Kind::DabEntry},       // between R11 and R12
    };
    for (const auto& c : cases) {
        const auto s = channelsFromTransmissions(*c.plan, {{"MUX", c.mhz * 1e6, 0}});
        const std::string what = c.plan->name + " " + std::to_string(c.mhz) + " MHz";
        expectChannels(s, {}, what);
        // The input is in Hz, but the problem carries the value in MHz.
        expectProblems(s, {{"MUX", c.kind, c.mhz}}, what);
    }
}

// Comparisons with NaN are false, so a test such as "further away than the tolerance" would let it
// through, and converting it to an integer index is undefined. Infinity has no usable index
// either.
TEST(ChannelSourceTransmissions, NotANumberFrequencyIsReportedNotMapped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto s = channelsFromTransmissions(uk(), {{"A", nan, 0}, {"B", inf, 0}});
    EXPECT_TRUE(s.channels.empty());
    // The values are left out of the checks and expectProblems is not used, because NaN never
    // compares as near to anything, itself included.
    ASSERT_EQ(s.problems.size(), 2u);
    EXPECT_EQ(s.problems[0].item, "A");
    EXPECT_EQ(s.problems[0].kind, Kind::NoChannelNear);
    EXPECT_EQ(s.problems[1].item, "B");
    EXPECT_EQ(s.problems[1].kind, Kind::NoChannelNear);
}

TEST(ChannelSourceTransmissions, BandwidthPlaysNoPartInTheMapping)
{
    // 8 MHz and 7 MHz multiplexes on the 7 MHz Band III raster, and a 7 MHz
    // one on the 8 MHz UHF raster.
    const auto s = channelsFromTransmissions(
        ccir(), {{"VHF 8", 191.5e6, 8e6}, {"VHF 7", 198.5e6, 7e6}, {"UHF 7", 482e6, 7e6}, {"?", 205.5e6, 0}});
    // 191.5 MHz is two 7 MHz steps above 177.5 and gives index 2, although its multiplex is 8 MHz
    // wide. 482 MHz is one 8 MHz step above 474 and gives index 10. The last entry shows that a
    // bandwidth of zero is accepted too.
    expectChannels(s, {{2, 0}, {3, 0}, {4, 0}, {10, 0}}, "bandwidths");
    EXPECT_TRUE(s.problems.empty());
}

TEST(ChannelSourceTransmissions, ResultIsSortedAndEachChannelKeptOnceWithItsFirstLabel)
{
    // A scan lists every service of a multiplex: same frequency, many names.
    const std::vector<Transmission> scan = {
        {"C55 COM7 HD", 746e6, 8e6}, {"BBC ONE", 490e6, 8e6},  {"300", 300e6, 8e6},
        {"BBC TWO", 490e6, 8e6},     {"C23+", 490.167e6, 8e6}, {"C28- ARQ B", 529.833e6, 8e6},
    };
    // Three entries lead to index 11: 490 MHz twice and 490.167 MHz once. The first one supplies
    // both the label and the offset, so the offset stays 0 and does not become 167. The first
    // entry of the scan has the highest index, 9 + (746 - 474) / 8 = 43, and comes out last.
    const auto s = channelsFromTransmissions(uk(), scan);
    expectChannels(s, {{11, 0}, {16, -167}, {43, 0}}, "scan");
    EXPECT_EQ(s.channels[0].label, "BBC ONE");
    EXPECT_EQ(s.channels[1].label, "C28- ARQ B");
    EXPECT_EQ(s.channels[2].label, "C55 COM7 HD");
    expectProblems(s, {{"300", Kind::NoChannelNear, 300.0}}, "scan");
}

TEST(ChannelSourceTransmissions, NeverMapsOntoTheDabEntry)
{
    // The DAB entry's table "frequency" is half the band width, not a centre:
    // UK (230 - 210.5) / 2 = 9.75 MHz, CCIR (230 - 215.5) / 2 = 7.25 MHz.
    for (const double mhz : {7.25, 9.75, 14.5, 19.5}) {
        // The values 14.5 and 19.5 are the full widths of the two DAB bands, tried in addition to
        // the halves.
        const auto s = channelsFromTransmissions(uk(), {{"X", mhz * 1e6, 0}});
        EXPECT_TRUE(s.channels.empty()) << mhz;
        EXPECT_EQ(s.problems.size(), 1u) << mhz;
    }
    // A whole Band III sweep in 100 kHz steps never yields index 8.
    std::vector<Transmission> sweep;
    // Each frequency is computed from the integer counter, so rounding errors do not add up over
    // the 601 steps from 170 to 230 MHz.
    for (int i = 0; i <= 600; ++i)
        sweep.push_back({"S", (170.0 + 0.1 * i) * 1e6, 0});
    // The loop's reference to the member keeps the whole temporary result alive until the loop
    // ends.
    for (const auto& c : channelsFromTransmissions(uk(), sweep).channels)
        EXPECT_NE(c.index, uk().dab.index);
}

TEST(ChannelSourceTransmissions, EmptyInputGivesNothing)
{
    const auto s = channelsFromTransmissions(uk(), {});
    EXPECT_TRUE(s.channels.empty());
    EXPECT_TRUE(s.problems.empty());
}

TEST(ChannelSourceTypedList, TokensMapToChannelsInThePlansNumbering)
{
    struct Case {
        const Plan* plan;
        const char* text;
        std::vector<Expected> channels;
    };
    // A channel number becomes an index by its distance from the start of its band: 23 is 9 + (23
    // - 21) = 11. A decimal point or a MHz suffix makes the token a frequency instead, which may
    // then have an offset. Spaces around a hyphen still belong to the range, and a range may be
    // typed in either direction. Numbers that fall between the bands inside a range are skipped
    // without a problem, so 10-22 gives five channels.
    const Case cases[] = {
        {&uk(), "21", {{9, 0}}},
        {&uk(), "C23", {{11, 0}}},
        {&uk(), "c23", {{11, 0}}},
        {&uk(), "CH23", {{11, 0}}},
        {&uk(), "E23", {{11, 0}}},  // a prefix never chooses the band
        {&uk(), "69", {{57, 0}}},
        {&uk(), "E5", {{0, 0}}},
        {&uk(), "5", {{0, 0}}},
        {&uk(), "E05", {{0, 0}}},
        {&uk(), "12", {{7, 0}}},
        {&ccir(), "E50", {{38, 0}}},
        {&oirt(), "R6", {{0, 0}}},
        {&oirt(), "12", {{6, 0}}},
        {&oirt(), "21", {{8, 0}}},
        {&uk(), "35-37", {{23, 0}, {24, 0}, {25, 0}}},
        {&uk(), "37-35", {{23, 0}, {24, 0}, {25, 0}}},
        {&uk(), "C35-C37", {{23, 0}, {24, 0}, {25, 0}}},
        {&uk(), "35 - 37", {{23, 0}, {24, 0}, {25, 0}}},
        {&uk(), "35 -37", {{23, 0}, {24, 0}, {25, 0}}},
        {&uk(), "23-23", {{11, 0}}},
        {&uk(), "10-22", {{5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 0}}},  // over the band gap
        {&uk(), "474.0", {{9, 0}}},
        {&uk(), "474.", {{9, 0}}},
        {&uk(), "482 MHz", {{10, 0}}},
        {&uk(), "482 mhz", {{10, 0}}},
        {&uk(), "706MHz", {{38, 0}}},
        {&uk(), "490.167", {{11, 167}}},
        {&uk(), "529.833MHz", {{16, -167}}},
        {&uk(), "177.5", {{0, 0}}},
        {&oirt(), "474 MHz", {{8, 0}}},
        {&uk(), "", {}},
        {&uk(), " ,; \t\n,", {}},
    };
    for (const auto& c : cases) {
        const auto s = channelsFromTypedList(*c.plan, c.text);
        const std::string what = c.plan->name + " '" + c.text + "'";
        expectChannels(s, c.channels, what);
        expectProblems(s, {}, what);
    }
}

// For a number outside the plan the problem's value is that number, for a frequency it is the MHz
// value, and for text that cannot be read it is 0.
TEST(ChannelSourceTypedList, TokensThatDoNotMapAreReportedWithTheTokenAsTyped)
{
    struct Case {
        const Plan* plan;
        const char* text;
        std::vector<SourceProblem> problems;
        std::vector<Expected> channels;
    };
    // For a range only its ends are reported, the lower one first even if typed last, and once if
    // both are equal. The part inside the plan is still used: 65-72 gives 65 to 69 and one problem
    // for 72. The twenty-digit number exceeds a 64-bit integer and must still be reported with its
    // size. In "482 MHz MHz" the first unit belongs to the number, and the second is left over as
    // a token of its own.
    const Case cases[] = {
        {&uk(), "C99", {{"C99", Kind::OutsidePlan, 99}}, {}},
        {&uk(), "474", {{"474", Kind::OutsidePlan, 474}}, {}},  // a plain integer is a channel number
        {&uk(), "13", {{"13", Kind::OutsidePlan, 13}}, {}},     // between the bands
        {&uk(), "4", {{"4", Kind::OutsidePlan, 4}}, {}},
        {&uk(), "70", {{"70", Kind::OutsidePlan, 70}}, {}},
        {&uk(), "0", {{"0", Kind::OutsidePlan, 0}}, {}},
        {&oirt(), "5", {{"5", Kind::OutsidePlan, 5}}, {}},  // OIRT Band III starts at R6
        {&uk(), "99999999999999999999", {{"99999999999999999999", Kind::OutsidePlan, 1e20}}, {}},
        {&uk(), "65-72", {{"65-72", Kind::OutsidePlan, 72}}, {{53, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0}}},
        {&uk(), "1-3", {{"1-3", Kind::OutsidePlan, 1}, {"1-3", Kind::OutsidePlan, 3}}, {}},
        {&uk(), "3-1", {{"3-1", Kind::OutsidePlan, 1}, {"3-1", Kind::OutsidePlan, 3}}, {}},
        {&uk(), "99-99", {{"99-99", Kind::OutsidePlan, 99}}, {}},
        {&uk(), "abc", {{"abc", Kind::NotANumber, 0}}, {}},
        {&uk(), "X23", {{"X23", Kind::NotANumber, 0}}, {}},
        {&uk(), "C", {{"C", Kind::NotANumber, 0}}, {}},
        {&uk(), "23C", {{"23C", Kind::NotANumber, 0}}, {}},
        {&uk(), "1e3", {{"1e3", Kind::NotANumber, 0}}, {}},
        {&uk(), "MHz", {{"MHz", Kind::NotANumber, 0}}, {}},
        {&uk(), "4.7.4", {{"4.7.4", Kind::NotANumber, 0}}, {}},
        {&uk(), ".", {{".", Kind::NotANumber, 0}}, {}},
        {&uk(), "-5", {{"-5", Kind::NotANumber, 0}}, {}},
        {&uk(), "35-", {{"35-", Kind::NotANumber, 0}}, {}},
        {&uk(), "35--37", {{"35--37", Kind::NotANumber, 0}}, {}},
        {&uk(), "35-37-39", {{"35-37-39", Kind::NotANumber, 0}}, {}},
        {&uk(), "474.0-490.0", {{"474.0-490.0", Kind::NotANumber, 0}}, {}},  // no frequency ranges
        {&uk(), "482 MHz MHz", {{"MHz", Kind::NotANumber, 0}}, {{10, 0}}},
        {&uk(), "300 MHz", {{"300 MHz", Kind::NoChannelNear, 300}}, {}},
        {&uk(), "490.6", {{"490.6", Kind::NoChannelNear, 490.6}}, {}},
        {&uk(), "223.0", {{"223.0", Kind::DabEntry, 223}}, {}},
        {&uk(), "DAB", {{"DAB", Kind::DabEntry, 0}}, {}},
        {&uk(), "dab", {{"dab", Kind::DabEntry, 0}}, {}},
        {&uk(), "23\xff", {{"23\xff", Kind::NotANumber, 0}}, {}},
    };
    for (const auto& c : cases) {
        const auto s = channelsFromTypedList(*c.plan, c.text);
        const std::string what = c.plan->name + " '" + c.text + "'";
        expectProblems(s, c.problems, what);
        expectChannels(s, c.channels, what);
    }
}

TEST(ChannelSourceTypedList, MixedListIsSortedWithEachChannelOnceUnderItsFirstLabel)
{
    // The empty item between the two commas is skipped silently, and the final 23 repeats C23
    // without replacing its label. Channels come out by index, the problems in the order typed.
    // Both channels of the range carry the text of the entire range as their label.
    const auto s = channelsFromTypedList(uk(), "C23, 22 21;35-36  482 MHz abc,,C99 23");
    expectChannels(s, {{9, 0}, {10, 0}, {11, 0}, {23, 0}, {24, 0}}, "mixed");
    EXPECT_EQ(s.channels[0].label, "21");
    EXPECT_EQ(s.channels[1].label, "22");  // "482 MHz" is C22 again
    EXPECT_EQ(s.channels[2].label, "C23");
    EXPECT_EQ(s.channels[3].label, "35-36");
    EXPECT_EQ(s.channels[4].label, "35-36");
    expectProblems(s, {{"abc", Kind::NotANumber, 0}, {"C99", Kind::OutsidePlan, 99}}, "mixed");
}

TEST(ChannelSourceTypedList, UhfNumbersComeFirstWhereTheBandsShareNumbers)
{
    // A plan of our own whose runs overlap: VHF 1..11 at 0..10, DAB at 11,
    // UHF 10..18 at 12..20.
    Plan p;
    // The fields give the first number, the first centre in MHz, the step, the first index, the
    // prefix and the last index. The highest number follows from the indices: 1 + (10 - 0) = 11
    // here, and 10 + (20 - 12) = 18 for UHF.
    p.vhf = BandPlan{1, 50.0, 7, 0, "V", 10};
    p.dab = dabPlan{11, {215.5, 230.0}};
    p.uhf = BandPlan{10, 474.0, 8, 12, "U", 20};
    struct Case {
        const char* text;
        std::vector<int> indices;
    };
    // A number is looked up in UHF first and in VHF only if UHF lacks it: 11 gives 12 + (11 - 10)
    // = 13, while 9 lies below the UHF run and gives 8. VHF 10 and 11 are therefore out of reach
    // by number, which is why indices 9 and 10 are absent from the result for 1-18.
    const Case cases[] = {
        {"11", {13}},           // UHF 11, not VHF 11 (index 10)
        {"V11", {13}},          // the prefix does not choose the band
        {"9", {8}},             // VHF only
        {"9-11", {8, 12, 13}},  // VHF 9, then UHF 10 and 11
        {"1-18", {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"U18", {20}},
    };
    for (const auto& c : cases) {
        const auto s = channelsFromTypedList(p, c.text);
        std::vector<int> got;
        for (const auto& ch : s.channels)
            got.push_back(ch.index);
        EXPECT_EQ(got, c.indices) << c.text << " -> " << describe(s);
        EXPECT_TRUE(s.problems.empty()) << c.text << " -> " << describe(s);
    }
}

TEST(ChannelSourceTypedList, LongGarbageNeverCrashes)
{
    std::string text;
    // Runs through every byte value, among them zero, control characters and values above 127.
    // Building a one-character string keeps the zero byte in the text, where appending a C string
    // would drop it.
    for (int i = 0; i < 2000; ++i)
        text += std::string(1, static_cast<char>(i % 256)) + "-";
    const auto s = channelsFromTypedList(uk(), text);
    EXPECT_FALSE(s.problems.empty());
    // The huge range covers every channel number, so each channel is expected once: 8 from 5 to 12
    // and 49 from 21 to 69. The DAB entry has no number and is not among them, and the broken
    // tokens that follow add no channels.
    const auto ranges = channelsFromTypedList(uk(), "1-1000000000 0-0 - -- --- ,-, MHz.MHz");
    EXPECT_EQ(ranges.channels.size(), 8u + 49u);
}
