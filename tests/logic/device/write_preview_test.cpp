// The write preview: exactly the settings an edit changes, in the
// installer's words, and "nothing changes" for an unchanged write; never a
// password or another identity value.

#include "../../core/test_support.h"

#include "device/write_preview.h"
#include "flavor/custom_defaults.h"
#include "i18n/locale_settings.h"
#include "log/debug_console.h"

#include <gtest/gtest.h>

#include <functional>

#undef slots

namespace vek {

void PrintTo(const SettingChange& c, std::ostream* os)
{
    *os << "{" << c.section << " | " << c.setting << " | " << c.before << " -> " << c.after << "}";
}

namespace {

constexpr int kModel = 101;  // VX-11 USB, layout "versione5", plan 0 Europe (CCIR)

struct PreviewRig {
    LogCapture quiet;
    std::shared_ptr<const Channel_Plans> plans =
        std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(testing::sourceAssets()));
    CFG_versions layouts = CFG_versions::getFromJsonAsset(testing::sourceAssets());
    std::shared_ptr<VekDeviceDsp> model =
        VekDevice::getFromJsonAsset(testing::sourceAssets(), VekDevice::descriptionPath(kModel), VekUsbDefaults());
    const cfg_version& layout = layouts.getVersionFromName(model->cfgversion);

    ByteImage encode(VekDeviceDsp device) const
    {
        return device.fromDeviceToBuffer(layout, plans->getPlan(device.extras.plans.value));
    }
    // The model's defaults as the device holds them, against the same
    // settings with `edit` applied.
    WritePreview preview(const std::function<void(VekDeviceDsp&)>& edit) const
    {
        VekDeviceDsp edited = detachedCopy(*model);
        edit(edited);
        return previewWrite(encode(*model), encode(edited), *model, layout, plans);
    }
};

using Rows = std::vector<SettingChange>;

TEST(WritePreview, ListsExactlyTheSettingsAnEditChanges)
{
    struct Case {
        const char* what;
        std::function<void(VekDeviceDsp&)> edit;
        Rows rows;
    };
    const Case cases[] = {
        {"an input's attenuation",
         [](VekDeviceDsp& d) { d.inputs[1].att.value = 6; },
         {{"Input UHF1", "ATTEN", "-0dB", "-6dB"}}},
        {"an input's remote supply",
         [](VekDeviceDsp& d) { d.inputs[0].dc.value = true; },
         {{"Input VHF/UHF", "DC", "OFF", "ON"}}},
        {"the output's slope",
         [](VekDeviceDsp& d) { d.outputs[0].slope.value = 3; },
         {{"Output OUT", "SLOPE", "-0dB", "-3dB"}}},
        {"two extras",
         [](VekDeviceDsp& d) {
             d.extras.fastagc.value = true;
             d.extras.remoteDC.value = 1;
         },
         {{"Extras", "REMOTE SUPPLY", "12V", "24V"}, {"Extras", "FAST AGC", "OFF", "ON"}}},
        {"a filter's output channel",
         [](VekDeviceDsp& d) { d.slotBank()[0].outIndex = 5; },
         {{"Filter 1", "CH", "E08 -> E08", "E08 -> E10"}}},
        {"a filter moved to another input",
         [](VekDeviceDsp& d) { d.slotBank()[2].inNum = 3; },
         {{"Filter 3", "Input", "UHF2", "UHF3"}}},
        {"a filter switched off",
         [](VekDeviceDsp& d) { d.slotBank()[3].enable = false; },
         {{"Filter 4", "Enable", "ON", "OFF"},
          {"Filter 4", "Input", "UHF3", "--"},
          {"Filter 4", "CH", "E44 -> E44", "--"},
          {"Filter 4", "BW", "STANDARD/AUTO", "--"},
          {"Filter 4", "FREQ ADJ", "0KHz", "--"},
          {"Filter 4", "LEV ADJ", "0dB", "--"}}},
        // One LTE filter for the whole device, chosen in the extras: one row.
        {"the device's LTE filter",
         [](VekDeviceDsp& d) {
             for (Input& input : d.inputs)
                 input.lte.value = 2;
         },
         {{"Extras", "LTE", "OFF", "5G"}}},
        {"edits in every section, in list order",
         [](VekDeviceDsp& d) {
             d.extras.monitor.value = true;
             d.outputs[0].attvhf.value = 2;
             d.slotBank()[1].outIndex = 24;
             d.inputs[2].dc.value = true;
         },
         {{"Input UHF2", "DC", "OFF", "ON"},
          {"Filter 2", "CH", "E35<->E36 --> E35<->E36", "E35<->E36 --> E36<->E37"},
          {"Output OUT", "VHF ATT", "-0dB", "-2dB"},
          {"Extras", "MONITOR", "OFF", "ON"}}},
    };
    const PreviewRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WritePreview preview = rig.preview(c.edit);
        ASSERT_TRUE(preview.listed()) << preview.unavailable;
        EXPECT_EQ(preview.changes, c.rows);
        EXPECT_FALSE(preview.nothingChanges());
    }
}

