// What the info, input, output, extras and filter tiles show.

#include "core/i18n/locale_settings.h"
#include "logic/settings/slot_tile_summary.h"
#include "settings_test_support.h"
#include "ui/settings/extras_dab_state.h"
#include "ui/settings/slot_tile_words.h"
#include "ui/settings/tile_summary.h"

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

std::vector<std::string> labels(const TileSummary& s)
{
    std::vector<std::string> out;
    for (const auto& row : s.rows)
        out.push_back(row.kind == TileRow::Kind::Spacer ? "<spacer>" : row.label);
    return out;
}

const TileRow* rowLabelled(const TileSummary& s, const std::string& label)
{
    for (const auto& row : s.rows)
        if (row.label == label)
            return &row;
    return nullptr;
}

TEST(SettingsInfoTile, ShowsReleasesOnlyOnceADeviceWasRead)
{
    Info info;
    info.name = "VX";
    info.psw_usr = 123;
    info.psw_gbl = 456;
    TileSummary unread = infoTileSummary(info);
    EXPECT_TRUE(unread.rows.empty());
    EXPECT_EQ(unread.placeholder, t().readtogetinfo());

    info.hw = 12;
    info.barcode = "AB12";
    TileSummary read = infoTileSummary(info);
    EXPECT_EQ(labels(read), (std::vector<std::string>{"HW:", "FW:", t().serial() + ":", t().barcode() + ":"}));
    EXPECT_EQ(read.rows[0].text, "1.2");
    EXPECT_EQ(read.rows[1].text, "?");
    EXPECT_EQ(read.rows[2].text, "?");
    EXPECT_TRUE(read.rows[3].smallText);
    for (const auto& row : read.rows) {  // the passwords are never on the tile
        EXPECT_EQ(row.text.find("123"), std::string::npos);
        EXPECT_EQ(row.text.find("456"), std::string::npos);
    }

    info.barcode = "AB?2";
    info.serial = 4711;
    TileSummary noBarcode = infoTileSummary(info);
    EXPECT_EQ(noBarcode.rows.size(), 3u);
    EXPECT_EQ(noBarcode.rows[2].text, "4711");
}

TEST(SettingsInputTile, RowsFollowWhatTheUserMayChange)
{
    Input in = testInput(0, "VHF", InputType::VHF);
    in.att = InputAttenuation{true, true, InputAttenuationType::ONOFF, 0, 2, 1, 0, 1};
    in.thres = Threshold{true, false, 40, 70, 55};
    in.dc = Dc{true, true, true};
    TileSummary s = inputTileSummary(in);
    // No DAB switch: an empty spacer in its place; threshold not user-changeable: no row.
    EXPECT_EQ(labels(s), (std::vector<std::string>{"DC:", "AMPLI: ", "<spacer>"}));
    EXPECT_TRUE(s.rows[0].on);
    // ONOFF between min and max: a tick (only max shows the cross).
    EXPECT_EQ(s.rows[1].kind, TileRow::Kind::Check);
    EXPECT_TRUE(s.rows[1].on);

    in.switchdab = SwitchDab{false, true};  // shown whatever its support
    in.thres.userChange = true;
    in.att.type = InputAttenuationType::LEVEL;
    in.att.max = 30;
    in.att.floor = 70;
    in.att.value = 10;
    s = inputTileSummary(in);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"DC:", "LEVEL: ", "DAB:", t().thres() + ":"}));
    EXPECT_EQ(s.rows[1].kind, TileRow::Kind::Bar);
    EXPECT_EQ(s.rows[1].text, "90dBuV");
    EXPECT_NEAR(s.rows[1].ratio, 2.0 / 3.0, 1e-9);
    EXPECT_TRUE(s.rows[2].on);
    EXPECT_EQ(s.rows[3].text, "55dBuV");
}

