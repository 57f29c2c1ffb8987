/*
 * Tests how a device picks channels for new filters, flags clashes between them and looks up its
 * inputs. getNextCH proposes a channel from the enabled slots, the input type, the LTE option and
 * the device type; assignFreeSlot writes that proposal into the first disabled slot.
 * checkSlotsOverlap then recomputes the overlap flags from output channels, the DAB filter and the
 * DAB switch, and getSlotsOfInput returns slots with those flags refreshed. The plan belongs to
 * the device, and several tests replace or remove it to show which rules depend on it.
 */
#include "core/models/vek_device_dsp.h"

#include "dsp_test_builders.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

using namespace vek;
using namespace vek::testing;

namespace {

// Positions in the input list that makeDevice builds. They equal the inNum values the slots use,
// so a bank entry with inNum 1 belongs to the UHF input.
constexpr int kVhfIn = 0, kUhfIn = 1, kDabIn = 2, kFmIn = 3;

// A flag that was never set counts as false, so a slot that was not checked looks the same as one
// without a clash.
std::vector<bool> overlapFlags(const VekDeviceDsp& d)
{
    std::vector<bool> flags;
    for (const Slot& s : d.slots)
        flags.push_back(s.overlap.value_or(false));
    return flags;
}

// The list holds this single plan, so a test can change one value of the plan without touching the
// fixture.
std::shared_ptr<const Channel_Plans> plansWith(const Plan& p)
{
    auto plans = std::make_shared<Channel_Plans>();
    plans->plans.push_back(p);
    return plans;
}

}  // namespace

// ---- getNextCH ----

TEST(NextChannel, EmptyBankGivesTheFloorOfTheInputBand)
{
    // With no enabled filter there is nothing to count from, so the start of the band is returned
    // as it is, without adding one.
    VekDeviceDsp d = makeDevice(emptyBank(4));
    EXPECT_EQ(d.getNextCH(d.inputs[kVhfIn], d.type), 0);
    EXPECT_EQ(d.getNextCH(d.inputs[kDabIn], d.type), 0);  // VHFUHF starts in VHF
    EXPECT_EQ(d.getNextCH(d.inputs[kUhfIn], d.type), kUhfLower);
    EXPECT_EQ(d.getNextCH(d.inputs[kFmIn], d.type), kUhfLower);
}

// The UHF floor is 9 but the limit is 5, and the limit wins. The device type matters: with LTE
// option 1 a DSPNFC device takes its limit from index4G, the value changed here.
TEST(NextChannel, FloorIsCappedByTheLteLimit)
{
    Plan p = testPlan();
    p.lte.index4G = 5;  // a limit below the first UHF channel
    VekDeviceDsp d = makeDevice(emptyBank(2), VekDeviceType::DSPNFC);
    d.setChannelPlans(plansWith(p));
    EXPECT_EQ(d.getNextCH(makeInput(1, "UHF", InputType::UHF, 1), d.type), 5);
}

// Options 1 and 2 swap their meaning between device types: 1 is the 5G limit on DSPUSB but the 4G
// limit on DSPNFC, DSPKOVR and MSPNFC. The other values tried (0, 3, -1 and 255) leave the full
// UHF range. A VHF input stops at 7 whatever its option.
TEST(NextChannel, MaximumFollowsLteOptionAndDeviceType)
{
    struct Case {
        VekDeviceType device;
        InputType input;
        int lte;
        int expected;
    };
    const Case cases[] = {
        {VekDeviceType::DSPUSB, InputType::UHF, 1, kIndex5G},
        {VekDeviceType::DSPNFC, InputType::UHF, 1, kIndex4G},
        {VekDeviceType::DSPKOVR, InputType::UHF, 1, kIndex4G},
        {VekDeviceType::MSPNFC, InputType::VHFUHF, 1, kIndex4G},
        {VekDeviceType::DSPUSB, InputType::UHF, 2, kIndex4G},
        {VekDeviceType::DSPNFC, InputType::UHF, 2, kIndex5G},
        {VekDeviceType::DSPUSB, InputType::UHF, 0, kUhfUpper},
        {VekDeviceType::Filter, InputType::UHF, 3, kUhfUpper},
        {VekDeviceType::DSPUSB, InputType::UHF, -1, kUhfUpper},
        {VekDeviceType::DSPNFC, InputType::BAND, 255, kUhfUpper},
        {VekDeviceType::DSPUSB, InputType::VHF, 1, 7},
        {VekDeviceType::DSPNFC, InputType::VHF, 2, 7},
    };
    for (const auto& c : cases) {
        // A filter on the last UHF channel pushes every new one past any limit.
        VekDeviceDsp d =
            makeDevice({makeSlot(0, true, 1, kUhfUpper, kUhfUpper), makeSlot(1, false, 0, 0, 0)}, c.device);
        // The enabled filter on 57 makes the proposal 58, so what comes back is the limit itself.
        EXPECT_EQ(d.getNextCH(makeInput(1, "IN", c.input, c.lte), c.device), c.expected)
            << toString(c.device) << " " << toString(c.input) << " lte=" << c.lte;
    }
}

