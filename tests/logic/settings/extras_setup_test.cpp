// Confirming the extras editor: the values copied into the extras, the
// single LTE and threshold spread to every input, the DAB filters placed or
// released, and the filter-shape bandwidth reset.

#include "logic/settings/extras_setup.h"
#include "core/log_lines.h"
#include "settings/extras_test_device.h"

#include <gtest/gtest.h>

#undef slots

namespace vek {
namespace {

namespace fixture = testing::extras_device;

// Confirms editor results on a fixture amplifier and checks what applyExtrasSetup writes to the
// extras, the inputs and the filter bank. Most tests start from unchangedResult, alter the fields
// of interest, apply them and compare the device with a snapshot or with literal values. The bool
// passed to applyExtrasSetup tells whether DAB was on before, while the result carries whether it
// is wanted now; releasing filters depends on both. SlotView reduces a filter to its placement, so
// that whole banks can be compared. The bandwidth reset is tested apart, since it works on the
// flags that SlotView leaves out.
struct SlotView {
    bool enable;
    int inNum;
    int inIndex;
    int outIndex;
    int bandIndex;
    // Compares member by member, which lets EXPECT_EQ take whole vectors of views; a field added
    // above joins the comparison by itself.
    bool operator==(const SlotView&) const = default;
};

SlotView view(const Slot& s)
{
    return {s.enable, s.inNum, s.inIndex, s.outIndex, s.bandIndex};
}

// The views hold plain values, so a bank taken before a call stays as it was when the device's
// filters change.
std::vector<SlotView> bank(const VekDeviceDsp& device)
{
    std::vector<SlotView> views;
    for (const Slot& s : device.slots)
        views.push_back(view(s));
    return views;
}

// Applying this with DAB off should alter nothing, so a difference comes from the fields a test
// sets afterwards. The LTE value is read from the UHF input, where the fixture's extras take it
// from.
ExtrasResult unchangedResult(const VekDeviceDsp& device, bool dabOn = false)
{
    return ExtrasResult{Extras::from(device.extras), device.inputs[fixture::kUhf].lte.value,
                        device.extras.threshold.value, dabOn};
}

TEST(ExtrasSetup, CopiesTheEditedValuesAndNothingElse)
{
    auto device = fixture::make();
    ExtrasResult result = unchangedResult(*device);
    result.extras.fastagc.value = true;
    result.extras.monitor.value = true;
    result.extras.remoteDC.value = 1;
    result.extras.fir.value = 0;
    result.extras.plans.value = 1;
    // Fields the editor never changes must not travel back either.
    result.extras.autotuning.value = 99;
    // Together with the 99 above, these show that values are copied one by one: assigning the
    // whole extras would bring in the min of 0 and the one-entry plan list, where the device must
    // keep 40 and its two plans.
    result.extras.threshold.min = 0;
    result.extras.plans.availables = {"other"};
    result.thresholdValue = 62;
    result.lteValue = 2;

    applyExtrasSetup(device->extras, result, false, *device);

    const Extras& x = device->extras;
    EXPECT_TRUE(x.fastagc.value);
    EXPECT_TRUE(x.monitor.value);
    EXPECT_EQ(x.remoteDC.value, 1);
    EXPECT_EQ(x.fir.value, 0);
    EXPECT_EQ(x.plans.value, 1);
    EXPECT_EQ(x.threshold.value, 62);
    EXPECT_EQ(x.autotuning.value, 7);
    EXPECT_EQ(x.threshold.min, 40);
    EXPECT_EQ(x.plans.availables.size(), 2u);
    EXPECT_EQ(device->inputs[fixture::kUhf].lte.value, 2);
}

TEST(ExtrasSetup, SpreadsASingleLteAndThresholdOnlyWhenTheDeviceSetsThemOnce)
{
    struct Case {
        bool lteSupport, lteSingle, thresSupport, thresSingle;
        std::vector<int> lte;  // per input, after confirmation with LTE 2 and threshold 66
        std::vector<int> thres;
    };
    // Spreading needs both support and singleSet. The inputs start with LTE 1, 0, 2 and thresholds
    // 50, 60, 45. Without spreading, LTE 2 still goes to the source input, the first, giving 2, 0,
    // 2; the middle input is the one that tells the two outcomes apart, as the last has 2 already.
    // An unspread threshold reaches no input at all.
    const Case cases[] = {
        {true, true, true, true, {2, 2, 2}, {66, 66, 66}},
        {true, false, true, true, {2, 0, 2}, {66, 66, 66}},
        {false, true, true, false, {2, 0, 2}, {50, 60, 45}},
        {true, true, false, true, {2, 2, 2}, {50, 60, 45}},
    };
    for (const Case& c : cases) {
        auto device = fixture::make();
        device->extras.lte.support = c.lteSupport;
        device->extras.lte.singleSet = c.lteSingle;
        device->extras.threshold.support = c.thresSupport;
        device->extras.threshold.singleSet = c.thresSingle;
        ExtrasResult result = unchangedResult(*device);
        result.lteValue = 2;
        result.thresholdValue = 66;

        applyExtrasSetup(device->extras, result, false, *device);

        std::vector<int> lte, thres;
        for (const Input& in : device->inputs) {
            lte.push_back(in.lte.value);
            thres.push_back(in.thres.value);
        }
        EXPECT_EQ(lte, c.lte) << c.lteSupport << c.lteSingle;
        EXPECT_EQ(thres, c.thres) << c.thresSupport << c.thresSingle;
    }
}

TEST(ExtrasSetup, DabOnPlacesEveryReservedSlotSingleChannelOnTheFirstVhfInput)
{
    auto device = fixture::make();
    const std::vector<SlotView> before = bank(*device);

    applyExtrasSetup(device->extras, unchangedResult(*device, true), false, *device);

    // Input and output index are both the DAB channel, so the filter doesn't move it, and band
    // index 0 makes it a single-channel filter.
    const SlotView placed{true, fixture::kVhf, fixture::kDabIndex, fixture::kDabIndex, 0};
    EXPECT_EQ(view(device->slots[3]), placed);
    EXPECT_EQ(view(device->slots[4]), placed);
    for (int i : {0, 1, 2})
        EXPECT_EQ(view(device->slots[i]), before[i]) << "slot " << i << " is not reserved for DAB";
}

TEST(ExtrasSetup, DabFiltersFallBackToInputZeroWithoutAVhfInput)
{
    auto device = fixture::make();
    // Takes away the fixture's VHF input by changing its type, so the search for one finds nothing
    // and input 0 is used.
    device->inputs[fixture::kVhf].type = InputType::UHF;

    applyExtrasSetup(device->extras, unchangedResult(*device, true), false, *device);

    EXPECT_EQ(device->slots[3].inNum, 0);
    EXPECT_EQ(device->slots[4].inNum, 0);
}

TEST(ExtrasSetup, DabOffReleasesTheReservedSlotsOnlyWhenItWasOn)
{
    // The reserved slots serve as ordinary filters while DAB is off.
    auto device = fixture::make();
    device->slots[3].enable = true;
    device->slots[4].enable = true;
    const std::vector<SlotView> before = bank(*device);

    applyExtrasSetup(device->extras, unchangedResult(*device, false), false, *device);
    EXPECT_EQ(bank(*device), before) << "DAB off and already off: no filter changes";

    // Same device and same result; the changed bool alone makes this a switch from on to off.
    // Release clears just the enable flag, and the expected bank keeps input, channel and band of
    // both filters.
    applyExtrasSetup(device->extras, unchangedResult(*device, false), true, *device);
    std::vector<SlotView> expected = before;
    expected[3].enable = false;
    expected[4].enable = false;
    EXPECT_EQ(bank(*device), expected);
}

TEST(ExtrasSetup, BadDabPlacesAndMissingPlansLeaveTheBankAsItWas)
{
    auto device = fixture::make();
    // The bank has five filters, so 17 must be skipped without indexing it and without giving up
    // on the 3 before it.
    device->newLib.slotdab = {3, 17};
    applyExtrasSetup(device->extras, unchangedResult(*device, true), false, *device);
    EXPECT_TRUE(device->slots[3].enable) << "the valid place is still used";

    auto bare = fixture::make();
    // The DAB channel is looked up in the plans, so without them there is no index to place the
    // filters on, and the bank stays whole even though DAB is asked for.
    bare->setChannelPlans(nullptr);
    const std::vector<SlotView> before = bank(*bare);
    applyExtrasSetup(bare->extras, unchangedResult(*bare, true), false, *bare);
    EXPECT_EQ(bank(*bare), before);
}

TEST(ExtrasSetup, AnUnknownLteSourceLeavesEveryInputsLteAlone)
{
    auto device = fixture::make();
    device->extras.lte.takefrom = 9;
    ExtrasResult result = unchangedResult(*device);
    result.extras.lte.takefrom = 9;
    // With no input at position 9 there is no value to show or write back, hence the empty
    // optional. The inputs must keep 1, 0 and 2.
    result.lteValue.reset();

    applyExtrasSetup(device->extras, result, false, *device);

    EXPECT_EQ(device->inputs[0].lte.value, 1);
    EXPECT_EQ(device->inputs[1].lte.value, 0);
    EXPECT_EQ(device->inputs[2].lte.value, 2);
}

TEST(ExtrasSetup, TheAutoQuestionIsAskedOnlyForAutoOnUsbDevices)
{
    struct Case {
        VekDeviceType type;
        int position;
        bool asks;
    };
    // Position 0 is AUTO in the fixture and 1 is MAN. The positions 2 and -1 must give a plain no
    // as well, so a caller needn't check the range first.
    const Case cases[] = {
        {VekDeviceType::DSPUSB, 0, true},   {VekDeviceType::DSPUSB, 1, false}, {VekDeviceType::DSPNFC, 0, false},
        {VekDeviceType::DSPKOVR, 0, false}, {VekDeviceType::DSPUSB, 2, false}, {VekDeviceType::DSPUSB, -1, false},
    };
    for (const Case& c : cases) {
        auto device = fixture::make();
        device->type = c.type;
        EXPECT_EQ(filterShapeAsksBandwidthReset(*device, c.position), c.asks)
            << jsonName(c.type) << " position " << c.position;
    }
}

TEST(ExtrasSetup, BandwidthResetPutsEveryBandwidthShiftAtItsZeroAndNothingElse)
{
    auto device = fixture::make();
    device->slots[2].flags.reset();
    // Taken before the reset to show that the flags are shared, not duplicated: the last check
    // sees 2 through this copy. An editor holding one therefore sees the reset too.
    Slot copy = Slot::from(device->slots[1]);  // an editor's copy shares the flags

    // Four of the five filters, as the one stripped of its flags above is passed over and not
    // counted.
    EXPECT_EQ(resetBandwidthShifts(*device), 4);

    for (const Slot& s : device->slots) {
        if (!s.flags)
            continue;
        EXPECT_EQ(s.flags->bwshift.value, 2) << "slot " << s.id;
        EXPECT_EQ(s.flags->fshift.value, 11);
        EXPECT_EQ(s.flags->levshift.value, 3);
    }
    EXPECT_EQ(copy.flags->bwshift.value, 2);
}

TEST(ExtrasSetupLogLines, WhatCannotBeDoneIsToldAndABandwidthResetAnnounced)
{
    using testing::expectLogLines;
    // Each action builds its own device, so no case depends on the changes or the order of
    // another.
    expectLogLines({
        {"a DAB place outside the bank",
         [] {
             auto device = fixture::make();
             device->newLib.slotdab = {3, 17};
             applyExtrasSetup(device->extras, unchangedResult(*device, true), false, *device);
         },
         "[ExtrasDspWidget] DAB slot 17 is not in the bank of 5"},
        {"DAB on without channel plans",
         [] {
             auto device = fixture::make();
             device->setChannelPlans(nullptr);
             applyExtrasSetup(device->extras, unchangedResult(*device, true), false, *device);
         },
         "[ExtrasDspWidget] DAB filters not placed: no channel plans attached"},
        {"an LTE source that names no input",
         [] {
             auto device = fixture::make();
             device->extras.lte.takefrom = 9;
             // Unlike the test above, this result still carries an LTE value, so there is
             // something to set and no input to take it, which is what the line reports.
             ExtrasResult result = unchangedResult(*device);
             result.extras.lte.takefrom = 9;
             applyExtrasSetup(device->extras, result, false, *device);
         },
         "[ExtrasDspWidget] LTE filter not set: no input at position 9"},
        {"every bandwidth shift reset",
         [] {
             auto device = fixture::make();
             resetBandwidthShifts(*device);
         },
         "[ExtrasDetailScreen] Reset all BW flags!"},
    });
}

}  // namespace
}  // namespace vek