TEST(SettingsOutputTile, PlanNoteAndToggleFollowTheRecords)
{
    auto device = settingsTestDevice();
    device->extras.plans = Plans{true, true, {"Europe", "UK"}, 1};
    Output out;
    out.name = "OUT";
    out.att = OutputAttenuation{true, true, OutputAttenuationType::ONOFF, 0, 1, 1, 0, 1};
    out.slope = OutputStep{true, true, 0, 10, 1, 5};
    out.attvhf = OutputStep{true, false, 0, 15, 1, 3};
    TileSummary s = outputTileSummary(out, *device);
    EXPECT_EQ(s.nameNote, "Plan UK");
    EXPECT_EQ(labels(s), (std::vector<std::string>{t().ampli() + ": ", t().slope() + ":"}));
    EXPECT_EQ(s.rows[0].kind, TileRow::Kind::Toggle);
    EXPECT_FALSE(s.rows[0].on);  // at max: off
    EXPECT_EQ(s.rows[1].text, "-5dB");

    device->extras.plans.userChange = false;
    EXPECT_EQ(outputTileSummary(out, *device).nameNote, "");
}

TEST(SettingsExtrasTile, RowsAndDabRow)
{
    auto device = settingsTestDevice();
    Extras& x = device->extras;
    x.plans = Plans{true, true, {"Europe"}, 0};
    x.remoteDC = RemoteDC{true, true, {12, 24}, 1};
    x.lte = ExtrasLte{true, true, true, {"OFF", "4G", "5G"}, 1};
    device->inputs[1].lte.value = 2;
    x.threshold = ExtrasThreshold{true, true, true, 40, 70, 60, 1};
    x.fastagc = FastAGC{true, true, true};
    x.monitor = Monitor{true, false, true};
    x.fir = Fir{true, true, {"AUTO", "MAN"}, 5};  // past the list
    TileSummary s = extrasTileSummary(x, *device, ExtrasDabState{true, true, true});
    EXPECT_EQ(labels(s), (std::vector<std::string>{t().plan() + ":", t().remotesupp() + ":", "LTE:", t().thres() + ": ",
                                                   t().fastagc() + ":", t().filtershape() + ":", "DAB:"}));
    EXPECT_EQ(rowLabelled(s, t().remotesupp() + ":")->text, "24V");
    EXPECT_EQ(rowLabelled(s, "LTE:")->text, "5G");
    EXPECT_EQ(rowLabelled(s, t().thres() + ": ")->text, "60dBuV");
    EXPECT_EQ(rowLabelled(s, t().filtershape() + ":")->text, "?");
    EXPECT_TRUE(rowLabelled(s, "DAB:")->on);

    EXPECT_EQ(rowLabelled(extrasTileSummary(x, *device, ExtrasDabState{true, true, false}), "DAB:"), nullptr);
}

TEST(SettingsExtrasDabState, FollowsTheReservedSlotsOrTheDabInput)
{
    auto device = settingsTestDevice(true);
    device->setChannelPlans(settingsTestPlans());
    // Slot 2 sits on the DAB channel, slot 3 does not.
    EXPECT_EQ(computeExtrasDabState(*device), (ExtrasDabState{true, false, true}));
    device->slotBank()[3].inIndex = device->slotBank()[3].outIndex = kDab;
    EXPECT_EQ(computeExtrasDabState(*device), (ExtrasDabState{true, true, true}));
    device->slotBank()[3].enable = false;
    EXPECT_FALSE(computeExtrasDabState(*device).on);

    // An input with its own DAB switch governs, and the extras show no DAB row.
    device->inputs[0].switchdab = SwitchDab{true, true};
    EXPECT_EQ(computeExtrasDabState(*device), (ExtrasDabState{true, true, false}));

    device->newLib.support = false;
    EXPECT_EQ(computeExtrasDabState(*device), (ExtrasDabState{false, false, false}));
}

class SettingsSlotTile : public ::testing::Test {
protected:
    std::shared_ptr<VekDeviceDsp> device = settingsTestDevice();
    Plan plan = settingsTestPlan();
    std::vector<LookUpTableElement> table = plan.buildLookUpTable();
};

TEST_F(SettingsSlotTile, DisabledFilterAsksToBeAssigned)
{
    const SlotTileSummary s = slotTileSummary(device->slotBank()[1], *device, plan, table);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.leading, "--");
    EXPECT_TRUE(s.titleLines.empty());
    EXPECT_EQ(s.width, SlotWidth{});
    EXPECT_EQ(s.badge, "#2");
    EXPECT_EQ(s.badgeColour, SlotTileSummary::BadgeColour::Disabled);
}

