#include "core/models/slot_conflicts.h"

#include "dsp_test_builders.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;

namespace {

constexpr int kDabIn = 2;

using K = SlotConflictKind;
using Reasons = std::vector<SlotConflict>;

SlotConflict same(std::vector<int> others)
{
    return {K::SameOutputChannel, std::move(others), -1};
}
SlotConflict vhfWithDab(std::vector<int> dabFilters)
{
    return {K::VhfFilterWithDab, std::move(dabFilters), -1};
}
SlotConflict dabWithVhf(std::vector<int> vhfFilters)
{
    return {K::DabFilterWithVhf, std::move(vhfFilters), -1};
}
SlotConflict dabSwitch()
{
    return {K::DabInputSwitchOn, {}, kDabIn};
}

std::string describe(const std::vector<Reasons>& all)
{
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        text += "slot " + std::to_string(i) + ":";
        for (const SlotConflict& c : all[i]) {
            text += " kind " + std::to_string(static_cast<int>(c.kind)) + " [";
            for (int o : c.others)
                text += std::to_string(o) + " ";
            text += "] input " + std::to_string(c.input);
        }
        text += "\n";
    }
    return text;
}

}  // namespace

// Each conflict names its reason and the filters it involves; the overlap
// flags the rules set are exactly the slots with a reason.
TEST(SlotConflicts, ReasonsNameTheRuleAndTheOtherFilters)
{
    struct Case {
        const char* what;
        std::vector<Slot> bank;
        bool dabSwitchOn;
        std::vector<Reasons> expected;
    };
    const std::vector<Case> cases = {
        {"three filters on one output channel, one elsewhere, a disabled one on it too",
         {makeSlot(0, true, 1, 20, 30), makeSlot(1, true, 1, 30, 30, 2), makeSlot(2, false, 1, 30, 30),
          makeSlot(3, true, 0, 3, 30), makeSlot(4, true, 1, 40, 40)},
         false,
         {{same({1, 3})}, {same({0, 3})}, {}, {same({0, 1})}, {}}},
        {"a DAB filter against the VHF filters, a UHF filter untouched",
         {makeSlot(0, true, 0, 2, 2), makeSlot(1, true, 2, kDab, kDab), makeSlot(2, true, 0, 5, 5),
          makeSlot(3, true, 1, 20, 20)},
         false,
         {{vhfWithDab({1})}, {dabWithVhf({0, 2})}, {vhfWithDab({1})}, {}}},
        {"two DAB filters: the same channel, and each against the VHF filter",
         {makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 2, kDab, kDab), makeSlot(2, true, 0, 1, 1)},
         false,
         {{same({1}), dabWithVhf({2})}, {same({0}), dabWithVhf({2})}, {vhfWithDab({0, 1})}}},
        {"DAB switch on: the DAB band and the VHF channels, reasons added to the others",
         {makeSlot(0, true, 0, 3, 3), makeSlot(1, true, 0, 3, 3), makeSlot(2, true, 1, 20, 20),
          makeSlot(3, false, 0, 4, 4)},
         true,
         {{same({1}), dabSwitch()}, {same({0}), dabSwitch()}, {}, {}}},
        {"a converting filter counts by its output channel only",
         {makeSlot(0, true, 1, 20, 3), makeSlot(1, true, 2, kDab, kDab), makeSlot(2, true, 1, 3, 20)},
         false,
         {{vhfWithDab({1})}, {dabWithVhf({0})}, {}}},
    };
    for (const Case& c : cases) {
        VekDeviceDsp d = makeDevice(c.bank);
        d.inputs[kDabIn].switchdab = SwitchDab{true, c.dabSwitchOn};
        const auto reasons = findSlotConflicts(d, d.currentPlan());
        EXPECT_EQ(reasons, c.expected) << c.what << "\n" << describe(reasons);

        d.checkSlotsOverlap();
        for (std::size_t i = 0; i < d.slots.size(); ++i)
            EXPECT_EQ(d.slots[i].overlap.value_or(false), !c.expected[i].empty()) << c.what << ", slot " << i;
    }
}

TEST(SlotConflicts, WithoutAPlanOnlyTheSameChannelCounts)
{
    VekDeviceDsp d = makeDevice({makeSlot(0, true, 2, kDab, kDab), makeSlot(1, true, 0, 2, 2),
                                 makeSlot(2, true, 1, 20, 20), makeSlot(3, true, 1, 21, 20)});
    d.inputs[kDabIn].switchdab = SwitchDab{true, true};
    const auto reasons = findSlotConflicts(d, nullptr);
    EXPECT_EQ(reasons, (std::vector<Reasons>{{}, {}, {same({3})}, {same({2})}}));
}

TEST(SlotConflicts, AnEmptyBankHasNoReasons)
{
    const VekDeviceDsp d = makeDevice({});
    EXPECT_TRUE(findSlotConflicts(d, d.currentPlan()).empty());
}
