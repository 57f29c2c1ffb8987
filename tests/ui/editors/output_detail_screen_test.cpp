// The output editor driven as the user drives it: opened from its tile,
// changed with the mouse and the keyboard, confirmed, cleared or left.

#include "ui/editors/output/output_detail_screen.h"
#include "core/log_lines.h"
#include "settings_editor_window.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/settings/output_dsp_widget.h"

#include <QPushButton>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using testing::SettingsEditorWindow;

// Checks the output editor against an Output held by the test device: key presses and clicks go to
// the sliders, the switch and the buttons, then the row texts, the stored values and the tile are
// read back. Edits collect in the editor's working state and reach the Output only on
// confirmation, so tests compare both sides before and after. The device must be set up before the
// tile is tapped, and events must settle after the tap before the current screen is asked for. A
// wrong or missing screen shows up as a null pointer, which callers assert against first.
OutputDetailScreen* openFromTile(SettingsEditorWindow& w, OutputDspWidget& tile)
{
    tile.tap();
    testing::settle();
    return w.current<OutputDetailScreen>();
}

TEST(OutputDetailScreen, KeyboardEditsReachTheOutputOnlyOnEnter)
{
    SettingsEditorWindow w;
    Output& output = w.device->outputs[0];
    OutputDspWidget tile(output, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Output OUT");
    EXPECT_EQ(editor->rowTexts(), (QStringList{"LEVEL: 105dBuV", "SLOPE: -2dB", "VHF ATT: -4dB"}));

    // A level slider: moving right raises the level, i.e. lowers the value.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor->attenuationSlider(), Qt::Key_Right);
    // The two presses differ in direction: Right takes the slope from 2 to 3, while Left takes the
    // VHF attenuation from 4 to 3.
    QTest::keyClick(editor->slopeSlider(), Qt::Key_Right);
    QTest::keyClick(editor->vhfAttenuationSlider(), Qt::Key_Left);
    EXPECT_EQ(editor->rowTexts(), (QStringList{"LEVEL: 108dBuV", "SLOPE: -3dB", "VHF ATT: -3dB"}));
    EXPECT_EQ(output.att.value, 10) << "nothing reaches the output before confirmation";

    // Return goes to one slider only, yet the checks below expect the values of all three: the key
    // confirms the whole editor, not the focused row.
    QTest::keyClick(editor->vhfAttenuationSlider(), Qt::Key_Return);
    testing::settle();

    EXPECT_EQ(w.navigator->depth(), 1);
    // LEVEL runs against the stored value: 10 reads 105dBuV, and three steps right store 7, which
    // reads 108dBuV.
    EXPECT_EQ(output.att.value, 7);
    EXPECT_EQ(output.slope.value, 3);
    EXPECT_EQ(output.attvhf.value, 3);
    EXPECT_EQ(tile.summary().rows[0].text, "108dBuV") << "the tile shows the confirmed values";
}

TEST(OutputDetailScreen, TheBackArrowChangesNothing)
{
    SettingsEditorWindow w;
    Output& output = w.device->outputs[0];
    OutputDspWidget tile(output, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    // The slope has to leave its opening 2 here, or the check after the back arrow would prove
    // nothing.
    QTest::keyClick(editor->slopeSlider(), Qt::Key_End);

    w.back();

    EXPECT_EQ(output.slope.value, 2);
}

TEST(OutputDetailScreen, ClearRestoresTheThreeValuesAndStaysOpen)
{
    SettingsEditorWindow w;
    Output& output = w.device->outputs[0];
    OutputDspWidget tile(output, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->attenuationSlider(), Qt::Key_Home);
    QTest::keyClick(editor->slopeSlider(), Qt::Key_End);
    QTest::keyClick(editor->vhfAttenuationSlider(), Qt::Key_End);
    // Guards the test itself: if the keys had moved nothing, the texts after Clear would match
    // without Clear doing any work.
    ASSERT_NE(editor->rowTexts()[1], "SLOPE: -2dB");

    editor->buttons()->clearButton()->click();

    // The same pointer as before means that Clear neither closed the editor nor opened another
    // one.
    EXPECT_EQ(w.current<OutputDetailScreen>(), editor);
    EXPECT_EQ(editor->rowTexts(), (QStringList{"LEVEL: 105dBuV", "SLOPE: -2dB", "VHF ATT: -4dB"}));
    EXPECT_EQ(editor->slopeSlider()->value(), 2);

    // Confirming after Clear shows that the working values were restored too, not just the texts:
    // 10, 2 and 4 are what gets stored.
    editor->buttons()->confirmButton()->click();
    testing::settle();
    EXPECT_EQ(output.att.value, 10);
    EXPECT_EQ(output.slope.value, 2);
    EXPECT_EQ(output.attvhf.value, 4);
}

TEST(OutputDetailScreen, AnOnOffAmplifierIsASwitch)
{
    SettingsEditorWindow w;
    Output& output = w.device->outputs[0];
    output.att = OutputAttenuation{true, true, OutputAttenuationType::ONOFF, 0, 1, 1, 0, 1};
    // Two separate reasons to drop a card: the slope is not supported at all, while the VHF
    // attenuation may not be changed by the user.
    output.slope.support = false;
    output.attvhf.userChange = false;
    OutputDspWidget tile(output, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);

    EXPECT_EQ(editor->rowTexts(), (QStringList{"AMP: OFF"})) << "no card for what cannot be changed";
    EXPECT_FALSE(editor->attenuationSwitch()->isChecked());
    // isVisibleTo asks whether the slider would show if the editor did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(editor->attenuationSlider()->isVisibleTo(editor));

    QTest::keyClick(editor->attenuationSwitch(), Qt::Key_Space);
    EXPECT_EQ(editor->rowTexts(), (QStringList{"AMP: ON"}));
    editor->confirm();
    testing::settle();
    // The stored value is inverted against the switch: 1 is OFF and 0 is ON.
    EXPECT_EQ(output.att.value, 0);
}

TEST(OutputDetailScreen, ATenStepSliderMovesByItsDivisions)
{
    SettingsEditorWindow w;
    Output& output = w.device->outputs[0];
    output.att = OutputAttenuation{true, true, OutputAttenuationType::ATTEN, 0, 20, 5, 3, 10};
    OutputDspWidget tile(output, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rowTexts()[0], "ATTEN: -10dB") << "an output's attenuation is shown without its floor";

    QTest::keyClick(editor->attenuationSlider(), Qt::Key_Right);
    // One press adds 5, from 10 to 15. Right raises the stored value here, whereas on the LEVEL
    // slider of the first test it lowers it.
    EXPECT_EQ(editor->state().working().att.value, 15);
    EXPECT_EQ(editor->rowTexts()[0], "ATTEN: -15dB");
}

// Opens the first output's editor from its tile, then confirms it or leaves
// it with the back arrow.
void openFirstOutputAndLeave(bool confirm)
{
    SettingsEditorWindow w;
    OutputDspWidget tile(w.device->outputs[0], w.context());
    auto* editor = openFromTile(w, tile);
    // A fatal assertion returns from this helper only, which is also why the helper must return
    // void; the calling test goes on.
    ASSERT_NE(editor, nullptr);
    if (confirm) {
        editor->buttons()->confirmButton()->click();
        testing::settle();
    } else {
        w.back();
    }
}

TEST(OutputEditorLogLines, OpeningConfirmingAndLeavingAreTold)
{
    // Wrapped in lambdas so that each use runs the whole scenario in a fresh window.
    const auto confirmed = [] { openFirstOutputAndLeave(true); };
    const auto left = [] { openFirstOutputAndLeave(false); };
    // Where a fourth text is given, it is the line belonging to the other way out, so confirming
    // and leaving cannot be mistaken for each other.
    vek::testing::expectLogLines({
        {"the tile tapped", left, "[OutputDspWidget] Output 0 tapped"},
        {"the editor opened", left, "[OutputDetailScreen] Output 0 OUT opened"},
        {"the editor left with the back arrow", left, "[OutputDspWidget] Output modifications canceled",
         "[OutputDetailScreen] Output 0 confirmed"},
        {"the editor confirmed", confirmed, "[OutputDetailScreen] Output 0 confirmed",
         "[OutputDspWidget] Output modifications canceled"},
    });
}

}  // namespace
}  // namespace vek::ui
