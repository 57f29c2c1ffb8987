// The filter editor driven as the user drives it: opened from its tile,
// changed with the mouse and the keyboard, confirmed, cleared or left.

#include "ui/editors/slot/slot_detail_screen.h"
#include "core/log_lines.h"
#include "editor_harness.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/editor_card.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/slot/slot_channel_text.h"
#include "ui/settings/slot_dsp_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using testing::EditorHarness;
using vek::testing::kBand;
using vek::testing::kUhf;
using vek::testing::kVhf;

// Exercises the filter editor on slots of the harness device's bank, reading results from the row
// texts, the editor's working slot, the bank and the navigator. Some tests open it through a tile,
// where confirming updates the bank and refreshes once; others open it directly and read the
// confirmed Slot from the harness result. Channel, width, input and enable edits stay in the
// working slot until confirmation, but the shifts live in flags reached through a pointer and
// change in the bank at once. Device and slot values are set before opening, because the editor's
// rows are built from them.
TEST(SlotDetailScreen, OpenedFromItsTileAndConfirmedWithTheKeyboard)
{
    EditorHarness h;
    SlotDspWidget tile(h.device->slotBank()[0], h.context());
    tile.tap();
    testing::settle();
    auto* editor = h.current<SlotDetailScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Filter 1");
    EXPECT_EQ(editor->rowTexts(),
              (QStringList{"Enable:", "Input: UHF1", "BW: 1 Mux", "Receives: CH: E32 (562.0MHz)",
                           "Sends on: CH: E32 (562.0MHz)", "BW ADJ: STANDARD/AUTO", "FREQ ADJ: 0KHz", "LEV ADJ: 0dB"}));

    QTest::keyClick(editor->inputChannelSlider(), Qt::Key_Right);
    // The output followed the input from index 20 to 21, so one step Left brings it back to 20,
    // E32, rather than down to the channel below.
    QTest::keyClick(editor->outputChannelSlider(), Qt::Key_Left);
    EXPECT_EQ(editor->rowTexts().mid(3, 2),
              (QStringList{"Receives: CH: E33 (570.0MHz)", "Sends on: CH: E32 (562.0MHz)"}));
    EXPECT_EQ(h.device->slotBank()[0].inIndex, 20) << "the bank waits for confirmation";

    QTest::keyClick(editor->outputChannelSlider(), Qt::Key_Enter);
    testing::settle();

    EXPECT_EQ(h.navigator->depth(), 1);
    // Input and output are now stored apart, 21 and 20, which shows that both sliders were carried
    // over by a key pressed in only one.
    EXPECT_EQ(h.device->slotBank()[0].inIndex, 21);
    EXPECT_EQ(h.device->slotBank()[0].outIndex, 20);
    EXPECT_EQ(h.refreshes, 1);
}