// The enabled outputs are 20, 12 and 3, so the answer is 20 + 1 = 21. The highest one counts, not
// the last in the bank, and the disabled slot on 40 is ignored.
TEST(NextChannel, OneAfterTheHighestEnabledOutputInBankOrder)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 1, 20, 20), makeSlot(1, true, 1, 12, 12),
                                 makeSlot(2, false, 1, 40, 40), makeSlot(3, true, 0, 3, 3)});
    EXPECT_EQ(d.getNextCH(d.inputs[kUhfIn], d.type), 21);
}

// From channel 7 the next one would be 8, the DAB entry. Inputs that reach UHF step over it to 9.
// A VHF input is held at its limit of 7, so it gets the channel already in use.
TEST(NextChannel, DabChannelIsSkippedOnlyByUhfCapableInputs)
{
    struct Case {
        int input;
        int expected;
    };
    // The highest filter sits on the last VHF channel, just below DAB.
    const Case cases[] = {{kDabIn, kDab + 1}, {kUhfIn, kDab + 1}, {kVhfIn, kDab - 1}};
    for (const auto& c : cases) {
        VekDeviceDsp d = makeDevice({makeSlot(0, true, 0, kDab - 1, kDab - 1), makeSlot(1, false, 0, 0, 0)});
        EXPECT_EQ(d.getNextCH(d.inputs[c.input], d.type), c.expected) << "input " << c.input;
    }
}

// Adding one to INT_MAX would overflow, so an output index from a damaged device has to be bounded
// before or during the step. Values that are too high end at 57 and negative ones at the UHF floor
// of 9.
TEST(NextChannel, OutputIndexesOutsideTheTableStayWithinTheLimits)
{
    struct Case {
        int outIndex;
        int expected;
    };
    const Case cases[] = {{1000, kUhfUpper}, {INT_MAX, kUhfUpper}, {-5, kUhfLower}, {INT_MIN, kUhfLower}};
    for (const auto& c : cases) {
        VekDeviceDsp d = makeDevice({makeSlot(0, true, 1, 0, c.outIndex)});
        EXPECT_EQ(d.getNextCH(d.inputs[kUhfIn], d.type), c.expected) << "outIndex " << c.outIndex;
    }
}

// An exception is required here rather than a default channel, and its text must name the absent
// plans, which is why it is caught by hand.
TEST(NextChannel, WithoutChannelPlansIsAnError)
{
    VekDeviceDsp d = makeDevice(emptyBank(2));
    d.setChannelPlans(nullptr);
    try {
        d.getNextCH(d.inputs[kUhfIn], d.type);
        FAIL() << "no error without channel plans";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no channel plans"), std::string::npos) << e.what();
    }
}

// ---- assignFreeSlot ----

