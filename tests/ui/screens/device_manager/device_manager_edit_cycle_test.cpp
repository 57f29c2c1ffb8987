// The installer's whole round on a simulated amplifier: READ, edit an input,
// a filter, the output and the extras through the real editors opened from
// the settings list, WRITE, and the device holds exactly the edited settings.

#include "device_manager_test_support.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/editors/slot/slot_detail_screen.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/output_dsp_widget.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/unsaved_changes_dialog.h"

#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

class EditCycle : public ::testing::Test {
protected:
    QStackedWidget stack;
    Navigator navigator{&stack, [](const QString&, const RouteArgs&) { return new Page; }};
    DeviceManagerRig rig;

    void SetUp() override
    {
        stack.resize(1180, 760);
        navigator.pushNamed(QStringLiteral("root"), {});
        stack.show();
        rig.navigator = &navigator;
        rig.plug();
        rig.open();
        rig.run(&DeviceManagerScreen::read);
        ASSERT_TRUE(rig.screen->settingsList());
    }

    // Taps the `index`-th tile of type `Tile` and answers the editor pushed.
    template <typename Tile, typename Editor>
    Editor* open(int index = 0)
    {
        int seen = 0;
        for (QWidget* widget : rig.screen->settingsList()->tiles()) {
            if (auto* tile = qobject_cast<Tile*>(widget); tile && seen++ == index) {
                tile->tap();
                waitFor([this] { return qobject_cast<Editor*>(navigator.current()) != nullptr; });
                return qobject_cast<Editor*>(navigator.current());
            }
        }
        return nullptr;
    }

    // CONFIRM, and back on the root page with the edit applied.
    template <typename Editor>
    void confirm(Editor* editor)
    {
        editor->confirm();
        EXPECT_TRUE(waitFor([this] { return navigator.depth() == 1; }));
        settle();  // the tile applies the result once its wait for the page resumes
    }
};

TEST_F(EditCycle, EditsMadeInEveryEditorReachTheDevice)
{
    const UsbBytes before = rig.amplifier->image();
    auto shown = rig.screen->shownDescription();

    auto* input = open<InputDspWidget, InputDetailScreen>(1);
    ASSERT_TRUE(input);
    input->attenuationSlider()->setValue(input->attenuationSlider()->maximum());
    confirm(input);
    const int inputAtt = shown->inputs[1].att.value;
    EXPECT_NE(inputAtt, 0);

    auto* filter = open<SlotDspWidget, SlotDetailScreen>(0);
    ASSERT_TRUE(filter);
    const int slotId = filter->state().working().id;
    const int outBefore = shown->slotBank()[static_cast<std::size_t>(slotId)].outIndex;
    filter->outputChannelSlider()->setValue(filter->outputChannelSlider()->value() + 2);
    confirm(filter);
    EXPECT_NE(shown->slotBank()[static_cast<std::size_t>(slotId)].outIndex, outBefore);

    auto* output = open<OutputDspWidget, OutputDetailScreen>(0);
    ASSERT_TRUE(output);
    const int levelBefore = shown->outputs[0].att.value;
    output->attenuationSlider()->setValue(output->attenuationSlider()->minimum());
    confirm(output);
    EXPECT_NE(shown->outputs[0].att.value, levelBefore);

    auto* extras = open<ExtrasDspWidget, ExtrasDetailScreen>(0);
    ASSERT_TRUE(extras);
    const bool monitorBefore = shown->extras.monitor.value;
    extras->monitorSwitch()->click();
    confirm(extras);
    EXPECT_NE(static_cast<bool>(shown->extras.monitor.value), monitorBefore);

    // What WRITE must change: the bytes of the four edited settings, and no
    // other byte of the unit (its own bytes outside the settings included).
    const cfg_version& layout = layoutOf(*shown, rig.layouts);
    const auto at = [](long long p) { return static_cast<std::size_t>(p); };
    std::set<std::size_t> inputBytes{at(layout.inputs.atten + 1LL * *layout.inputs.nbytes)};
    std::set<std::size_t> filterBytes;
    for (const int p : layout.css.outputFreq)
        filterBytes.insert(at(p + static_cast<long long>(slotId) * layout.css.nbytes));
    std::set<std::size_t> outputBytes{at(layout.output.interstage)};
    std::set<std::size_t> monitorBytes{at(layout.monitor)};

    rig.run(&DeviceManagerScreen::write);

    ASSERT_EQ(rig.amplifier->imagesStored(), 1);
    const UsbBytes after = rig.amplifier->image();
    std::set<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i])
            changed.insert(i);
    for (const std::set<std::size_t>* field : {&inputBytes, &filterBytes, &outputBytes, &monitorBytes}) {
        EXPECT_TRUE(std::any_of(field->begin(), field->end(), [&](std::size_t p) { return changed.count(p) > 0; }))
            << "an edited setting did not reach the device (byte " << *field->begin() << ")";
        for (const std::size_t p : *field)
            changed.erase(p);
    }
    EXPECT_TRUE(changed.empty()) << changed.size() << " other bytes changed, the first " << *changed.begin();
    // Read back from the device, the edits are there.
    EXPECT_EQ(rig.screen->shownDescription()->inputs[1].att.value, inputAtt);
    EXPECT_EQ(static_cast<bool>(rig.screen->shownDescription()->extras.monitor.value), !monitorBefore);
}

// An editor left with edits not confirmed (the back arrow, Escape, Home,
// closing the window all ask the page first) asks KEEP, DISCARD or CANCEL.
TEST_F(EditCycle, LeavingAnEditorWithEditsAsksToKeepDiscardOrStay)
{
    struct Case {
        const char* name;
        QPushButton* (UnsavedChangesDialog::*button)() const;
        bool leaves;
        bool kept;
    };
    const Case cases[] = {
        {"cancel", &UnsavedChangesDialog::cancelButton, false, false},
        {"discard", &UnsavedChangesDialog::discardButton, true, false},
        {"keep", &UnsavedChangesDialog::saveButton, true, true},
    };
    auto shown = rig.screen->shownDescription();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool monitorBefore = shown->extras.monitor.value;
        auto* extras = open<ExtrasDspWidget, ExtrasDetailScreen>(0);
        ASSERT_TRUE(extras);
        EXPECT_FALSE(extras->hasUnsavedChanges());
        extras->monitorSwitch()->click();
        ASSERT_TRUE(extras->hasUnsavedChanges());

        std::optional<bool> mayLeave;
        extras->settleUnsavedChanges().then([&](bool go) { mayLeave = go; });
        UnsavedChangesDialog* dialog = nullptr;
        ASSERT_TRUE(waitFor([&] {
            dialog = extras->findChild<UnsavedChangesDialog*>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("KEEP"));
        (dialog->*c.button)()->click();
        ASSERT_TRUE(waitFor([&] { return mayLeave.has_value(); }));
        EXPECT_EQ(*mayLeave, c.leaves);
        // What the window does when the page may go and is still there.
        if (*mayLeave && navigator.current() == extras)
            navigator.pop();
        if (!c.leaves) {
            EXPECT_EQ(navigator.current(), extras);
            extras->buttons()->clearButton()->click();
            EXPECT_FALSE(extras->hasUnsavedChanges());
            navigator.pop();
        }
        ASSERT_TRUE(waitFor([this] { return navigator.depth() == 1; }));
        settle();
        EXPECT_EQ(static_cast<bool>(shown->extras.monitor.value), c.kept ? !monitorBefore : monitorBefore);
    }
}

}  // namespace
}  // namespace vek::ui
