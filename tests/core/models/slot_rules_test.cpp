#include "core/models/dsp_sub_models/dsp_slot.h"

#include "core/models/dsp_sub_models/dsp_input.h"
#include "dsp_test_builders.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

using namespace vek;
using namespace vek::testing;

TEST(SlotFrequency, ChannelIndexToMHzPerInputType)
{
    const Plan plan = testPlan();
    struct Case {
        InputType type;
        int index;
        double mhz;
    };
    const Case cases[] = {
        {InputType::VHF, 0, 177.5},    {InputType::VHF, 7, 226.5},        // E05, E12
        {InputType::VHFUHF, 9, 474.0}, {InputType::VHFUHF, 57, 858.0},    // UHF 21, 69
        {InputType::VHF, kDab, 13.0},  {InputType::SAT, kDab, 13.0},      // DAB: the band width
        {InputType::UHF, 0, 474.0},    {InputType::UHF, 48, 858.0},       // UHF counts from uhf.lower
        {InputType::BAND, 10, 482.0},  {InputType::UNDEFINED, 1, 184.5},  // no offset
        {InputType::VHF, -1, 0},       {InputType::VHFUHF, 58, 0},        // outside the table
        {InputType::UHF, 49, 0},       {InputType::UHF, INT_MAX, 0},     {InputType::VHF, INT_MIN, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Slot::getFrequencyMHz(plan, c.type, c.index), c.mhz)
            << "type " << toString(c.type) << " index " << c.index;
}

TEST(SlotFrequency, DabEntryOfAPlanWithoutBandEdgesIsZero)
{
    Plan plan = testPlan();
    plan.dab.values = {216.0};
    EXPECT_EQ(Slot::getFrequencyMHz(plan, InputType::VHF, kDab), 0);
}

TEST(SlotFrequency, FrequencyAndWidthReadFromADeviceGiveTheChannelIndex)
{
    const Plan plan = testPlan();
    const auto table = testTable(plan);
    const std::vector<int> bands{1, 2, 3};
    struct Case {
        double kHz;
        double widthKHz;
        int index;
        const char* what;
    };
    const Case cases[] = {
        {0, 13000, kDab, "the DAB width marks the DAB filter whatever the frequency"},
        {184500, 7000, 1, "1-channel VHF filter on E06"},
        {474000, 8000, 9, "1-channel UHF filter on channel 21"},
        {188000, 14000, 1, "2-channel VHF filter centred between E06 and E07"},
        {478000, 16000, 9, "2-channel UHF filter centred between 21 and 22"},
        {490000, 16000, 11, "2-channel UHF filter centred between 23 and 24"},
        {184500, 21000, 1, "a channel centre is that channel whatever the width"},
        {482000, 24000, 10, "a channel centre is that channel whatever the width (UHF)"},
        {233500, 21000, 7, "3-channel VHF centre one step above E12"},
        {866000, 24000, 57, "3-channel UHF centre one step above channel 69"},
        {478000, 8000, 0, "half a step off with a 1-channel width"},
        {478000, 9000, 0, "width of no filter"},
        {486000, 32000, 0, "4 channels: wider than the widths the model offers"},
        {100000, 8000, 0, "below every channel"},
    };
    for (const auto& c : cases) {
        Slot in = makeSlot(0, true, 0, 33, 44);
        in.setFreqInputIndex(plan, table, c.kHz, c.widthKHz, bands);
        EXPECT_EQ(in.inIndex, c.index) << c.what;
        EXPECT_EQ(in.outIndex, 44) << c.what;

        Slot out = makeSlot(0, true, 0, 33, 44);
        out.setFreqOutputIndex(plan, table, c.kHz, c.widthKHz, bands);
        EXPECT_EQ(out.outIndex, c.index) << c.what;
        EXPECT_EQ(out.inIndex, 33) << c.what;
    }
}

TEST(SlotFrequency, DabWidthIsNotRecognisedWithoutBandEdges)
{
    Plan plan = testPlan();
    plan.dab.values.clear();
    Slot s = makeSlot(0, true, 0, 5, 5);
    s.setFreqInputIndex(plan, testTable(testPlan()), 0, 0, {1, 2, 3});
    EXPECT_EQ(s.inIndex, 0);
}

TEST(SlotChannelRange, LowestAndHighestSelectableChannelPerInputType)
{
    const Plan plan = testPlan();
    struct Case {
        InputType type;
        bool dabSwitchOn;
        double lowest;
        double highest;
    };
    const Case cases[] = {
        {InputType::VHF, false, 0, 8},
        {InputType::VHF, true, 0, 8},
        {InputType::UHF, false, kUhfLower, kUhfUpper},
        {InputType::UHF, true, kUhfLower, kUhfUpper},
        {InputType::VHFUHF, false, 0, kUhfUpper},
        {InputType::VHFUHF, true, kUhfLower, kUhfUpper},
        {InputType::BAND, false, 0, 0},
        {InputType::SAT, true, 0, 0},
        {InputType::UNDEFINED, false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Slot::getMinChannels(plan, c.type, c.dabSwitchOn), c.lowest) << toString(c.type);
        EXPECT_EQ(Slot::getMaxChannels(plan, c.type), c.highest) << toString(c.type);
    }
}

TEST(SlotShiftText, SignedStepsFromZeroAfterClamping)
{
    struct Case {
        int min, max, zero, value, step;
        const char* unit;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, 3, 5, 2, "dB", "+4dB"},
        {0, 6, 3, 1, 2, "dB", "-4dB"},
        {0, 6, 3, 3, 2, "dB", "0dB"},
        {0, 6, 3, 9, 2, "dB", "+6dB"},
        {0, 6, 3, -7, 2, "dB", "-6dB"},
        {0, 15, 8, 15, 125, "KHz", "+875KHz"},
        {0, 15, 8, 0, 125, "KHz", "-1000KHz"},
        {5, 2, 3, 0, 1, "dB", "-1dB"},  // min above max: max wins
        {INT_MIN, INT_MAX, 0, INT_MIN, 125, "KHz", "-268435456000KHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slot::getShiftValue(c.min, c.max, c.zero, c.value, c.step, c.unit), c.text)
            << c.min << ".." << c.max << " zero " << c.zero << " value " << c.value;
}

TEST(SlotShiftText, BandwidthPositionsNameTheFilterShape)
{
    const char* names[] = {"NARROW", "NN", "STANDARD/AUTO", "NN", "WIDE"};
    for (int v = 0; v <= 4; ++v)
        EXPECT_EQ(Slot::getShiftValueString(0, 4, v), names[v]);
    EXPECT_EQ(Slot::getShiftValueString(1, 4, 0), "NN");             // below min: the entry at min
    EXPECT_EQ(Slot::getShiftValueString(0, 2, 4), "STANDARD/AUTO");  // above max: the entry at max
}

TEST(SlotShiftText, PositionOutsideTheListIsARangeError)
{
    struct Case {
        int min, max, value;
    };
    const Case cases[] = {{0, 6, 5}, {0, 6, 9}, {5, 8, 0}, {-3, -1, -2}};
    for (const auto& c : cases) {
        try {
            Slot::getShiftValueString(c.min, c.max, c.value);
            ADD_FAILURE() << "no error for " << c.min << ".." << c.max << " value " << c.value;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("0..4"), std::string::npos) << e.what();
        }
    }
}