TEST(AssignFreeSlot, TakesTheFirstDisabledSlotAndKeepsItsWidthAndFlags)
{
    // A distinct object whose pointer is compared later: the slot must keep this very Flags
    // object, not get a new one.
    auto flags = std::make_shared<Flags>();
    std::vector<Slot> bank{makeSlot(0, true, 1, 10, 10), makeSlot(1, false, 0, 3, 4, 2), makeSlot(2, false, 0, 0, 0)};
    bank[1].flags = flags;
    VekDeviceDsp d = makeDevice(bank);

    d.assignFreeSlot(d.inputs[kUhfIn], d.type);

    // Slot 0 outputs on 10, so both indexes become 11 in place of 3 and 4. The width position 2
    // and the flags belong to the slot and survive. Slot 2 is free as well but must stay disabled,
    // since one call fills one slot.
    const Slot& s = d.slots[1];
    EXPECT_TRUE(s.enable);
    EXPECT_EQ(s.inNum, kUhfIn);
    EXPECT_EQ(s.inIndex, 11);
    EXPECT_EQ(s.outIndex, 11);
    EXPECT_EQ(s.bandIndex, 2);
    EXPECT_EQ(s.flags, flags);
    EXPECT_FALSE(d.slots[2].enable);
}

// Without a disabled slot the call returns quietly, with no exception and no enabled filter
// overwritten. A caller has to look at the bank to learn that nothing was added.
TEST(AssignFreeSlot, FullBankChangesNothing)
{
    const std::vector<Slot> bank{makeSlot(0, true, 1, 10, 10), makeSlot(1, true, 0, 2, 2, 1)};
    VekDeviceDsp d = makeDevice(bank);
    d.assignFreeSlot(d.inputs[kVhfIn], d.type);
    // An assertion, because the loop below indexes d.slots with the positions of the original
    // bank.
    ASSERT_EQ(d.slots.size(), bank.size());
    for (std::size_t i = 0; i < bank.size(); ++i) {
        EXPECT_EQ(d.slots[i].enable, bank[i].enable);
        EXPECT_EQ(d.slots[i].inNum, bank[i].inNum);
        EXPECT_EQ(d.slots[i].inIndex, bank[i].inIndex);
        EXPECT_EQ(d.slots[i].outIndex, bank[i].outIndex);
        EXPECT_EQ(d.slots[i].bandIndex, bank[i].bandIndex);
    }
}

// The slot is enabled only once a channel is known, so a failed search cannot leave an active
// filter on an old channel. The input number is written earlier and does change, from 0 to 1.
TEST(AssignFreeSlot, WithoutPlansFailsAndLeavesTheSlotDisabled)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, false, 0, 4, 5)});
    d.setChannelPlans(nullptr);
    EXPECT_THROW(d.assignFreeSlot(d.inputs[kUhfIn], d.type), std::runtime_error);
    const Slot& s = d.slots[0];
    EXPECT_FALSE(s.enable);
    EXPECT_EQ(s.inNum, kUhfIn);  // set before the search failed
    EXPECT_EQ(s.inIndex, 4);
    EXPECT_EQ(s.outIndex, 5);
}

// The VHF limit puts the new filter on channel 7, where slot 0 already is. Assignment accepts the
// double use, and it becomes visible once checkSlotsOverlap flags both slots.
TEST(AssignFreeSlot, VhfFilterAfterTheLastVhfChannelIsFlaggedAsConflict)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 0, kDab - 1, kDab - 1), makeSlot(1, false, 0, 0, 0)});
    d.assignFreeSlot(d.inputs[kVhfIn], d.type);
    d.checkSlotsOverlap();
    EXPECT_EQ(d.slots[1].outIndex, kDab - 1);
    EXPECT_EQ(overlapFlags(d), (std::vector<bool>{true, true}));
}

// ---- checkSlotsOverlap ----

