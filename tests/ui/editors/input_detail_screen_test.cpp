// The input editor driven as the user drives it: opened from its tile,
// changed with the mouse and the keyboard, confirmed, cleared or left.

#include "ui/editors/input/input_detail_screen.h"
#include "core/json/json_helper.h"
#include "core/log_lines.h"
#include "editor_harness.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/widgets/round_button.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using testing::EditorHarness;
using vek::testing::kBand;
using vek::testing::kDab;
using vek::testing::kUhf;
using vek::testing::kVhf;

// Ids come in the order the tiles are listed, so comparing them checks both which filters belong
// to the input and their order.
std::vector<int> tileIds(const InputDetailScreen& editor)
{
    std::vector<int> ids;
    for (const SlotDspWidget* tile : editor.filterTiles())
        ids.push_back(tile->slotId());
    return ids;
}

TEST(InputDetailScreen, OpenedFromItsTileAndConfirmedWithTheKeyboard)
{
    EditorHarness h;
    InputDspWidget tile(h.device->inputs[kUhf], h.context());
    tile.tap();
    testing::settle();
    auto* editor = h.current<InputDetailScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Input UHF1");
    EXPECT_EQ(editor->rowTexts(), (QStringList{"DC: OFF", "ATTEN: -5dB", "THRES: 55dBuV", "LTE: OFF"}));

    // Three steps of 1 dB take the stored attenuation from 5 to 8. The row shows it with a minus
    // sign, while the record keeps the positive number.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor->attenuationSlider(), Qt::Key_Right);
    QTest::keyClick(editor->dcSwitch(), Qt::Key_Space);
    EXPECT_EQ(editor->rowTexts().mid(0, 2), (QStringList{"DC: ON", "ATTEN: -8dB"}));
    EXPECT_EQ(h.device->inputs[kUhf].att.value, 5) << "nothing reaches the input before confirmation";

    // Return on a slider confirms the whole page, including the edits made on other controls.
    QTest::keyClick(editor->thresholdSlider(), Qt::Key_Return);
    testing::settle();

    EXPECT_EQ(h.navigator->depth(), 1);
    EXPECT_EQ(h.device->inputs[kUhf].att.value, 8);
    EXPECT_TRUE(h.device->inputs[kUhf].dc.value);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(InputDetailScreen, TheBackArrowChangesNothingButTheListIsRefreshed)
{
    EditorHarness h;
    InputDspWidget tile(h.device->inputs[kUhf], h.context());
    tile.tap();
    testing::settle();
    auto* editor = h.current<InputDetailScreen>();
    ASSERT_NE(editor, nullptr);
    editor->dcSwitch()->click();
    // Emits the menu's signal as if entry 2 had been picked. The emission alone does not move the
    // menu's current index, so it is the editor's handler that is exercised.
    editor->lteMenu()->activated(2);

    h.navigator->pop();  // the title bar's back arrow, and Escape
    testing::settle();

    EXPECT_FALSE(h.device->inputs[kUhf].dc.value);
    EXPECT_EQ(h.device->inputs[kUhf].lte.value, 0);
    // The list is refreshed once on leaving, just as it is after a confirmation, even though
    // nothing was changed.
    EXPECT_EQ(h.refreshes, 1);
}

TEST(InputDetailScreen, ConfirmingTheDabSwitchPlacesTheDabFilters)
{
    EditorHarness h;
    InputDspWidget tile(h.device->inputs[kDab], h.context());
    tile.tap();
    testing::settle();
    auto* editor = h.current<InputDetailScreen>();
    ASSERT_NE(editor, nullptr);
    // isVisibleTo asks whether the switch would show if the editor did, so the answer does not
    // depend on the window being on screen.
    ASSERT_TRUE(editor->dabSwitch()->isVisibleTo(editor));

    editor->dabSwitch()->click();
    EXPECT_TRUE(editor->rowTexts().contains("DAB: ON"));
    EXPECT_FALSE(h.device->slotBank()[4].enable) << "the bank waits for confirmation";
    editor->buttons()->confirmButton()->click();
    testing::settle();

    EXPECT_TRUE(h.device->inputs[kDab].switchdab->value);
    // Switching DAB on also takes slot 1 out of use, so confirming changes three slots of the bank
    // and not just the two reserved ones.
    EXPECT_FALSE(h.device->slotBank()[1].enable) << "the VHF filter is cleared";
    // This device reserves slots 4 and 5, unlike the one in the extras editor's tests, which
    // reserves 3 and 4. Index 8 on both sides means the channel is not converted.
    for (const int reserved : {4, 5}) {
        EXPECT_TRUE(h.device->slotBank()[reserved].enable);
        EXPECT_EQ(h.device->slotBank()[reserved].inIndex, 8);
        EXPECT_EQ(h.device->slotBank()[reserved].outIndex, 8);
    }
}

TEST(InputDetailScreen, ClearRestoresTheValuesTheInputHadWhenOpened)
{
    EditorHarness h;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kDab]);
    // The rows as opened are the reference for CLEAR. The ASSERT_NE below makes sure the edits
    // really changed them, since otherwise the final comparison would prove nothing.
    const QStringList opened = editor->rowTexts();

    editor->attenuationSlider()->setValue(17);
    editor->thresholdSlider()->setValue(41);
    editor->dabSwitch()->click();
    editor->lteMenu()->activated(1);
    ASSERT_NE(editor->rowTexts(), opened);

    editor->buttons()->clearButton()->click();

    EXPECT_EQ(editor->rowTexts(), opened);
    // The controls are checked as well as the texts, because a row could read correctly while its
    // slider, switch or menu still held the edited value.
    EXPECT_EQ(editor->attenuationSlider()->currentValue(), 5);
    EXPECT_FALSE(editor->dabSwitch()->isChecked());
    EXPECT_EQ(editor->lteMenu()->currentIndex(), 0);
    EXPECT_EQ(h.navigator->depth(), 2) << "CLEAR keeps the editor open";
}