// A channel is typed as well as dragged: by name, number or frequency;
// what the filter cannot take here is refused and changes nothing. Enter
// in the entry takes the channel; Enter once more confirms the editor.
TEST(SlotDetailScreen, AChannelCanBeTypedByNameNumberOrFrequency)
{
    EditorHarness h;
    // No tile is involved here, so the confirmed slot is read from the harness result at the end
    // instead of from the bank.
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    QLineEdit* in = editor->inputChannelEntry();
    QLineEdit* out = editor->outputChannelEntry();
    ASSERT_TRUE(in && out);
    EXPECT_TRUE(in->isEnabled());

    // Lower case is accepted, and the output moves along with the input to E41.
    QTest::keyClicks(in, QStringLiteral("e41"));
    QTest::keyClick(in, Qt::Key_Return);
    EXPECT_EQ(editor->rowTexts().mid(3, 2),
              (QStringList{"Receives: CH: E41 (634.0MHz)", "Sends on: CH: E41 (634.0MHz)"}));
    EXPECT_TRUE(in->text().isEmpty());
    EXPECT_EQ(h.navigator->depth(), 2) << "the typed channel does not confirm the editor";

    // A frequency typed with its unit finds the channel: 650 MHz is E43. Setting the output leaves
    // the input on E41.
    QTest::keyClicks(out, QStringLiteral("650 MHz"));
    QTest::keyClick(out, Qt::Key_Return);
    EXPECT_EQ(editor->rowTexts().mid(3, 2),
              (QStringList{"Receives: CH: E41 (634.0MHz)", "Sends on: CH: E43 (650.0MHz)"}));

    // Not a channel, or one of VHF on a UHF input: refused, nothing moves.
    for (const char* typed : {"E99", "hello", "E5"}) {
        SCOPED_TRACE(typed);
        // Each attempt starts from an empty entry, so that text left by a refusal cannot run into
        // the next one.
        in->clear();
        QTest::keyClicks(in, QString::fromLatin1(typed));
        QTest::keyClick(in, Qt::Key_Return);
        EXPECT_EQ(editor->rowTexts().mid(3, 2),
                  (QStringList{"Receives: CH: E41 (634.0MHz)", "Sends on: CH: E43 (650.0MHz)"}));
        EXPECT_FALSE(in->styleSheet().isEmpty()) << "the entry does not show the refusal";
    }
    // Return confirms the editor only when the entry is empty; with the refused text still in it,
    // the key would try that text as a channel again.
    in->clear();
    QTest::keyClick(in, Qt::Key_Return);
    testing::settle();
    EXPECT_EQ(h.navigator->depth(), 1);
    // The editor hands the typed channels back. E32 sits at index 20 of the
    // plan's table: E41 at 29, E43 at 31.
    const auto* confirmed = std::any_cast<Slot>(&h.result);
    // The pointer form of any_cast gives null on a wrong or empty result, so the test fails here
    // instead of throwing.
    ASSERT_TRUE(confirmed);
    // The indices follow from 8 MHz steps: E41 is 634 - 562 = 72 MHz above E32, nine channels, so
    // 20 + 9 = 29; E43 is eleven above, so 31.
    EXPECT_EQ(confirmed->inIndex, 29);
    EXPECT_EQ(confirmed->outIndex, 31);
}

TEST(SlotDetailScreen, SwitchingOffResetsTheShiftsEvenWhenTheEditorIsLeft)
{
    EditorHarness h;
    // A reference to the flags object the bank's slot points to, so the reset made by the editor
    // can be seen through it without confirming.
    Flags& flags = *h.device->slotBank()[0].flags;
    // Both shifts start away from their reset values, 8 and 7, or the reset would not be
    // noticeable.
    flags.fshift.value = 12;
    flags.levshift.value = 10;
    SlotDspWidget tile(h.device->slotBank()[0], h.context());
    tile.tap();
    testing::settle();
    auto* editor = h.current<SlotDetailScreen>();
    ASSERT_NE(editor, nullptr);

    editor->enableSwitch()->click();
    EXPECT_EQ(editor->rowTexts(), QStringList{"Enable:"});
    EXPECT_EQ(flags.fshift.value, 8);
    EXPECT_EQ(flags.levshift.value, 7);

    h.navigator->pop();  // the back arrow
    testing::settle();

    // The two halves of the switch-off part here: the enable change is dropped with the working
    // slot, while the shifts stay reset because they were written to the shared flags.
    EXPECT_TRUE(h.device->slotBank()[0].enable);
    EXPECT_EQ(h.device->slotBank()[0].flags->fshift.value, 8);
    EXPECT_EQ(h.refreshes, 0);
}

TEST(SlotDetailScreen, SwitchingOnPlacesTheFilterAndShowsItsSettings)
{
    EditorHarness h;
    h.device->slotBank()[0].enable = false;  // the UHF filter would push a new one past the VHF band
    h.device->slotBank()[2].inNum = kVhf;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[2]);
    EXPECT_EQ(editor->rowTexts(), QStringList{"Enable:"});

    // Switching on also looks for a free place, so the filter gets a channel index without one
    // being chosen.
    editor->enableSwitch()->click();

    EXPECT_EQ(editor->state().working().inIndex, 4);  // after filter 1 on channel 3
    // Index 3 is E08 at 198.5 MHz, so index 4 is the next VHF channel, E09, 7 MHz higher.
    EXPECT_EQ(editor->rowTexts().mid(0, 4),
              (QStringList{"Enable:", "Input: VHF", "BW: 1 Mux", "Receives: CH: E09 (205.5MHz)"}));
    editor->buttons()->confirmButton()->click();
    testing::settle();
    // Must come before the cast below: the value form of any_cast throws if the editor has handed
    // nothing back.
    ASSERT_TRUE(h.closed);
    EXPECT_EQ(std::any_cast<Slot>(h.result).inIndex, 4);
}