TEST_F(SettingsSlotTile, ChannelsFrequenciesAndWidth)
{
    ASSERT_EQ(table[2].name, "E07");
    SlotTileSummary s = slotTileSummary(device->slotBank()[0], *device, plan, table);
    EXPECT_EQ(s.leading, "VHF");
    EXPECT_EQ(s.titleLines, (std::vector<std::string>{"E07 -> E07", "191.5MHz -> 191.5MHz"}));
    EXPECT_EQ(s.width, (SlotWidth{"7MHz", "1"}));
    EXPECT_EQ(s.badgeColour, SlotTileSummary::BadgeColour::Enabled);

    // The DAB channel shows the band edges and no Mux part.
    s = slotTileSummary(device->slotBank()[2], *device, plan, table);
    EXPECT_EQ(s.titleLines[1], "216.0<->229.0MHz");
    EXPECT_EQ(s.width, (SlotWidth{"13.0MHz", ""}));

    // A filter three UHF channels wide: channel runs and band centres.
    Slot wide = testSlot(3, true, 1, 11, 20, 2);
    s = slotTileSummary(wide, *device, plan, table);
    EXPECT_EQ(s.titleLines[0], "23<->25 --> 32<->34");
    EXPECT_EQ(s.titleLines[1], "498.0MHz -> 570.0MHz");
    EXPECT_EQ(s.width, (SlotWidth{"24MHz", "3"}));
}

TEST_F(SettingsSlotTile, ConflictAndUnknownChannels)
{
    Slot slot = device->slotBank()[3];
    slot.overlap = true;
    slot.inIndex = 200;  // past the channel table
    const SlotTileSummary s = slotTileSummary(slot, *device, plan, table);
    EXPECT_TRUE(s.warning);
    EXPECT_EQ(s.badgeColour, SlotTileSummary::BadgeColour::Conflict);
    EXPECT_EQ(s.titleLines[0], "? -> 32");
}

TEST_F(SettingsSlotTile, VersionFiveShowsTheBandwidthShift)
{
    device->cfgversion = "versione5";
    Slot slot = device->slotBank()[0];
    slot.flags = std::make_shared<Flags>();
    slot.flags->bwshift = Item{0, 4, 2, 2};
    EXPECT_EQ(slotTileSummary(slot, *device, plan, table).width, (SlotWidth{Slot::getShiftValueString(0, 4, 2), ""}));
    slot.flags.reset();
    EXPECT_EQ(slotTileSummary(slot, *device, plan, table).width, (SlotWidth{"?", ""}));
}

// The words around a filter's values, in the language handed in.
TEST_F(SettingsSlotTile, TheTileIsWordedInTheGivenLanguage)
{
    const SlotTileSummary disabled = slotTileSummary(device->slotBank()[1], *device, plan, table);
    const SlotTileSummary enabled = slotTileSummary(device->slotBank()[0], *device, plan, table);
    const SlotTileSummary dab = slotTileSummary(device->slotBank()[2], *device, plan, table);
    const struct {
        AppLocale locale;
        const char* notAssigned;
        const char* tapToAssign;
        const char* width;
    } cases[] = {
        {AppLocale::en, "NOT ASSIGNED", "tap to assign", "BW: 7MHz (1 Mux)"},
        {AppLocale::it, "NON ASSEGNATO", "clicca per impostare", "BW: 7MHz (1 Mux)"},
        {AppLocale::fr, "NON ATTRIBUE'", "cliquez pour attribuer", "BW: 7MHz (1 CANAL)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(languageTag(c.locale));
        const Translations& texts = Translations::of(c.locale);
        EXPECT_EQ(slotTitleLines(disabled, texts), std::vector<std::string>{c.notAssigned});
        EXPECT_EQ(slotSubtitle(disabled, texts), c.tapToAssign);
        EXPECT_EQ(slotTitleLines(enabled, texts), (std::vector<std::string>{"E07 -> E07", "191.5MHz -> 191.5MHz"}));
        EXPECT_EQ(slotSubtitle(enabled, texts), c.width);
        EXPECT_EQ(slotSubtitle(dab, texts), "BW: 13.0MHz") << "a DAB filter counts no multiplexes";
    }
}

}  // namespace
}  // namespace vek::ui
