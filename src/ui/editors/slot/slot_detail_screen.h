#pragma once
// The editor of one filter, a full page: the enable switch, and while the
// filter is on its input, width, input and output channels and, on USB
// devices, the bandwidth, frequency and level shifts. CONFIRM closes the
// page with the edited copy (a Slot in the std::any); the back arrow and
// Escape close it with nothing. Shift values belong to the bank slot itself
// and change at once.

#include "logic/settings/slot_editor_state.h"
#include "ui/editors/common/detail_page.h"
#include "ui/settings/settings_editors.h"

#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vek::ui {

class ConfirmClearBar;
class EditorCard;
class RangeSlider;
class ToggleSwitch;

class SlotDetailScreen : public DetailPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "SlotDetailScreen";

    // Needs the context's description and plan: null without them (logged).
    static Page* create(const Slot& slot, const SettingsContext& context);

    SlotDetailScreen(const Slot& slot, SettingsContext context, QWidget* parent = nullptr);

    const SlotEditorState& state() const { return *state_; }

    void confirm() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    bool edited() const override { return state_ && state_->edited(); }
    void clear();
    void retranslate() override;

    // ---- the controls, for keyboard wiring and tests ----
    ToggleSwitch* enableSwitch() const { return enableSwitch_; }
    QComboBox* inputMenu() const { return inputMenu_; }
    RangeSlider* widthSlider() const { return widthSlider_; }
    RangeSlider* inputChannelSlider() const { return inSlider_; }
    RangeSlider* outputChannelSlider() const { return outSlider_; }
    // Beside each channel slider: the channel typed by name, number or frequency.
    QLineEdit* inputChannelEntry() const { return inEntry_; }
    QLineEdit* outputChannelEntry() const { return outEntry_; }
    RangeSlider* bandwidthShiftSlider() const { return bwSlider_; }
    RangeSlider* frequencyShiftSlider() const { return freqSlider_; }
    RangeSlider* levelShiftSlider() const { return levSlider_; }
    EditorCard* channelCard() const { return channelCard_; }
    EditorCard* shiftCard() const { return shiftCard_; }
    ConfirmClearBar* buttons() const { return buttons_; }
    // The texts of the rows, top to bottom, as shown (hidden rows left out).
    QStringList rowTexts() const;

private:
    void buildRows();
    // Shows the working copy: which rows exist, their texts and controls.
    void refresh();
    void fillInputMenu();
    // A channel slider with its typed entry, as one row's control.
    QWidget* channelRow(RangeSlider* slider, QLineEdit* entry, bool input);
    void takeTypedChannel(QLineEdit* entry, bool input);

    SettingsContext context_;
    // Built after the context it refers to.
    std::optional<SlotEditorState> state_;

    EditorCard* mainCard_ = nullptr;
    QLabel* enableLabel_ = nullptr;
    ToggleSwitch* enableSwitch_ = nullptr;
    QLabel* inputLabel_ = nullptr;
    QComboBox* inputMenu_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    RangeSlider* widthSlider_ = nullptr;
    EditorCard* channelCard_ = nullptr;
    QLabel* inLabel_ = nullptr;
    RangeSlider* inSlider_ = nullptr;
    QLabel* outLabel_ = nullptr;
    RangeSlider* outSlider_ = nullptr;
    QLineEdit* inEntry_ = nullptr;
    QLineEdit* outEntry_ = nullptr;
    EditorCard* shiftCard_ = nullptr;
    QLabel* bwLabel_ = nullptr;
    RangeSlider* bwSlider_ = nullptr;
    QLabel* freqLabel_ = nullptr;
    RangeSlider* freqSlider_ = nullptr;
    QLabel* levLabel_ = nullptr;
    RangeSlider* levSlider_ = nullptr;
    ConfirmClearBar* buttons_ = nullptr;
};

}  // namespace vek::ui