TEST(SlotDetailScreen, ClearRestoresTheOpeningValues)
{
    EditorHarness h;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    const QStringList opened = editor->rowTexts();
    // The width slider counts from zero, so 2 stands for 3 Mux.
    editor->widthSlider()->setValue(2);
    editor->inputChannelSlider()->setValue(30);
    ASSERT_NE(editor->rowTexts(), opened);

    editor->buttons()->clearButton()->click();

    EXPECT_EQ(editor->rowTexts(), opened);
    // The slider is checked as well as the text, since a stale position would make the next key
    // press start from the wrong channel.
    EXPECT_EQ(editor->inputChannelSlider()->currentValue(), 20);
}

TEST(SlotDetailScreen, AWiderFilterShowsItsChannelRunAndItsOutputFollowsTheInput)
{
    EditorHarness h;
    // A band index of 2 spans three channels: the run goes from index 20 to 22, E32 to E34.
    h.device->slotBank()[0].bandIndex = 2;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    EXPECT_EQ(editor->rowTexts().mid(2, 3),
              (QStringList{"BW: 3 Mux", "Receives: CH: E32<->E34", "Sends on: CH: E32<->E34"}));
    // With more than one channel the output cannot be set by itself; it repeats the input's run,
    // as the shifted run below shows.
    EXPECT_FALSE(editor->outputChannelSlider()->isEnabled());

    QTest::keyClick(editor->inputChannelSlider(), Qt::Key_Right);
    EXPECT_EQ(editor->rowTexts().mid(3, 2), (QStringList{"Receives: CH: E33<->E35", "Sends on: CH: E33<->E35"}));
}

TEST(SlotDetailScreen, TheDabFilterHasFixedWidthAndOutput)
{
    EditorHarness h;
    h.device->supportDAB = true;
    // Index 8 reads as DAB once the device supports it, so both the flag and the indices have to
    // be in place before opening.
    h.device->slotBank()[0].inIndex = h.device->slotBank()[0].outIndex = 8;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    EXPECT_EQ(editor->rowTexts().mid(3, 2), (QStringList{"Receives: CH: DAB", "Sends on: CH: DAB"}));
    EXPECT_FALSE(editor->widthSlider()->isEnabled());
    EXPECT_FALSE(editor->outputChannelSlider()->isEnabled());
}

TEST(SlotDetailScreen, ChannelsPastTheTableShowQuestionMarks)
{
    const auto table = vek::testing::europePlan().buildLookUpTable();
    EXPECT_EQ(slotChannelText(60, 0, table), "CH: ? (?MHz)");
    // The ends of a run are looked up separately: 56 is E68, but 56 + 2 = 58 lies past the table,
    // so only the second end is unknown.
    EXPECT_EQ(slotChannelText(56, 2, table), "CH: E68<->?");
    // A negative index is handled like one past the end and is never used to reach into the table.
    EXPECT_EQ(slotChannelText(-1, 0, table), "CH: ? (?MHz)");
    EXPECT_EQ(slotChannelText(3, 0, table), "CH: E08 (198.5MHz)");

    EditorHarness h;
    h.device->slotBank()[0].inIndex = h.device->slotBank()[0].outIndex = 70;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    EXPECT_EQ(editor->rowTexts()[3], "Receives: CH: ? (?MHz)");
}

TEST(SlotDetailScreen, ChoosingAVhfInputClampsTheChannel)
{
    EditorHarness h;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    QComboBox* menu = editor->inputMenu();
    ASSERT_EQ(menu->currentText(), "UHF1");

    // The signal is emitted by hand because QComboBox sends activated only for a user's choice,
    // not when the index is set from code.
    menu->activated(menu->findText("VHF"));

    EXPECT_EQ(editor->state().working().inNum, kVhf);
    // The UHF index 20 lies above the VHF range and is pulled down to its upper end, 8.
    EXPECT_EQ(editor->state().working().inIndex, 8);
    EXPECT_EQ(editor->rowTexts()[1], "Input: VHF");
    EXPECT_EQ(menu->currentText(), "VHF");
}

