#include "logic/settings/input_setup.h"

#include "core/json/json_helper.h"
#include "core/log_lines.h"
#include "editor_test_device.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using testing::kDab;
using testing::kUhf;
using testing::kVhf;
using testing::kVhfUhf;

struct BankView {
    bool enable;
    int inIndex;
    int outIndex;
    bool operator==(const BankView&) const = default;
};

std::vector<BankView> bank(const VekDeviceDsp& device)
{
    std::vector<BankView> out;
    for (const Slot& s : device.slots)
        out.push_back({s.enable, s.inIndex, s.outIndex});
    return out;
}

// Confirms the DAB input's editor with the switch set to `on`.
void confirmDab(VekDeviceDsp& device, bool on)
{
    Input& dabInput = device.inputs[kDab];
    Input result = Input::from(dabInput);
    result.switchdab->value = on;
    applyInputSetup(dabInput, result, dabSwitchBefore(dabInput), device, *device.currentPlan());
}

TEST(InputSetup, CopiesTheEditedValuesAndLeavesTheBankAloneWithoutADabSwitch)
{
    auto device = testing::makeDevice();
    const auto before = bank(*device);
    Input& input = device->inputs[kUhf];
    Input result = Input::from(input);
    result.att.value = 17;
    result.dc.value = true;
    result.lte.value = 2;
    result.thres.value = 63;
    result.name = "renamed";  // not an editable field: stays

    applyInputSetup(input, result, dabSwitchBefore(input), *device, *device->currentPlan());

    EXPECT_EQ(input.att.value, 17);
    EXPECT_TRUE(input.dc.value);
    EXPECT_EQ(input.lte.value, 2);
    EXPECT_EQ(input.thres.value, 63);
    EXPECT_EQ(input.name, "UHF1");
    EXPECT_FALSE(input.switchdab.has_value()) << "the copy's placeholder switch must not reach the input";
    EXPECT_EQ(bank(*device), before);
}

TEST(InputSetup, SwitchingDabOnClearsEveryVhfFilterAndPlacesTheReservedSlots)
{
    auto device = testing::makeDevice();
    device->slots[2] = testing::makeSlot(2, true, kVhfUhf, 7);  // VHF channel of another input
    device->slots[3] = testing::makeSlot(3, false, kVhf, 2);    // already off: stays off

    confirmDab(*device, true);

    EXPECT_TRUE(device->inputs[kDab].switchdab->value);
    const std::vector<BankView> expected{
        {true, 20, 20},                               // UHF filter untouched
        {false, 3, 3},                                // VHF filters switched off, channels kept
        {false, 7, 7},  {false, 2, 2}, {true, 8, 8},  // DAB-reserved slots on the DAB channel
        {true, 8, 8},
    };
    EXPECT_EQ(bank(*device), expected);
}

TEST(InputSetup, ConfirmingWithDabStillOnPlacesTheDabFiltersAgain)
{
    auto device = testing::makeDevice();
    confirmDab(*device, true);
    // Edits made meanwhile: a new VHF filter, a DAB slot moved away.
    device->slots[2] = testing::makeSlot(2, true, kVhf, 5);
    device->slots[4].inIndex = device->slots[4].outIndex = 30;

    confirmDab(*device, true);

    EXPECT_FALSE(device->slots[2].enable);
    EXPECT_EQ((BankView{device->slots[4].enable, device->slots[4].inIndex, device->slots[4].outIndex}),
              (BankView{true, 8, 8}));
}

TEST(InputSetup, WithoutTheNewLibraryOnlyTheSwitchIsStored)
{
    auto device = testing::makeDevice();
    device->newLib.support = false;
    const auto before = bank(*device);

    confirmDab(*device, true);

    EXPECT_TRUE(device->inputs[kDab].switchdab->value);
    EXPECT_EQ(bank(*device), before);
}