TEST(InputDetailScreen, GainSlidersRaiseTheGainToTheRight)
{
    EditorHarness h;
    // The stored number runs against the gain: 5 reads as +15dB and 4 as +16dB, each pair adding
    // up to 20. Moving right therefore has to lower the stored value.
    h.device->inputs[kUhf].att = InputAttenuation{true, true, InputAttenuationType::AMPLIF, 0, 15, 1, 5, 5};
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    EXPECT_EQ(editor->rowTexts()[1], "AMPLI: +15dB");

    QTest::keyClick(editor->attenuationSlider(), Qt::Key_Right);

    EXPECT_EQ(editor->state().working().att.value, 4);
    EXPECT_EQ(editor->rowTexts()[1], "AMPLI: +16dB");
}

TEST(InputDetailScreen, AnOnOffAttenuationIsASwitch)
{
    EditorHarness h;
    h.device->inputs[kUhf].att = InputAttenuation{true, true, InputAttenuationType::ONOFF, 0, 1, 1, 0, 1};
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    // The editor has both a slider and a switch for the attenuation, and the type of the record
    // decides which one is shown.
    EXPECT_TRUE(editor->attenuationSwitch()->isVisibleTo(editor));
    EXPECT_FALSE(editor->attenuationSlider()->isVisibleTo(editor));
    EXPECT_FALSE(editor->attenuationSwitch()->isChecked());

    editor->attenuationSwitch()->click();

    // ON is stored as 0, so the switch reads opposite to the number: it starts unchecked, and one
    // click leaves 0 in the working copy.
    EXPECT_EQ(editor->state().working().att.value, 0);
    EXPECT_EQ(editor->rowTexts()[1], "AMPLI: ON");
}