TEST(SlotsOverlap, FlagsFollowOutputChannelsDabFilterAndDabSwitch)
{
    struct Case {
        const char* what;
        std::vector<Slot> bank;
        std::optional<bool> dabSwitch;  // of the "DAB/VHF" input; nullopt: no switch record
        std::vector<bool> expected;
    };
    // Three rules are told apart here. Equal output channels clash whatever the input or width. An
    // enabled DAB filter clashes with each enabled VHF filter, in both directions. A switch that
    // is on flags every enabled output up to and including 8, so a DAB filter that is fine alone
    // is flagged as well.
    const std::vector<Case> cases = {
        {"same output channel, different widths and inputs",
         {makeSlot(0, true, 0, 3, 3, 0), makeSlot(1, true, 1, 20, 3, 2), makeSlot(2, true, 1, 20, 20)},
         false,
         {true, true, false}},
        {"a disabled slot on the same channel does not count",
         {makeSlot(0, true, 1, 20, 20), makeSlot(1, false, 1, 20, 20)},
         false,
         {false, false}},
        {"DAB filter against every enabled VHF filter",
         {makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 0, 2, 2), makeSlot(2, true, 0, 5, 5),
          makeSlot(3, true, 1, 20, 20), makeSlot(4, false, 0, 1, 1)},
         false,
         {true, true, true, false, false}},
        {"DAB filter alone is no conflict",
         {makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 1, 20, 20)},
         false,
         {false, false}},
        {"DAB switch on: everything at or below DAB, even without a DAB filter",
         {makeSlot(0, true, 0, 2, 2), makeSlot(1, true, 0, kDab, kDab), makeSlot(2, true, 1, 20, 20),
          makeSlot(3, false, 0, 1, 1)},
         true,
         {true, true, false, false}},
        {"DAB switch on: a lone DAB filter is flagged too",
         {makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 1, 20, 20)},
         true,
         {true, false}},
        {"DAB switch off: VHF filters are fine",
         {makeSlot(0, true, 0, 2, 2), makeSlot(1, true, 1, 20, 20)},
         false,
         {false, false}},
        {"DAB input without a switch record",
         {makeSlot(0, true, 0, 2, 2), makeSlot(1, true, 1, 20, 20)},
         std::nullopt,
         {false, false}},
    };
    for (const auto& c : cases) {
        VekDeviceDsp d = makeDevice(c.bank);
        // Clears what makeDevice may have set, so that a nullopt row really runs without a switch
        // record.
        d.inputs[kDabIn].switchdab.reset();
        if (c.dabSwitch)
            d.inputs[kDabIn].switchdab = SwitchDab{true, *c.dabSwitch};
        // Starting from true makes the false entries meaningful: the check has to clear old flags,
        // not just add new ones.
        for (Slot& s : d.slots)
            s.overlap = true;  // stale flags from an earlier check
        d.checkSlotsOverlap();
        EXPECT_EQ(overlapFlags(d), c.expected) << c.what;
    }
}

// Deciding what is DAB or VHF needs the plan, so the DAB filter, the VHF filter and the switch
// have no effect without one. Slots 2 and 3 both output on 20 and are still flagged.
TEST(SlotsOverlap, WithoutPlansOnlySameChannelConflictsAreFlagged)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 0, 2, 2),
                                 makeSlot(2, true, 1, 20, 20), makeSlot(3, true, 1, 21, 20)});
    d.inputs[kDabIn].switchdab = SwitchDab{true, true};
    d.setChannelPlans(nullptr);
    EXPECT_NO_THROW(d.checkSlotsOverlap());
    EXPECT_EQ(overlapFlags(d), (std::vector<bool>{false, false, true, true}));
}

// The switch counts only on the DAB input. Here a plain VHF input has one that is on, and the
// filter on channel 2 stays unflagged.
TEST(SlotsOverlap, WithoutDabInputTheSwitchPassDoesNothing)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 0, 2, 2)});
    d.inputs = {makeInput(0, "VHF", InputType::VHF, 0, true)};  // a switch, but not on a DAB input
    d.checkSlotsOverlap();
    EXPECT_EQ(overlapFlags(d), (std::vector<bool>{false}));
}

// ---- filters of an input, inputs of a filter ----