TEST(InputSetup, SwitchingDabOffReleasesTheReservedSlotsWhateverTheLibrary)
{
    for (const bool newLibrary : {true, false}) {
        SCOPED_TRACE(newLibrary ? "new library" : "old library");
        auto device = testing::makeDevice();
        device->inputs[kDab].switchdab->value = true;
        device->slots[4] = testing::makeSlot(4, true, kDab, 8);
        device->slots[5] = testing::makeSlot(5, true, kDab, 8);
        device->newLib.support = newLibrary;

        confirmDab(*device, false);

        EXPECT_FALSE(device->inputs[kDab].switchdab->value);
        EXPECT_FALSE(device->slots[4].enable);
        EXPECT_FALSE(device->slots[5].enable);
        EXPECT_TRUE(device->slots[0].enable);
        EXPECT_TRUE(device->slots[1].enable) << "switching off brings no VHF filter back, and clears none";
    }
}

TEST(InputSetup, LeavingDabOffTouchesNoReservedSlot)
{
    auto device = testing::makeDevice();
    device->slots[4] = testing::makeSlot(4, true, kUhf, 40);  // a reserved slot used as an ordinary filter
    const auto before = bank(*device);

    confirmDab(*device, false);

    EXPECT_EQ(bank(*device), before);
}

TEST(InputSetup, ReservedSlotListsNamingNoSlotAreHarmless)
{
    auto device = testing::makeDevice();
    device->newLib.slotdab = {255, 99, -1, 5};

    confirmDab(*device, true);
    EXPECT_TRUE(device->slots[5].enable);
    EXPECT_FALSE(device->slots[4].enable);

    confirmDab(*device, false);
    EXPECT_FALSE(device->slots[5].enable);
}

TEST(InputSetup, AddFilterTakesTheFirstFreeFilterAndFlagsConflicts)
{
    auto device = testing::makeDevice();
    device->inputs[kVhf].lte.value = 0;

    EXPECT_EQ(addFilterTo(device->inputs[kVhf], *device), 2);

    // After filter 0 on channel 20 the VHF band is full: the new filter takes
    // the last VHF channel.
    EXPECT_EQ((BankView{device->slots[2].enable, device->slots[2].inIndex, device->slots[2].outIndex}),
              (BankView{true, 7, 7}));
    EXPECT_EQ(device->slots[2].inNum, kVhf);
    EXPECT_EQ(device->slots[2].overlap, false);
    EXPECT_EQ(addFilterTo(device->inputs[kVhf], *device), 3);
    EXPECT_EQ(device->slots[3].overlap, true) << "same output channel as filter 2";
}

TEST(InputSetup, AddFilterWithEveryFilterInUseChangesNothing)
{
    auto device = testing::makeDevice();
    for (Slot& slot : device->slots)
        slot.enable = true;
    EXPECT_FALSE(hasFreeSlot(*device));
    const Json before = device->toJson();

    EXPECT_EQ(addFilterTo(device->inputs[kUhf], *device), std::nullopt);

    EXPECT_EQ(device->toJson(), before);
}

TEST(InputSetup, AddFilterWithoutChannelPlansLeavesTheFreeFilterAsItWas)
{
    auto device = testing::makeDevice();
    device->setChannelPlans(nullptr);
    const Json before = device->toJson();

    EXPECT_EQ(addFilterTo(device->inputs[kUhf], *device), std::nullopt);

    EXPECT_EQ(device->toJson(), before);
}

// Confirms the UHF input's editor unchanged.
void confirmUhfUnchanged()
{
    auto device = testing::makeDevice();
    Input& input = device->inputs[kUhf];
    applyInputSetup(input, Input::from(input), dabSwitchBefore(input), *device, *device->currentPlan());
}

TEST(InputSetupLogLines, AConfirmationAndAFilterThatCannotBeAddedAreTold)
{
    using testing::expectLogLines;
    expectLogLines({
        {"an input without a DAB switch confirmed", confirmUhfUnchanged, "[InputDspWidget] SwitchDAB not present"},
        {"a filter added without channel plans",
         [] {
             auto device = testing::makeDevice();
             device->setChannelPlans(nullptr);
             addFilterTo(device->inputs[kUhf], *device);
         },
         "[InputDspWidget] No filter added: getNextCH: no channel plans attached to test amplifier, cannot place a "
         "filter on input 1"},
        {"a filter added with every filter in use",
         [] {
             auto device = testing::makeDevice();
             for (Slot& slot : device->slots)
                 slot.enable = true;
             addFilterTo(device->inputs[kUhf], *device);
         },
         "[InputDspWidget] Every filter is in use: no filter added to input 1"},
    });
}

}  // namespace
}  // namespace vek
