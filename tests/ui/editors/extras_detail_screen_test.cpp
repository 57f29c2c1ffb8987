// The extras editor driven as the user drives it: opened from its tile,
// changed with the keyboard, confirmed or left, and the AUTO filter-shape
// question answered yes, no or closed.

#include "ui/editors/extras/extras_detail_screen.h"
#include "core/log_lines.h"
#include "settings_editor_window.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/settings/extras_dab_state.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/widgets/yes_no_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using testing::SettingsEditorWindow;
namespace fixture = vek::testing::extras_device;

std::vector<int> bandwidthShifts(const VekDeviceDsp& device)
{
    std::vector<int> values;
    for (const Slot& s : device.slotBank())
        values.push_back(s.flags->bwshift.value);
    return values;
}

ExtrasDetailScreen* openFromTile(SettingsEditorWindow& w, ExtrasDspWidget& tile)
{
    tile.tap();
    testing::settle();
    return w.current<ExtrasDetailScreen>();
}

// The AUTO question, once it is on screen.
YesNoDialog* question(ExtrasDetailScreen* editor)
{
    YesNoDialog* dialog = nullptr;
    testing::waitFor([&] {
        dialog = editor->findChild<YesNoDialog*>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

// Chooses AUTO (one up from MAN) with the keyboard.
YesNoDialog* chooseAuto(ExtrasDetailScreen* editor)
{
    editor->filterShapeMenu()->setFocus();
    QTest::keyClick(editor->filterShapeMenu(), Qt::Key_Up);
    return question(editor);
}

TEST(ExtrasDetailScreen, ShowsEveryRowTheDeviceLetsTheUserChange)
{
    SettingsEditorWindow w;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Extras");
    EXPECT_EQ(editor->rowTexts(),
              (QStringList{"REMOTE SUPPLY: 12V", "LTE: 4G", "THRES: 55 dBuV", "FAST AGC: OFF", "MONITOR: OFF",
                           "FILTER SHAPE: MAN", "PLAN: Europe (CCIR)", "DAB: OFF"}));
    EXPECT_EQ(editor->thresholdSlider()->range().divisions, 30);
    w.back();

    w.device->extras.remoteDC.userChange = false;
    w.device->extras.monitor.support = false;
    w.device->inputs[fixture::kVhf].switchdab = SwitchDab{true, false};  // the input's switch governs DAB
    tile.rebuild();
    editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rowTexts(),
              (QStringList{"LTE: 4G", "THRES: 55 dBuV", "FAST AGC: OFF", "FILTER SHAPE: MAN", "PLAN: Europe (CCIR)"}));
}

TEST(ExtrasDetailScreen, ConfirmingSpreadsLteAndThresholdAndPlacesTheDabFilters)
{
    SettingsEditorWindow w;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);

    editor->lteMenu()->setFocus();
    QTest::keyClick(editor->lteMenu(), Qt::Key_Down);
    QTest::keyClick(editor->thresholdSlider(), Qt::Key_Right);
    QTest::keyClick(editor->thresholdSlider(), Qt::Key_Right);
    QTest::keyClick(editor->dabSwitch(), Qt::Key_Space);
    EXPECT_TRUE(editor->dabState().on) << "the DAB switch acts on DAB mode at once";
    EXPECT_EQ(editor->rowTexts().mid(1, 2), (QStringList{"LTE: 5G", "THRES: 57 dBuV"}));
    EXPECT_FALSE(w.device->slotBank()[3].enable) << "the bank waits for confirmation";

    QTest::keyClick(editor->thresholdSlider(), Qt::Key_Enter);
    testing::settle();

    EXPECT_EQ(w.navigator->depth(), 1);
    for (const Input& in : w.device->inputs) {
        EXPECT_EQ(in.lte.value, 2) << in.name;
        EXPECT_EQ(in.thres.value, 57) << in.name;
    }
    EXPECT_EQ(w.device->extras.threshold.value, 57);
    for (int id : {3, 4}) {
        const Slot& s = w.device->slotBank()[id];
        EXPECT_TRUE(s.enable);
        EXPECT_EQ(s.inNum, fixture::kVhf);
        EXPECT_EQ(s.bandIndex, 0);
        EXPECT_EQ(s.inIndex, fixture::kDabIndex);
        EXPECT_EQ(s.outIndex, fixture::kDabIndex);
    }
    EXPECT_EQ(w.refreshes, 1) << "the filter tiles must show the DAB filters";
}

TEST(ExtrasDetailScreen, LeavingWithTheBackArrowPutsDabModeBackAndChangesNothing)
{
    SettingsEditorWindow w;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->dabSwitch(), Qt::Key_Space);
    QTest::keyClick(editor->fastAgcSwitch(), Qt::Key_Space);
    ASSERT_TRUE(editor->dabState().on);

    w.back();

    EXPECT_FALSE(tile.dabState().on);
    EXPECT_FALSE(w.device->extras.fastagc.value);
    EXPECT_FALSE(w.device->slotBank()[3].enable);

    // Reopened and confirmed with DAB off: the reserved slots, ordinary
    // filters while DAB is off, keep what they are.
    w.device->slotBank()[3].enable = true;
    editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    editor->confirm();
    testing::settle();
    EXPECT_TRUE(w.device->slotBank()[3].enable);
}