TEST(InputDetailScreen, ABandInputHasNoFilterListAndNoAddButton)
{
    EditorHarness h;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kBand]);
    EXPECT_FALSE(editor->filtersHeader()->isVisibleTo(editor));
    EXPECT_FALSE(editor->addButton()->isVisibleTo(editor));
    EXPECT_TRUE(editor->filterTiles().isEmpty());

    // Pushed on top of the band input's editor as a counter-example: the header and the button do
    // appear for an input that has filters.
    auto* uhf = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    EXPECT_TRUE(uhf->filtersHeader()->isVisibleTo(uhf));
    EXPECT_EQ(uhf->filtersHeader()->text(), "Filters");
    // The tooltip says what the button does, beyond its name.
    EXPECT_EQ(uhf->addButton()->accessibleName(), "Add Filter");
    EXPECT_EQ(uhf->addButton()->toolTip(), "Add a filter to this input (kept when you CONFIRM)");
}

TEST(InputDetailScreen, AddFilterTakesTheFirstFreeFilterForThisInput)
{
    EditorHarness h;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    // Slot 0 is this input's only filter. Slot 1 is taken by the VHF input, so the first free one
    // is slot 2, although the list then reads 0, 2.
    EXPECT_EQ(tileIds(*editor), (std::vector<int>{0}));

    editor->addButton()->click();
    testing::settle();

    // Read from the editor's own copy of the device, where the new filter lives until CONFIRM. It
    // receives and sends on the same index, 21.
    const Slot& added = editor->pendingDevice().slotBank()[2];
    EXPECT_TRUE(added.enable);
    EXPECT_EQ(added.inNum, kUhf);
    EXPECT_EQ(added.inIndex, 21);
    EXPECT_EQ(added.outIndex, 21);
    EXPECT_EQ(tileIds(*editor), (std::vector<int>{0, 2}));
    EXPECT_FALSE(h.device->slotBank()[2].enable) << "a pending edit until CONFIRM";

    editor->confirm();
    testing::settle();
    // The editor was opened without a tile, so what it closes with lands in the harness. The
    // pointer form of any_cast gives null for an empty result or another type instead of throwing.
    const auto* result = std::any_cast<InputEditResult>(&h.result);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->bank[2].enable);
    EXPECT_EQ(result->bank[2].inIndex, 21);
}

// "+" is one of the screen's edits: Escape and CLEAR take it back with the
// others, the description never sees it.
TEST(InputDetailScreen, AnAddedFilterGoesWithEscapeOrClearLikeEveryOtherEdit)
{
    {
        EditorHarness h;
        // The whole description is compared as JSON, so a trace left by either edit in any field
        // would show.
        const Json before = h.device->toJson();
        auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
        editor->addFilter();
        editor->attenuationSlider()->setValue(editor->attenuationSlider()->maximum());
        h.back();
        // An empty result alone could also mean that the editor is still open, so the closed flag
        // is checked first.
        EXPECT_TRUE(h.closed);
        EXPECT_FALSE(h.result.has_value());
        EXPECT_EQ(h.device->toJson(), before);
    }
    {
        EditorHarness h;
        auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
        editor->addFilter();
        testing::settle();
        ASSERT_EQ(tileIds(*editor), (std::vector<int>{0, 2}));
        // A filter added from here is an edit the editor asks about when left.
        EXPECT_TRUE(editor->hasUnsavedChanges());
        editor->clear();
        testing::settle();
        EXPECT_FALSE(editor->hasUnsavedChanges());
        EXPECT_EQ(tileIds(*editor), (std::vector<int>{0}));
        EXPECT_FALSE(editor->pendingDevice().slotBank()[2].enable);
        // Clearing gives slot 2 back, so there is again a free filter to add.
        EXPECT_TRUE(editor->addButton()->isEnabled());
    }
}

TEST(InputDetailScreen, AddFilterFollowsTheLteChoiceOnScreen)
{
    EditorHarness h;
    h.device->slotBank()[0].outIndex = 50;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    // The LTE choice is not confirmed when the filter is added, so the channel has to follow the
    // value on screen and not the one in the device. The new filter lands on 36, where the plain
    // case above gives 21.
    editor->lteMenu()->activated(1);  // read as the 5G limit on USB devices

    editor->addFilter();

    EXPECT_EQ(editor->pendingDevice().slotBank()[2].inIndex, 36);
}

