// The write preview: exactly the settings an edit changes, each by its
// section, setting and values, and "nothing changes" for an unchanged write;
// never a password or another identity value. The words are the window's
// (tests/ui/screens/device_manager/write_preview_words_test.cpp).

#include "../../core/test_support.h"

#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/device/write_preview.h"

#include <gtest/gtest.h>

#include <functional>

#undef slots

namespace vek {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace, so both printers stand in vek, outside the unnamed one below. The switch prints just
// the field that kind selects. A kind with no case here would print nothing.
void PrintTo(const PreviewValue& v, std::ostream* os)
{
    switch (v.kind) {
        case PreviewValue::Kind::Text:
            *os << '"' << v.text << '"';
            break;
        case PreviewValue::Kind::Switch:
            *os << (v.on ? "switch on" : "switch off");
            break;
        case PreviewValue::Kind::Width:
            *os << "width " << v.width.value << " muxes " << v.width.muxes;
            break;
        case PreviewValue::Kind::Step:
            *os << "step " << v.step;
            break;
    }
}

// Section and setting appear as the numbers of their enumerators, so a failed comparison has to be
// read against the enum declarations. Both sides go through the PreviewValue printer above, giving
// for example "-0dB" -> "-6dB" with the quotes.
void PrintTo(const SettingChange& c, std::ostream* os)
{
    *os << "{section " << static_cast<int>(c.section) << " " << c.which << " | setting " << static_cast<int>(c.setting)
        << " | ";
    PrintTo(c.before, os);
    *os << " -> ";
    PrintTo(c.after, os);
    *os << "}";
}

namespace {

// The input names, channels and starting values in the expected rows belong to this model's
// description, so a different id needs different rows.
constexpr int kModel = 101;  // VX-11 USB, layout "versione5", plan 0 Europe (CCIR)

// Loads the real assets once and serves as the fixed starting point of a test: edits go to copies,
// while model keeps its defaults. Members are initialised in the order they are declared. The log
// capture therefore starts before the assets are read, and layout must stay below layouts and
// model because it is looked up with both.
struct PreviewRig {
    LogCapture quiet;
    std::shared_ptr<const Channel_Plans> plans =
        std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(testing::sourceAssets()));
    CFG_versions layouts = CFG_versions::getFromJsonAsset(testing::sourceAssets());
    std::shared_ptr<VekDeviceDsp> model =
        VekDevice::getFromJsonAsset(testing::sourceAssets(), VekDevice::descriptionPath(kModel), VekUsbDefaults());
    const cfg_version& layout = layouts.getVersionFromName(model->cfgversion);