TEST(SlotDetailScreen, AFilterOnAnInputOutsideTheMenuShowsItGreyed)
{
    EditorHarness h;
    h.device->slotBank()[0].inNum = kBand;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    QComboBox* menu = editor->inputMenu();
    EXPECT_EQ(menu->currentText(), "FM");
    // A combo box keeps its items in a QStandardItemModel by default, and only the model tells
    // whether a single item is enabled.
    auto* model = qobject_cast<QStandardItemModel*>(menu->model());
    ASSERT_NE(model, nullptr);
    // The present input is put first so that the menu can show it, but disabled so that it cannot
    // be chosen again.
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_EQ(menu->count(), 5) << "FM and the four inputs that can feed a filter";
}

TEST(SlotDetailScreen, ShiftCardFollowsTheDeviceAndTheFilterShape)
{
    struct Case {
        VekDeviceType type;
        bool supportUBflags;
        int fir;  // 0 AUTO, 1 MAN
        bool card;
        bool bandwidthActive;
    };
    // The card needs both a DSPUSB device and flag support; the bandwidth slider in it also needs
    // the MAN filter shape.
    const Case cases[] = {
        {VekDeviceType::DSPUSB, true, 1, true, true},
        {VekDeviceType::DSPUSB, true, 0, true, false},
        {VekDeviceType::DSPUSB, false, 1, false, false},
        {VekDeviceType::DSPNFC, true, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.type) + (c.supportUBflags ? " with flags" : " without flags") +
                     (c.fir == 0 ? " AUTO" : " MAN"));
        // A new harness for each case keeps the type, flags and filter shape of one from leaking
        // into the next.
        EditorHarness h;
        h.device->type = c.type;
        h.device->supportUBflags = c.supportUBflags;
        h.device->extras.fir.value = c.fir;
        auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
        EXPECT_EQ(editor->shiftCard()->isVisibleTo(editor), c.card);
        // Without the card the state of its slider means nothing, so the last column is not
        // compared in those cases.
        if (c.card) {
            EXPECT_EQ(editor->bandwidthShiftSlider()->isEnabled(), c.bandwidthActive);
        }
    }
}

TEST(SlotDetailScreen, ShiftSlidersChangeTheBankAtOnce)
{
    EditorHarness h;
    auto* editor = h.open<SlotDetailScreen>(h.device->slotBank()[0]);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(editor->levelShiftSlider(), Qt::Key_Right);
    QTest::keyClick(editor->bandwidthShiftSlider(), Qt::Key_Right);

    // Nothing has been confirmed at this point. Two presses take the level from 7 to 9, and since
    // 7 is 0dB the row reads +2dB.
    EXPECT_EQ(h.device->slotBank()[0].flags->levshift.value, 9);
    EXPECT_EQ(h.device->slotBank()[0].flags->bwshift.value, 4) << "two divisions: NARROW, STANDARD/AUTO, WIDE";
    EXPECT_TRUE(editor->rowTexts().contains("LEV ADJ: +2dB"));
    EXPECT_TRUE(editor->rowTexts().contains("BW ADJ: WIDE"));
}

// Opens the first filter's editor from its tile, then confirms it or leaves
// it with the back arrow.
void openFirstFilterAndLeave(bool confirm)
{
    EditorHarness h;
    // Declared after the harness, so the tile is destroyed first and never outlives the device
    // slot and context it was built from.
    SlotDspWidget tile(h.device->slotBank()[0], h.context());
    h.tapThenLeave<SlotDetailScreen>(tile, confirm);
}

TEST(SlotEditorLogLines, ConfirmingAndLeavingAreTold)
{
    // The last text of each row is the line of the opposite outcome, so confirming must not also
    // be told as cancelling, nor the other way round.
    vek::testing::expectLogLines({
        {"the editor left with the back arrow", [] { openFirstFilterAndLeave(false); },
         "[SlotDspWidget] Slot modifications canceled", "[SlotDetailScreen] Filter 1 confirmed"},
        {"the editor confirmed", [] { openFirstFilterAndLeave(true); }, "[SlotDetailScreen] Filter 1 confirmed",
         "[SlotDspWidget] Slot modifications canceled"},
    });
}

}  // namespace
}  // namespace vek::ui