TEST(InputDetailScreen, AddFilterWithEveryFilterInUseChangesNothing)
{
    EditorHarness h;
    // Done before the editor opens, so that it starts with no free slot and its button disabled.
    for (Slot& slot : h.device->slotBank())
        slot.enable = true;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    const Json before = h.device->toJson();
    EXPECT_FALSE(editor->addButton()->isEnabled());

    // A disabled button would swallow a click, so the method is called directly to show that it
    // copes with a full bank by itself.
    editor->addFilter();
    testing::settle();

    EXPECT_EQ(h.device->toJson(), before);
}

TEST(InputDetailScreen, AFilterEditedFromTheListUpdatesTheList)
{
    EditorHarness h;
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kUhf]);
    ASSERT_EQ(editor->filterTiles().size(), 1);

    editor->filterTiles().front()->tap();
    testing::settle();
    auto* filter = h.current<SlotDetailScreen>();
    ASSERT_NE(filter, nullptr);
    // Slot 0 starts enabled, so one click turns it off. Two confirmations stand between this click
    // and the device: the filter editor's, which reaches only the input editor's pending copy, and
    // then the input editor's own.
    filter->enableSwitch()->click();
    filter->buttons()->confirmButton()->click();
    testing::settle();

    EXPECT_EQ(h.navigator->current(), editor);
    EXPECT_FALSE(editor->pendingDevice().slotBank()[0].enable);
    EXPECT_TRUE(h.device->slotBank()[0].enable) << "the input editor's CONFIRM decides";
    // Only enabled filters are listed, so switching off the single one empties the list.
    EXPECT_TRUE(editor->filterTiles().isEmpty());
    EXPECT_TRUE(editor->addButton()->isEnabled());
}

TEST(InputDetailScreen, TabWalksThroughTheControlsInOrder)
{
    EditorHarness h;
    // The DAB input is used because its editor shows the DAB switch, which belongs in the tab
    // order.
    auto* editor = h.open<InputDetailScreen>(h.device->inputs[kDab]);
    editor->dcSwitch()->setFocus();
    // The stack's focusWidget() gives the child last given the focus, even when the window is not
    // the active one, so the walk does not depend on the desktop.
    QList<QWidget*> visited{h.stack.focusWidget()};
    // The starting control plus six Tabs make the seven expected. Each Tab goes to the control
    // that has the focus at that moment, so a wrong step shows up in the list.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(h.stack.focusWidget(), Qt::Key_Tab);
        visited << h.stack.focusWidget();
    }
    EXPECT_EQ(visited, (QList<QWidget*>{editor->dcSwitch(), editor->attenuationSlider(), editor->dabSwitch(),
                                        editor->thresholdSlider(), editor->lteMenu(),
                                        editor->buttons()->confirmButton(), editor->buttons()->clearButton()}));
}

// Opens the UHF input's editor from its tile, then confirms it or leaves it
// with the back arrow.
void openUhfEditorAndLeave(bool confirm)
{
    // The tile is declared after the harness and so destroyed before it, while the device and the
    // navigator still exist.
    EditorHarness h;
    InputDspWidget tile(h.device->inputs[kUhf], h.context());
    h.tapThenLeave<InputDetailScreen>(tile, confirm);
}

TEST(InputEditorLogLines, OpeningConfirmingAndLeavingAreTold)
{
    const auto confirmed = [] { openUhfEditorAndLeave(true); };
    const auto left = [] { openUhfEditorAndLeave(false); };
    // Where a row has a second log line, it is the one belonging to the other way out: leaving
    // must not be told as a confirmation, nor confirming as a cancellation.
    vek::testing::expectLogLines({
        {"the tile tapped", left, "[InputDspWidget] Input 1 tapped"},
        {"the editor left with the back arrow", left, "[InputDspWidget] Input modifications canceled",
         "[InputDetailScreen] Input 1 confirmed"},
        {"the editor confirmed", confirmed, "[InputDetailScreen] Input 1 confirmed",
         "[InputDspWidget] Input modifications canceled"},
    });
}

}  // namespace
}  // namespace vek::ui
