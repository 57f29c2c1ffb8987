// Undo, redo and the unsaved mark of a device page, the write preview and
// "Compare with device": a simulated amplifier, the real editors opened from
// the settings list, scripted answers.

#include "core/json/json_helper.h"
#include "device_manager_test_support.h"
#include "logic/files/scripted_file_dialogs.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/screens/device_manager/write_preview_words.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/output_dsp_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/shell/navigator.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// Takes the device page through the steps of a user: a tile is tapped, its editor opens on the
// navigator, something is changed and confirmed, and the page records the step. Tests keep JSON
// snapshots of the shown settings and compare them after undo, redo, READ or LOAD, which checks
// the whole description and not just the edited field. Beside the content they follow the unsaved
// mark, whose reference moves with READ, WRITE, SAVE and LOAD. Answers to dialogs and prompts have
// to be scripted before the command that asks for them.
class History : public ::testing::Test {
public:
    QStackedWidget stack;
    // Takes the address of `stack`, which is therefore declared first. The factory returns a plain
    // page for whatever route name it gets; the editors opened by the tiles have their own types
    // and do not come from it.
    Navigator navigator{&stack, [](const QString&, const RouteArgs&) { return new Page; }};
    DeviceManagerRig rig;
    QTemporaryDir dir;
    std::shared_ptr<vek::testing::ScriptedFileDialogs> dialogs = std::make_shared<vek::testing::ScriptedFileDialogs>();
    LogCapture quiet;

    // The root page goes in first, so a depth of 1 later means that no editor is open. Navigator
    // and dialogs are handed to the rig before it opens the screen. If the settings list is
    // missing, the fatal failure here keeps the test body from running.
    void SetUp() override
    {
        stack.resize(1180, 760);
        navigator.pushNamed(QStringLiteral("root"), {});
        stack.show();
        rig.navigator = &navigator;
        rig.fileDialogs = dialogs;
        rig.plug();
        rig.open();
        ASSERT_TRUE(rig.screen->settingsList());
    }

    DeviceManagerScreen& screen() { return *rig.screen; }
    Json shown() const { return rig.screen->shownDescription()->toJson(); }

    // Taps the `index`-th tile of type `Tile` and hands its editor to `edit`,
    // which changes something; then CONFIRM.
    template <typename Tile, typename Editor>
    void editWith(int index, const std::function<void(Editor&)>& edit)
    {
        int seen = 0;
        for (QWidget* widget : rig.screen->settingsList()->tiles()) {
            auto* tile = qobject_cast<Tile*>(widget);
            // The counter advances only for tiles of the wanted type, because the cast is tested
            // first. With index 1 the first matching tile raises it from 0 to 1 and is skipped,
            // and the second is taken.
            if (!tile || seen++ != index)
                continue;
            tile->tap();
            // The editor must be on top before `edit` can use it. A failed ASSERT here leaves only
            // this helper, not the test that called it, so the test's own checks still run.
            ASSERT_TRUE(waitFor([this] { return qobject_cast<Editor*>(navigator.current()) != nullptr; }));
            auto* editor = qobject_cast<Editor*>(navigator.current());
            edit(*editor);
            editor->confirm();
            // Back to the root page alone: the editor has closed, and settling afterwards lets the
            // page take in the change before the caller looks at it.
            ASSERT_TRUE(waitFor([this] { return navigator.depth() == 1; }));
            settle();
            return;
        }
        // Reached when the list has fewer tiles of this type than the index asks for.
        FAIL() << "no such tile";
    }

    // The value is the slope in dB without its sign: 4 is shown as "-4dB". Callers pass a value
    // that differs from the present one, since a confirmed editor without changes records no step.
    void outputSlope(int value)
    {
        editWith<OutputDspWidget, OutputDetailScreen>(
            0, [value](OutputDetailScreen& e) { e.slopeSlider()->setValue(value); });
    }
};