TEST(ExtrasDetailScreen, ClearBringsBackTheOpeningValuesAndDabMode)
{
    SettingsEditorWindow w;
    w.device->extras.threshold.value = 30;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rowTexts()[2], "THRES: 55 dBuV");
    QTest::keyClick(editor->dabSwitch(), Qt::Key_Space);
    QTest::keyClick(editor->monitorSwitch(), Qt::Key_Space);

    editor->buttons()->clearButton()->click();

    EXPECT_EQ(w.current<ExtrasDetailScreen>(), editor);
    EXPECT_EQ(editor->rowTexts()[2], "THRES: 30 dBuV");
    EXPECT_EQ(editor->rowTexts()[4], "MONITOR: OFF");
    EXPECT_EQ(editor->rowTexts()[7], "DAB: OFF");
    EXPECT_FALSE(editor->dabState().on);
}

TEST(ExtrasDetailScreen, AutoAnsweredYesResetsEveryBandwidthShiftEvenIfTheEditorIsLeft)
{
    SettingsEditorWindow w;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);

    YesNoDialog* dialog = chooseAuto(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(editor->questionOpen());
    editor->confirm();
    EXPECT_EQ(w.current<ExtrasDetailScreen>(), editor) << "no confirmation while the question waits";

    dialog->yesButton()->click();
    testing::settle();

    EXPECT_EQ(bandwidthShifts(*w.device), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(editor->rowTexts()[5], "FILTER SHAPE: AUTO");
    EXPECT_EQ(editor->filterShapeMenu()->currentText(), "AUTO");

    w.back();
    EXPECT_EQ(bandwidthShifts(*w.device), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(w.device->extras.fir.value, 1) << "the shape itself needs confirmation";
}

TEST(ExtrasDetailScreen, AutoAnsweredNoOrClosedChoosesMan)
{
    enum class Answer { No, Escape, Closed };
    for (Answer answer : {Answer::No, Answer::Escape, Answer::Closed}) {
        SettingsEditorWindow w;
        const std::vector<int> before = bandwidthShifts(*w.device);
        ExtrasDspWidget tile(w.device->extras, w.context());
        auto* editor = openFromTile(w, tile);
        ASSERT_NE(editor, nullptr);

        YesNoDialog* dialog = chooseAuto(editor);
        ASSERT_NE(dialog, nullptr);
        switch (answer) {
            case Answer::No:
                dialog->noButton()->click();
                break;
            case Answer::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case Answer::Closed:
                dialog->close();
                break;
        }
        testing::settle();

        EXPECT_FALSE(editor->questionOpen());
        EXPECT_EQ(editor->rowTexts()[5], "FILTER SHAPE: MAN") << static_cast<int>(answer);
        EXPECT_EQ(editor->filterShapeMenu()->currentText(), "MAN");
        EXPECT_EQ(bandwidthShifts(*w.device), before);
    }
}

TEST(ExtrasDetailScreen, OtherDevicesChooseAutoWithoutAQuestion)
{
    SettingsEditorWindow w;
    w.device->type = VekDeviceType::DSPKOVR;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);

    editor->filterShapeMenu()->setFocus();
    QTest::keyClick(editor->filterShapeMenu(), Qt::Key_Up);
    testing::settle();

    EXPECT_EQ(editor->findChild<YesNoDialog*>(), nullptr);
    EXPECT_EQ(editor->rowTexts()[5], "FILTER SHAPE: AUTO");
    editor->confirm();
    testing::settle();
    EXPECT_EQ(w.device->extras.fir.value, 0);
}

// Opens the extras editor from its tile, chooses AUTO and answers the
// question about the bandwidth shifts.
void chooseAutoAndAnswer(bool yes)
{
    SettingsEditorWindow w;
    ExtrasDspWidget tile(w.device->extras, w.context());
    auto* editor = openFromTile(w, tile);
    ASSERT_NE(editor, nullptr);
    YesNoDialog* dialog = chooseAuto(editor);
    ASSERT_NE(dialog, nullptr);
    (yes ? dialog->yesButton() : dialog->noButton())->click();
    testing::settle();
}

TEST(ExtrasEditorLogLines, TheAnswerAboutTheBandwidthShiftsIsTold)
{
    const auto yes = [] { chooseAutoAndAnswer(true); };
    const auto no = [] { chooseAutoAndAnswer(false); };
    vek::testing::expectLogLines({
        {"answered yes", yes, "[ExtrasDetailScreen] Reset all BW flags? YES"},
        {"answered yes: the reset", yes, "[ExtrasDetailScreen] Reset all BW flags!"},
        {"answered no", no, "[ExtrasDetailScreen] Reset all BW flags? NO", "[ExtrasDetailScreen] Reset all BW flags!"},
    });
}

}  // namespace
}  // namespace vek::ui