TEST(SlotsOfInput, EnabledSlotsOfTheInputInBankOrderPointingIntoTheBank)
{
    // Slot 2 is left out as disabled. Slot 4 names input 42, which does not exist, and must simply
    // not be listed. Slots 0 and 3 share output 30, so both carry a flag.
    VekDeviceDsp d =
        makeDevice({makeSlot(0, true, 1, 30, 30), makeSlot(1, true, 0, 2, 2), makeSlot(2, false, 1, 31, 31),
                    makeSlot(3, true, 1, 20, 30), makeSlot(4, true, 42, 5, 5)});
    const auto list = d.getSlotsOfInput(d.inputs[kUhfIn]);
    ASSERT_EQ(list.size(), 2u);
    // The list holds addresses inside d.slots, not copies, so changes made through it reach the
    // device. Resizing d.slots can leave such pointers dangling.
    EXPECT_EQ(list[0], &d.slots[0]);
    EXPECT_EQ(list[1], &d.slots[3]);
    EXPECT_EQ(list[0]->overlap, std::optional<bool>(true));  // the overlap check ran
}

// The DAB filter and the VHF filter on channel 2 clash in both runs. Without DAB support only the
// listing drops the DAB filter, so the VHF slot can still be flagged because of a filter the list
// does not show.
TEST(SlotsOfInput, DabFilterIsListedOnlyOnModelsWithDabSupport)
{
    for (bool supportDAB : {true, false}) {
        VekDeviceDsp d = makeDevice({makeSlot(0, true, kDabIn, kDab, kDab), makeSlot(1, true, kDabIn, 2, 2)});
        d.supportDAB = supportDAB;
        const auto list = d.getSlotsOfInput(d.inputs[kDabIn]);
        EXPECT_EQ(list.size(), supportDAB ? 2u : 1u);
        EXPECT_EQ(list.back(), &d.slots[1]);
        EXPECT_EQ(d.slots[0].overlap, std::optional<bool>(true)) << "hidden, but still checked";
    }
}

TEST(AvailableInputs, EverySupportedInputExceptBand)
{
    VekDeviceDsp d = makeDevice({});
    // Added before the list is fetched, since growing d.inputs can move its elements and the
    // result points into it. The last argument marks the input as unsupported, which keeps it out;
    // the fourth input of the fixture is left out by its type.
    d.inputs.push_back(makeInput(4, "SAT", InputType::SAT, 0, std::nullopt, false));
    const auto list = d.getAvailableInputs();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], &d.inputs[0]);
    EXPECT_EQ(list[1], &d.inputs[1]);
    EXPECT_EQ(list[2], &d.inputs[2]);
}

// The index lookup accepts part of a name, respects case and answers 255 when nothing matches. The
// id lookup needs the full name and answers 0 instead, so "DAB" finds position 2 in one and
// nothing in the other.
TEST(InputLookup, ByNamePartAndByExactName)
{
    VekDeviceDsp d = makeDevice({});
    EXPECT_EQ(d.getInputIndexFromName("DAB"), kDabIn);  // "DAB/VHF"
    EXPECT_EQ(d.getInputIndexFromName("FM"), kFmIn);
    EXPECT_EQ(d.getInputIndexFromName("AUX"), 255);
    EXPECT_EQ(d.getInputIndexFromName("dab"), 255);

    d.inputs[1].id = 7;  // the id is the input's own, not its position
    EXPECT_EQ(d.getInputIdFromName("UHF 1"), 7);
    EXPECT_EQ(d.getInputIdFromName("DAB"), 0);
}

// The first "MAN" counts when there are several. Without one the result is the length of the list,
// 2 for {"AUTO", "NARROW"}, so it must be compared with the size before it is used as an index.
// For an empty list that length is 0, the same number as a match in first place.
TEST(BandwidthShape, PositionOfManOrOnePastTheList)
{
    struct Case {
        std::vector<std::string> shapes;
        int expected;
    };
    const Case cases[] = {{{"AUTO", "MAN"}, 1}, {{"MAN", "AUTO", "MAN"}, 0}, {{"AUTO", "NARROW"}, 2}, {{}, 0}};
    for (const auto& c : cases) {
        VekDeviceDsp d = makeDevice({});
        d.extras.fir.availables = c.shapes;
        EXPECT_EQ(d.getBwManIndex(), c.expected);
    }
}
