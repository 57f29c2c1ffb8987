// What confirming an input, filter, output or extras editor does to the
// description, on the settings list's test amplifier.

#include "logic/settings/extras_setup.h"
#include "logic/settings/input_setup.h"
#include "logic/settings/output_setup.h"
#include "logic/settings/slot_setup.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

std::vector<bool> enabled(const VekDeviceDsp& d)
{
    std::vector<bool> out;
    for (const auto& s : d.slotBank())
        out.push_back(s.enable);
    return out;
}

TEST(SettingsInputEdit, CopiesTheEditedValuesOnly)
{
    auto device = settingsTestDevice();
    Input& input = device->inputs[0];
    Input edited = Input::from(input);
    edited.att.value = 7;
    edited.dc.value = true;
    edited.lte.value = 2;
    edited.thres.value = 61;
    edited.name = "renamed";  // not a value the editor changes
    applyInputSetup(input, edited, std::nullopt, *device, settingsTestPlan());
    EXPECT_EQ(input.att.value, 7);
    EXPECT_TRUE(input.dc.value);
    EXPECT_EQ(input.lte.value, 2);
    EXPECT_EQ(input.thres.value, 61);
    EXPECT_EQ(input.name, "VHF");
    EXPECT_EQ(enabled(*device), (std::vector<bool>{true, false, true, true}));
}

TEST(SettingsInputEdit, DabSwitchMovesTheReservedFilters)
{
    auto device = settingsTestDevice(true);
    Input& input = device->inputs[0];
    input.switchdab = SwitchDab{true, false};
    Input edited = Input::from(input);
    edited.switchdab->value = true;
    applyInputSetup(input, edited, false, *device, settingsTestPlan());
    // The VHF filter (channel 2, below DAB) is switched off; 2 and 3 sit on DAB.
    EXPECT_EQ(enabled(*device), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(device->slotBank()[3].inIndex, kDab);
    EXPECT_EQ(device->slotBank()[3].outIndex, kDab);
    EXPECT_TRUE(input.switchdab->value);

    // Switching it off releases the reserved filters, whatever the library says.
    device->newLib.support = false;
    edited.switchdab->value = false;
    applyInputSetup(input, edited, true, *device, settingsTestPlan());
    EXPECT_EQ(enabled(*device), (std::vector<bool>{false, false, false, false}));
}

TEST(SettingsSlotEdit, CopiesChannelsAndRecomputesConflicts)
{
    auto device = settingsTestDevice();
    device->setChannelPlans(settingsTestPlans());
    Slot edited = Slot::from(device->slotBank()[1]);
    edited.enable = true;
    edited.inNum = 1;
    edited.inIndex = edited.outIndex = 20;  // the output channel of filter 3
    applySlotSetup(device->slotBank()[1], edited, *device);
    EXPECT_TRUE(device->slotBank()[1].enable);
    EXPECT_EQ(device->slotBank()[1].inNum, 1);
    EXPECT_TRUE(device->slotBank()[1].overlap.value_or(false));
    EXPECT_TRUE(device->slotBank()[3].overlap.value_or(false));
}

TEST(SettingsOutputEdit, CopiesTheThreeValues)
{
    Output output;
    output.att.value = 1;
    Output edited = Output::from(output);
    edited.att.value = 4;
    edited.slope.value = 5;
    edited.attvhf.value = 6;
    edited.name = "other";
    applyOutputSetup(output, edited);
    EXPECT_EQ(output.att.value, 4);
    EXPECT_EQ(output.slope.value, 5);
    EXPECT_EQ(output.attvhf.value, 6);
    EXPECT_EQ(output.name, "");
}

TEST(SettingsExtrasEdit, SpreadsSingleSettingsAndPlacesDabFilters)
{
    auto device = settingsTestDevice(true);
    device->setChannelPlans(settingsTestPlans());
    // The DAB filters go to the first input that receives VHF: here the second.
    device->inputs[0].type = InputType::UHF;
    device->inputs[1].type = InputType::VHFUHF;
    Extras& extras = device->extras;
    extras.lte = ExtrasLte{true, true, true, {"OFF", "4G"}, 0};
    extras.threshold = ExtrasThreshold{true, true, true, 40, 70, 55, 1};
    ExtrasResult result{Extras::from(extras), 1, 62, true};
    result.extras.fastagc.value = true;
    applyExtrasSetup(extras, result, false, *device);
    EXPECT_TRUE(extras.fastagc.value);
    EXPECT_EQ(extras.threshold.value, 62);
    for (const Input& in : device->inputs) {
        EXPECT_EQ(in.lte.value, 1) << in.name;
        EXPECT_EQ(in.thres.value, 62) << in.name;
    }
    for (int id : {2, 3}) {
        const Slot& s = device->slotBank()[static_cast<std::size_t>(id)];
        EXPECT_TRUE(s.enable);
        EXPECT_EQ(s.inNum, 1);
        EXPECT_EQ(s.inIndex, kDab);
        EXPECT_EQ(s.outIndex, kDab);
    }

    // Off after on releases them; off after off changes no filter.
    result.dabOn = false;
    applyExtrasSetup(extras, result, true, *device);
    EXPECT_EQ(enabled(*device), (std::vector<bool>{true, false, false, false}));
    device->slotBank()[2].enable = true;
    applyExtrasSetup(extras, result, false, *device);
    EXPECT_TRUE(device->slotBank()[2].enable);
}

}  // namespace
}  // namespace vek::ui