// Filters that would conflict once written are named with their reasons
// before WRITE, by the rules that turn the tiles red.
TEST(WritePreview, NamesTheFiltersThatWouldConflict)
{
    const PreviewRig rig;
    ASSERT_TRUE(rig.model->slotBank()[0].enable);
    ASSERT_TRUE(rig.model->slotBank()[1].enable);
    const WritePreview clean = rig.preview([](VekDeviceDsp& d) { d.outputs[0].slope.value = 3; });
    EXPECT_TRUE(clean.conflicts.empty());
    const WritePreview preview =
        rig.preview([](VekDeviceDsp& d) { d.slotBank()[1].outIndex = d.slotBank()[0].outIndex; });
    ASSERT_TRUE(preview.listed()) << preview.unavailable;
    ASSERT_EQ(preview.conflicts.size(), 2u);
    EXPECT_EQ(preview.conflicts[0].number, 1);
    EXPECT_EQ(preview.conflicts[1].number, 2);
    ASSERT_EQ(preview.conflicts[0].reasons.size(), 1u);
    EXPECT_EQ(preview.conflicts[0].reasons[0].kind, SlotConflictKind::SameOutputChannel);
    EXPECT_EQ(preview.conflicts[0].reasons[0].others, std::vector<int>{1});
    EXPECT_EQ(preview.inputNames.size(), rig.model->inputs.size());
}

TEST(WritePreview, AnUnchangedWriteChangesNothing)
{
    const PreviewRig rig;
    const WritePreview preview = rig.preview([](VekDeviceDsp&) {});
    EXPECT_TRUE(preview.nothingChanges());
    EXPECT_TRUE(preview.changes.empty());
    EXPECT_EQ(preview.otherBytes, 0);
}

TEST(WritePreview, PasswordsAndIdentityAreNeverListedButTheirBytesAreCounted)
{
    const PreviewRig rig;
    VekDeviceDsp before = detachedCopy(*rig.model);
    VekDeviceDsp after = detachedCopy(*rig.model);
    after.info.psw_usr = 731;
    after.info.psw_gbl = 902;
    after.info.serial = 4242;
    const Plan& plan = rig.plans->getPlan(0);
    EXPECT_TRUE(settingChanges(before, plan, after, plan).empty());

    // Two images that differ only in their passwords: no row shows them, and
    // the preview does not claim that nothing changes.
    VekDeviceDsp protectedUnit = detachedCopy(*rig.model);
    protectedUnit.info.psw_usr = 731;
    const WritePreview preview =
        previewWrite(rig.encode(*rig.model), rig.encode(protectedUnit), *rig.model, rig.layout, rig.plans);
    EXPECT_TRUE(preview.changes.empty());
    EXPECT_GT(preview.otherBytes, 0);
    EXPECT_FALSE(preview.nothingChanges());
}

TEST(WritePreview, AnImageThatCannotBeReadSaysSoInsteadOfAList)
{
    const PreviewRig rig;
    const ByteImage held = rig.encode(*rig.model);
    const WritePreview shorter =
        previewWrite(held, ByteImage(held.begin(), held.begin() + 100), *rig.model, rig.layout, rig.plans);
    EXPECT_FALSE(shorter.listed());
    EXPECT_FALSE(shorter.nothingChanges());

    ByteImage changed = held;
    changed[200] ^= 0xFF;
    const WritePreview noPlans = previewWrite(held, changed, *rig.model, rig.layout, nullptr);
    EXPECT_FALSE(noPlans.listed());
}

TEST(WritePreview, SpeaksTheLanguageInForce)
{
    const PreviewRig rig;
    LocaleSettings::setLocale(AppLocale::it);
    const WritePreview preview = rig.preview([](VekDeviceDsp& d) { d.outputs[0].slope.value = 3; });
    LocaleSettings::setLocale(AppLocale::en);
    ASSERT_EQ(preview.changes.size(), 1u);
    EXPECT_EQ(preview.changes.front().section, "Uscita OUT");
}

TEST(DetachedCopy, SharesNoShiftFlagsWithItsSource)
{
    const PreviewRig rig;
    VekDeviceDsp copy = detachedCopy(*rig.model);
    ASSERT_TRUE(copy.slotBank()[0].flags);
    copy.slotBank()[0].flags->levshift.value += 1;
    EXPECT_NE(copy.slotBank()[0].flags->levshift.value, rig.model->slotBank()[0].flags->levshift.value);
}

}  // namespace
}  // namespace vek