TEST_F(History, UndoAndRedoRestoreTheExactDescriptionForEveryEditor)
{
    struct Case {
        const char* editor;
        std::function<void(History&)> edit;
        const char* undoText;
    };
    const Case cases[] = {
        {"input",
         [](History& h) {
             // Two changes under one CONFIRM have to make one step, so that a single undo takes
             // back both the attenuation and the added filter.
             h.editWith<InputDspWidget, InputDetailScreen>(1, [](InputDetailScreen& e) {
                 e.attenuationSlider()->setValue(e.attenuationSlider()->maximum());
                 e.addFilter();  // a pending filter goes with the same CONFIRM
             });
         },
         "Undo Input UHF1"},
        {"filter",
         [](History& h) {
             h.editWith<SlotDspWidget, SlotDetailScreen>(0, [](SlotDetailScreen& e) {
                 // Moves relative to the present value, so the edit is a real change whatever
                 // channel the filter starts on.
                 e.outputChannelSlider()->setValue(e.outputChannelSlider()->value() + 2);
             });
         },
         "Undo Filter 1"},
        {"output", [](History& h) { h.outputSlope(4); }, "Undo Output OUT"},
        {"extras",
         [](History& h) {
             h.editWith<ExtrasDspWidget, ExtrasDetailScreen>(0, [](ExtrasDetailScreen& e) {
                 e.monitorSwitch()->click();
                 e.fastAgcSwitch()->click();
             });
         },
         "Undo Extras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        const Json before = shown();
        c.edit(*this);
        const Json after = shown();
        // Without this, an edit that did nothing would make the undo and redo comparisons below
        // meaningless.
        ASSERT_NE(after, before) << "the edit changed nothing";
        EXPECT_TRUE(screen().hasUnsavedChanges());
        EXPECT_EQ(screen().commandText(PageCommand::Undo), c.undoText);

        ASSERT_TRUE(screen().canRun(PageCommand::Undo));
        screen().run(PageCommand::Undo);
        EXPECT_EQ(shown(), before);
        EXPECT_FALSE(screen().hasUnsavedChanges()) << "back where the page started";

        ASSERT_TRUE(screen().canRun(PageCommand::Redo));
        screen().run(PageCommand::Redo);
        EXPECT_EQ(shown(), after);
        // Leaves the page as the case found it, so the next editor starts from the same settings.
        screen().run(PageCommand::Undo);
    }
    // Each case ended with its one step undone. If an editor had recorded two steps, one would
    // still be waiting here.
    EXPECT_FALSE(screen().canRun(PageCommand::Undo));
}

TEST_F(History, AnEditorLeftWithoutChangesRecordsNothing)
{
    // The helper still presses CONFIRM, so it is the unchanged description, not a cancelled
    // editor, that must leave no trace.
    editWith<OutputDspWidget, OutputDetailScreen>(0, [](OutputDetailScreen&) {});
    EXPECT_FALSE(screen().canRun(PageCommand::Undo));
    EXPECT_FALSE(screen().hasUnsavedChanges());
}

TEST_F(History, ResetLoadAndReadAreStepsToo)
{
    const Json defaults = shown();
    outputSlope(5);
    const Json edited = shown();

    // RESET brings the defaults back; undo brings the edit back.
    rig.prompts->answers = {true};
    rig.run(&DeviceManagerScreen::reset);
    EXPECT_EQ(shown(), defaults);
    EXPECT_TRUE(screen().hasUnsavedChanges()) << "the defaults are neither saved nor written";
    screen().undo();
    EXPECT_EQ(shown(), edited);

    // READ replaces the edit by the device's settings and marks them saved.
    rig.run(&DeviceManagerScreen::read);
    const Json device = shown();
    EXPECT_FALSE(screen().hasUnsavedChanges());
    EXPECT_EQ(screen().commandText(PageCommand::Undo), "Undo READ");
    screen().undo();
    EXPECT_EQ(shown(), edited) << "nothing typed is lost to a READ";
    // The mark follows the content through the history: undoing the READ brings back settings the
    // device does not hold, and redoing it clears the mark again.
    EXPECT_TRUE(screen().hasUnsavedChanges());
    screen().redo();
    EXPECT_EQ(shown(), device);
    EXPECT_FALSE(screen().hasUnsavedChanges());

    // LOAD of a file saved with other settings.
    outputSlope(7);
    dialogs->saveAnswer = dir.filePath(QStringLiteral("slope7.txt"));
    // Runs the event loop until the coroutine has finished, so the file exists before the steps
    // below go on.
    ASSERT_TRUE(QCoro::waitFor(screen().saveAs()));
    Json saved = shown();
    // A configuration file keeps no hardware and firmware release.
    saved["info"]["hw"] = 0;
    saved["info"]["fw"] = 0;
    // Takes slope 7 off the page again, so that finding 7 after the LOAD proves it came from the
    // file.
    screen().undo();
    dialogs->openAnswer = QStringList{dir.filePath(QStringLiteral("slope7.txt"))};
    screen().loadConfig();
    rig.waitForMachine();
    // The result of the wait is not used; if it times out, the expectation that follows reports
    // the wrong value.
    waitFor([this] { return shown()["outputs"][0]["slope"]["value"] == 7; });
    EXPECT_EQ(shown()["outputs"][0]["slope"]["value"], 7);
    EXPECT_FALSE(screen().hasUnsavedChanges()) << "the settings are the file's";
    EXPECT_EQ(screen().commandText(PageCommand::Undo), "Undo LOAD");
    EXPECT_EQ(screen().documentTitle(), "VX-11 USB — slope7.txt");
    EXPECT_EQ(shown(), saved);
}

TEST_F(History, TheUnsavedMarkFollowsEditsReadWriteAndSave)
{
    // Connected before the first edit, since a spy counts only signals sent after it was made.
    QSignalSpy changes(&screen(), &Page::commandsChanged);
    EXPECT_FALSE(screen().hasUnsavedChanges());
    EXPECT_EQ(screen().documentTitle(), "VX-11 USB");

    outputSlope(3);
    EXPECT_TRUE(screen().hasUnsavedChanges());
    EXPECT_GT(changes.count(), 0) << "the window is told";

    rig.run(&DeviceManagerScreen::read);
    EXPECT_FALSE(screen().hasUnsavedChanges()) << "READ: the settings are the device's";

    outputSlope(6);
    EXPECT_TRUE(screen().hasUnsavedChanges());
    rig.run(&DeviceManagerScreen::write);
    // Gives the mark time to clear after the write; the check below decides.
    waitFor([this] { return !screen().hasUnsavedChanges(); });
    EXPECT_FALSE(screen().hasUnsavedChanges()) << "WRITE: the device holds them";
    EXPECT_EQ(rig.amplifier->imagesStored(), 1);

    outputSlope(2);
    EXPECT_TRUE(screen().hasUnsavedChanges());
    dialogs->saveAnswer = dir.filePath(QStringLiteral("site.txt"));
    EXPECT_TRUE(QCoro::waitFor(screen().save())) << "no file open yet: asks where";
    EXPECT_FALSE(screen().hasUnsavedChanges()) << "SAVE: the file holds them";
    EXPECT_EQ(screen().documentTitle(), "VX-11 USB — site.txt");

    // Undo past the save: unsaved again; redo: saved again.
    screen().undo();
    // Undo returns to slope 6, which the amplifier holds since the WRITE, and yet it counts as
    // unsaved: the reference is now the later SAVE, with slope 2.
    EXPECT_TRUE(screen().hasUnsavedChanges());
    screen().redo();
    EXPECT_FALSE(screen().hasUnsavedChanges());

    // Save again goes to the open file without a dialog.
    outputSlope(9);
    // The suggested names grow with the save dialogs asked for, so an unchanged count shows that
    // none was opened.
    const std::size_t asked = dialogs->suggestedNames.size();
    EXPECT_TRUE(QCoro::waitFor(screen().save()));
    EXPECT_EQ(dialogs->suggestedNames.size(), asked);
    EXPECT_FALSE(screen().hasUnsavedChanges());
}

TEST_F(History, UnsavedChangesAreSavedDiscardedOrKept)
{
    EXPECT_TRUE(QCoro::waitFor(screen().settleUnsavedChanges())) << "nothing to ask";
    EXPECT_EQ(rig.prompts->unsavedQuestions, 0);

    outputSlope(4);
    rig.prompts->unsavedAnswers = {UnsavedAnswer::Cancel};
    // False tells the caller not to leave the page; the edit and its mark stay as they were.
    EXPECT_FALSE(QCoro::waitFor(screen().settleUnsavedChanges()));
    EXPECT_TRUE(screen().hasUnsavedChanges());

    rig.prompts->unsavedAnswers = {UnsavedAnswer::Save};
    dialogs->saveAnswer.reset();  // the save dialog cancelled: nothing saved, the page stays
    EXPECT_FALSE(QCoro::waitFor(screen().settleUnsavedChanges()));
    EXPECT_TRUE(screen().hasUnsavedChanges());

    rig.prompts->unsavedAnswers = {UnsavedAnswer::Save};
    dialogs->saveAnswer = dir.filePath(QStringLiteral("kept.txt"));
    EXPECT_TRUE(QCoro::waitFor(screen().settleUnsavedChanges()));
    EXPECT_FALSE(screen().hasUnsavedChanges());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept.txt"))));

    outputSlope(1);
    rig.prompts->unsavedAnswers = {UnsavedAnswer::Discard};
    EXPECT_TRUE(QCoro::waitFor(screen().settleUnsavedChanges()));
    // Four questions: Cancel, Save with its dialog cancelled, Save and Discard. The first call had
    // nothing unsaved and asked none.
    EXPECT_EQ(rig.prompts->unsavedQuestions, 4);
}

TEST_F(History, TheWritePreviewListsTheEditAndDecliningWritesNothing)
{
    // Puts the device's own settings on the page first, so that the slope is the one difference
    // the preview can list.
    rig.run(&DeviceManagerScreen::read);
    const UsbBytes before = rig.amplifier->image();
    outputSlope(4);

    rig.prompts->writeAnswers = {false};
    rig.run(&DeviceManagerScreen::write);

    ASSERT_EQ(rig.prompts->previews.size(), 1u);
    const WritePreview& preview = rig.prompts->previews.front();
    // One edit, one entry: the slope goes from the "-0dB" on the device to the "-4dB" on the page.
    ASSERT_EQ(preview.changes.size(), 1u);
    EXPECT_EQ(settingChangeWords(preview.changes.front(), Translations::of(AppLocale::en)),
              (SettingChangeWords{"Output OUT", "SLOPE", "-0dB", "-4dB"}));
    EXPECT_EQ(rig.amplifier->imagesStored(), 0);
    EXPECT_EQ(rig.amplifier->image(), before);
    EXPECT_EQ(rig.prompts->lastToast(), "OP CANCELED");
    EXPECT_TRUE(screen().hasUnsavedChanges()) << "the edit is still there";
}

TEST_F(History, AnUnchangedWriteSaysNothingChanges)
{
    rig.run(&DeviceManagerScreen::read);
    rig.run(&DeviceManagerScreen::write);
    // The preview is shown even when there is nothing to change, and says so, instead of the write
    // going ahead unannounced.
    ASSERT_EQ(rig.prompts->previews.size(), 1u);
    EXPECT_TRUE(rig.prompts->previews.front().nothingChanges());
}

TEST_F(History, CompareWithDeviceListsTheEditsSinceTheRead)
{
    // The comparison uses the settings kept from the last READ, so it is not offered before there
    // has been one.
    EXPECT_FALSE(screen().canRun(PageCommand::CompareWithDevice)) << "nothing read yet";
    rig.run(&DeviceManagerScreen::read);
    ASSERT_TRUE(screen().canRun(PageCommand::CompareWithDevice));
    screen().run(PageCommand::CompareWithDevice);
    ASSERT_EQ(rig.prompts->comparisons.size(), 1u);
    EXPECT_TRUE(rig.prompts->comparisons.back().nothingChanges());

    outputSlope(2);
    screen().run(PageCommand::CompareWithDevice);
    // The second comparison is added to the first, so the latest is taken from the back; the size
    // is asserted before it is used.
    ASSERT_EQ(rig.prompts->comparisons.size(), 2u);
    const std::vector<SettingChange>& changes = rig.prompts->comparisons.back().changes;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(settingChangeWords(changes.front(), Translations::of(AppLocale::en)),
              (SettingChangeWords{"Output OUT", "SLOPE", "-0dB", "-2dB"}));
    EXPECT_EQ(rig.amplifier->imagesStored(), 0) << "a comparison talks to no device";
}

TEST_F(History, CommandsWaitForAnExchangeAndAnOpenEditor)
{
    outputSlope(3);
    EXPECT_TRUE(screen().canRun(PageCommand::Undo));
    EXPECT_TRUE(screen().canRun(PageCommand::Read));
    EXPECT_TRUE(screen().canRun(PageCommand::Save));
    // The edit makes no difference here: without a READ there is still nothing to compare with.
    EXPECT_FALSE(screen().canRun(PageCommand::CompareWithDevice));

    // While the device is read, nothing may change the settings.
    QCoro::Task<void> reading = screen().read();
    EXPECT_FALSE(screen().canRun(PageCommand::Undo));
    EXPECT_FALSE(screen().canRun(PageCommand::Write));
    EXPECT_FALSE(screen().canRun(PageCommand::OpenConfiguration));
    // The exchange has to be finished before the test ends, and only then may the commands come
    // back.
    QCoro::waitFor(std::move(reading));
    rig.waitForMachine();
    EXPECT_TRUE(screen().canRun(PageCommand::Undo));
}

}  // namespace
}  // namespace vek::ui