    // The channel plan is picked by the device's own extras, so an edit that selects another plan
    // is also encoded with that plan.
    ByteImage encode(VekDeviceDsp device) const
    {
        return device.fromDeviceToBuffer(layout, plans->getPlan(device.extras.plans.value));
    }
    // The model's defaults as the device holds them, against the same
    // settings with `edit` applied.
    WritePreview preview(const std::function<void(VekDeviceDsp&)>& edit) const
    {
        // Each filter slot reaches its shift flags through a pointer. The detached copy has flags
        // of its own, so an edit to them cannot reach the model and disappear from the comparison.
        VekDeviceDsp edited = detachedCopy(*model);
        edit(edited);
        // Both sides are handed over as encoded images, so an edit shows up only if it changes
        // what the encoder writes.
        return previewWrite(encode(*model), encode(edited), *model, layout, plans);
    }
};

using Rows = std::vector<SettingChange>;
using Section = PreviewSection;
using Setting = PreviewSetting;

PreviewValue text(const char* value)
{
    return PreviewValue::of(value);
}
const PreviewValue kOn = PreviewValue::onOff(true);
const PreviewValue kOff = PreviewValue::onOff(false);

// Each case compares the complete row list, so an extra row, a missing one or a different order
// fails as surely as a wrong value.
TEST(WritePreview, ListsExactlyTheSettingsAnEditChanges)
{
    struct Case {
        const char* what;
        std::function<void(VekDeviceDsp&)> edit;
        Rows rows;
    };
    // Inputs and outputs are listed by their names in the model, filters by slot index plus one:
    // slotBank()[2] is filter "3". Switching a filter off gives six rows, the switch itself and
    // five settings that fall to "--", since a filter that is off has no values to show.
    const Case cases[] = {
        {"an input's attenuation",
         [](VekDeviceDsp& d) { d.inputs[1].att.value = 6; },
         {{Section::Input, "UHF1", Setting::Attenuation, text("-0dB"), text("-6dB")}}},
        {"an input's remote supply",
         [](VekDeviceDsp& d) { d.inputs[0].dc.value = true; },
         {{Section::Input, "VHF/UHF", Setting::Dc, kOff, kOn}}},
        {"the output's slope",
         [](VekDeviceDsp& d) { d.outputs[0].slope.value = 3; },
         {{Section::Output, "OUT", Setting::Slope, text("-0dB"), text("-3dB")}}},
        {"two extras",
         [](VekDeviceDsp& d) {
             // The fast AGC is edited first but expected second: rows follow the order of the
             // settings list, not the order of the edits.
             d.extras.fastagc.value = true;
             // This value is an index into the supply choices, not a voltage: 0 is listed as 12V
             // and 1 as 24V.
             d.extras.remoteDC.value = 1;
         },
         {{Section::Extras, "", Setting::RemoteSupply, text("12V"), text("24V")},
          {Section::Extras, "", Setting::FastAgc, kOff, kOn}}},
        {"a filter's output channel",
         [](VekDeviceDsp& d) { d.slotBank()[0].outIndex = 5; },
         {{Section::Filter, "1", Setting::Channels, text("E08 -> E08"), text("E08 -> E10")}}},
        {"a filter moved to another input",
         [](VekDeviceDsp& d) { d.slotBank()[2].inNum = 3; },
         {{Section::Filter, "3", Setting::FilterInput, text("UHF2"), text("UHF3")}}},
        {"a filter switched off",
         [](VekDeviceDsp& d) { d.slotBank()[3].enable = false; },
         {{Section::Filter, "4", Setting::Enable, kOn, kOff},
          {Section::Filter, "4", Setting::FilterInput, text("UHF3"), text("--")},
          {Section::Filter, "4", Setting::Channels, text("E44 -> E44"), text("--")},
          {Section::Filter, "4", Setting::Width, PreviewValue::widthOf({"STANDARD/AUTO", ""}), text("--")},
          {Section::Filter, "4", Setting::FrequencyShift, text("0KHz"), text("--")},
          {Section::Filter, "4", Setting::LevelShift, text("0dB"), text("--")}}},
        // One LTE filter for the whole device, chosen in the extras: one row.
        {"the device's LTE filter",
         [](VekDeviceDsp& d) {
             // The value is stored in each input, so the edit sets them all alike. The preview has
             // to fold these equal changes into a single row under the extras.
             for (Input& input : d.inputs)
                 input.lte.value = 2;
         },
         {{Section::Extras, "", Setting::Lte, text("OFF"), text("5G")}}},
        {"edits in every section, in list order",
         [](VekDeviceDsp& d) {
             // The edits run from the extras back to the inputs, the reverse of the expected order
             // input, filter, output, extras. A list built in the order of the edits would fail
             // here.
             d.extras.monitor.value = true;
             d.outputs[0].attvhf.value = 2;
             d.slotBank()[1].outIndex = 24;
             d.inputs[2].dc.value = true;
         },
         {{Section::Input, "UHF2", Setting::Dc, kOff, kOn},
          {Section::Filter, "2", Setting::Channels, text("E35<->E36 --> E35<->E36"), text("E35<->E36 --> E36<->E37")},
          {Section::Output, "OUT", Setting::VhfAttenuation, text("-0dB"), text("-2dB")},
          {Section::Extras, "", Setting::Monitor, kOff, kOn}}},
    };
    const PreviewRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WritePreview preview = rig.preview(c.edit);
        // Without a list, changes says nothing about the edit, so the case stops here and prints
        // the reason held in unavailable.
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
    // Giving two filters the same output channel is a conflict only while both are on, so the
    // defaults must have both enabled for the edit below to mean anything.
    ASSERT_TRUE(rig.model->slotBank()[0].enable);
    ASSERT_TRUE(rig.model->slotBank()[1].enable);
    // The control case: an unrelated edit yields no conflict, which shows that the defaults bring
    // none of their own.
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
    // Two ways of counting meet here. The conflict's number starts at 1, while others holds slot
    // indexes from 0, so filter 1 names filter 2 as index 1.
    EXPECT_EQ(preview.conflicts[0].reasons[0].others, std::vector<int>{1});
    EXPECT_EQ(preview.inputNames.size(), rig.model->inputs.size());
}

// An edit that does nothing gives two equal images, so there are neither rows nor bytes left over
// that no row accounts for.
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
    // Compares the two descriptions directly, without images, so it shows that the row builder
    // itself leaves out the passwords and the serial.
    EXPECT_TRUE(settingChanges(before, plan, after, plan).empty());

