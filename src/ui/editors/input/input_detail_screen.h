#pragma once
// The editor of one input, a full page: remote supply, attenuation or gain,
// DAB switch, threshold and LTE filter of a working copy, CONFIRM and CLEAR,
// and, for every input but BAND, the input's filters with a button that adds
// one. Filters added or edited from here change the editor's own copy of the
// filter bank: they are pending edits like the others. CONFIRM closes the
// page with the edited input and bank (an InputEditResult in the std::any);
// CLEAR undoes every edit of the screen, filters included; the back arrow and
// Escape close it with nothing, leaving the description as it was.

#include "logic/settings/input_editor_state.h"
#include "logic/settings/input_setup.h"
#include "ui/editors/common/detail_page.h"
#include "ui/settings/settings_editors.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vek::ui {

class ConfirmClearBar;
class EditorCard;
class RoundButton;
class SlotDspWidget;
class RangeSlider;
class ToggleSwitch;

class InputDetailScreen : public DetailPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "InputDetailScreen";

    // Needs the context's description and plan: null without them (logged).
    static Page* create(const Input& input, const SettingsContext& context);

    InputDetailScreen(const Input& input, SettingsContext context, QWidget* parent = nullptr);

    const InputEditorState& state() const { return state_; }
    // The description as this editor has it: the device's, with the filter
    // bank's pending edits.
    const VekDeviceDsp& pendingDevice() const { return *pending_; }

    void confirm() override;
    // The input's own settings, or the filters added or changed from here.
    bool edited() const override;
    void clear();
    // Takes the first free filter of the bank for this input (nothing when
    // every filter is in use) and shows it.
    void addFilter();
    void retranslate() override;

    // ---- the controls, for keyboard wiring and tests ----
    ToggleSwitch* dcSwitch() const { return dcSwitch_; }
    ToggleSwitch* attenuationSwitch() const { return attSwitch_; }
    RangeSlider* attenuationSlider() const { return attSlider_; }
    ToggleSwitch* dabSwitch() const { return dabSwitch_; }
    RangeSlider* thresholdSlider() const { return thresSlider_; }
    QComboBox* lteMenu() const { return lteMenu_; }
    ConfirmClearBar* buttons() const { return buttons_; }
    RoundButton* addButton() const { return addButton_; }
    QLabel* filtersHeader() const { return filtersHeader_; }
    QList<SlotDspWidget*> filterTiles() const { return tiles_; }
    // The texts of the rows, top to bottom, as shown (hidden rows left out).
    QStringList rowTexts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildRows();
    // Shows the working copy: row texts, switches, sliders, menu.
    void refresh();
    void rebuildFilters();
    void placeAddButton();

    InputEditorState state_;
    SettingsContext context_;
    // A copy of the description whose filter bank the screen edits, and the
    // bank as it was when the screen opened (for CLEAR).
    std::shared_ptr<VekDeviceDsp> pending_;
    std::vector<Slot> openingBank_;

    EditorCard* card_ = nullptr;
    QLabel* dcLabel_ = nullptr;
    ToggleSwitch* dcSwitch_ = nullptr;
    QLabel* attLabel_ = nullptr;
    ToggleSwitch* attSwitch_ = nullptr;
    RangeSlider* attSlider_ = nullptr;
    QLabel* dabLabel_ = nullptr;
    ToggleSwitch* dabSwitch_ = nullptr;
    QLabel* thresLabel_ = nullptr;
    RangeSlider* thresSlider_ = nullptr;
    QLabel* lteLabel_ = nullptr;
    QComboBox* lteMenu_ = nullptr;
    ConfirmClearBar* buttons_ = nullptr;
    QLabel* filtersHeader_ = nullptr;
    QWidget* filtersHost_ = nullptr;
    QVBoxLayout* filtersColumn_ = nullptr;
    QList<SlotDspWidget*> tiles_;
    RoundButton* addButton_ = nullptr;
};

}  // namespace vek::ui