    // Two images that differ only in their passwords: no row shows them, and
    // the preview does not claim that nothing changes.
    VekDeviceDsp protectedUnit = detachedCopy(*rig.model);
    protectedUnit.info.psw_usr = 731;
    const WritePreview preview =
        previewWrite(rig.encode(*rig.model), rig.encode(protectedUnit), *rig.model, rig.layout, rig.plans);
    EXPECT_TRUE(preview.changes.empty());
    // The changed password bytes are counted in otherBytes although no row names them. That count
    // is what keeps nothingChanges() false when the row list is empty.
    EXPECT_GT(preview.otherBytes, 0);
    EXPECT_FALSE(preview.nothingChanges());
}

TEST(WritePreview, AnImageThatCannotBeReadSaysSoInsteadOfAList)
{
    const PreviewRig rig;
    const ByteImage held = rig.encode(*rig.model);
    // The new image is cut to its first 100 bytes. A preview that cannot be listed must also not
    // report that nothing changes, because an empty list here means unknown, not equal.
    const WritePreview shorter =
        previewWrite(held, ByteImage(held.begin(), held.begin() + 100), *rig.model, rig.layout, rig.plans);
    EXPECT_FALSE(shorter.listed());
    EXPECT_FALSE(shorter.nothingChanges());

    ByteImage changed = held;
    // Flipping all eight bits makes byte 200 differ whatever it held, so the call without channel
    // plans has a real difference to deal with. The image must be longer than 200 bytes.
    changed[200] ^= 0xFF;
    const WritePreview noPlans = previewWrite(held, changed, *rig.model, rig.layout, nullptr);
    EXPECT_FALSE(noPlans.listed());
}

// An attenuation is listed by the kind of its control, and a switch at
// either end of its range as a switch.
TEST(WritePreview, AnAttenuationIsListedByTheKindOfItsControl)
{
    // The shape goes to both sides and the edit to the second one alone, so the changed control
    // type never appears as a change itself.
    struct Case {
        const char* what;
        std::function<void(VekDeviceDsp&)> shape;  // the control of both descriptions
        std::function<void(VekDeviceDsp&)> edit;
        SettingChange row;
    };
    // Returns a function that runs later, in the loop, so type, range and value are captured by
    // copy. References to these parameters would dangle by then.
    const auto inputAs = [](InputAttenuationType type, int min, int max, int value) {
        return [=](VekDeviceDsp& d) {
            d.inputs[1].att.type = type;
            d.inputs[1].att.min = min;
            d.inputs[1].att.max = max;
            d.inputs[1].att.floor = 0;
            d.inputs[1].att.value = value;
        };
    };
    const auto outputAs = [](OutputAttenuationType type, int min, int max, int value) {
        return [=](VekDeviceDsp& d) {
            d.outputs[0].att.type = type;
            d.outputs[0].att.min = min;
            d.outputs[0].att.max = max;
            d.outputs[0].att.floor = 0;
            d.outputs[0].att.value = value;
        };
    };
    // A level falls as attenuation rises: with a range of 0 to 30, value 0 reads 30dBuV and value
    // 10 reads 20dBuV. A switch is inverted too: the minimum means amplification on and the
    // maximum off. Value 1 in a range of 0 to 2 is neither end and reads "?".
    const Case cases[] = {
        {"an input's level",
         inputAs(InputAttenuationType::LEVEL, 0, 30, 0),
         [](VekDeviceDsp& d) { d.inputs[1].att.value = 10; },
         {Section::Input, "UHF1", Setting::Level, text("30dBuV"), text("20dBuV")}},
        {"an input's switch turned on",
         inputAs(InputAttenuationType::ONOFF, 0, 1, 1),
         [](VekDeviceDsp& d) { d.inputs[1].att.value = 0; },
         {Section::Input, "UHF1", Setting::Amplification, kOff, kOn}},
        {"an input's switch left between its ends",
         inputAs(InputAttenuationType::ONOFF, 0, 2, 0),
         [](VekDeviceDsp& d) { d.inputs[1].att.value = 1; },
         {Section::Input, "UHF1", Setting::Amplification, kOn, text("?")}},
        {"an output's attenuator",
         outputAs(OutputAttenuationType::ATTEN, 0, 20, 0),
         [](VekDeviceDsp& d) { d.outputs[0].att.value = 4; },
         {Section::Output, "OUT", Setting::Attenuation, text("-0dB"), text("-4dB")}},
        {"an output's switch turned off",
         outputAs(OutputAttenuationType::ONOFF, 0, 1, 0),
         [](VekDeviceDsp& d) { d.outputs[0].att.value = 1; },
         {Section::Output, "OUT", Setting::Amplification, kOn, kOff}},
    };
    const PreviewRig rig;
    const Plan& plan = rig.plans->getPlan(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VekDeviceDsp before = detachedCopy(*rig.model);
        c.shape(before);
        // Copied after shaping, so both sides have the same control and differ by the edit alone.
        VekDeviceDsp after = detachedCopy(before);
        c.edit(after);
        EXPECT_EQ(settingChanges(before, plan, after, plan), Rows{c.row});
    }
}

// The rows carry no words: the language in force changes nothing in them.
TEST(WritePreview, TheRowsAreTheSameInEveryLanguage)
{
    const PreviewRig rig;
    const auto edit = [](VekDeviceDsp& d) {
        d.outputs[0].slope.value = 3;
        d.inputs[0].dc.value = true;
        d.slotBank()[3].enable = false;
    };
    const WritePreview english = rig.preview(edit);
    LocaleSettings::setLocale(AppLocale::it);
    const WritePreview italian = rig.preview(edit);
    // English is restored before the checks, because a failing ASSERT leaves the test at once and
    // would otherwise leave Italian set for the tests that follow.
    LocaleSettings::setLocale(AppLocale::en);
    // One row for the slope, one for the remote supply and six for the filter switched off. The
    // fixed count also rules out two equal but empty lists.
    ASSERT_EQ(english.changes.size(), 8u);
    EXPECT_EQ(italian.changes, english.changes);
}

TEST(DetachedCopy, SharesNoShiftFlagsWithItsSource)
{
    const PreviewRig rig;
    VekDeviceDsp copy = detachedCopy(*rig.model);
    ASSERT_TRUE(copy.slotBank()[0].flags);
    // The change is made through the copy's pointer. If both devices shared the flags, both values
    // would move together and compare equal.
    copy.slotBank()[0].flags->levshift.value += 1;
    EXPECT_NE(copy.slotBank()[0].flags->levshift.value, rig.model->slotBank()[0].flags->levshift.value);
}

}  // namespace
}  // namespace vek
