#pragma once
// The editor of one output, a full page: attenuation (or gain, or level),
// slope and VHF attenuation of a working copy, CONFIRM and CLEAR. CONFIRM
// (or Enter) closes the page with the edited copy (an Output in the
// std::any); the back arrow and Escape close it with nothing.

#include "logic/settings/output_editor_state.h"
#include "ui/editors/common/detail_page.h"
#include "ui/settings/settings_editors.h"

class QLabel;

namespace vek::ui {

class ConfirmClearBar;
class EditorCard;
class RangeSlider;
class ToggleSwitch;

class OutputDetailScreen : public DetailPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "OutputDetailScreen";

    static Page* create(const Output& output, const SettingsContext& context);

    explicit OutputDetailScreen(const Output& output, QWidget* parent = nullptr);

    const OutputEditorState& state() const { return state_; }

    void confirm() override;
    bool edited() const override { return state_.edited(); }
    void clear();
    void retranslate() override;

    // ---- the controls, for keyboard wiring and tests ----
    ToggleSwitch* attenuationSwitch() const { return attSwitch_; }
    RangeSlider* attenuationSlider() const { return attSlider_; }
    RangeSlider* slopeSlider() const { return slopeSlider_; }
    RangeSlider* vhfAttenuationSlider() const { return vhfSlider_; }
    ConfirmClearBar* buttons() const { return buttons_; }
    // The texts of the cards, top to bottom, as shown (hidden cards left out).
    QStringList rowTexts() const;

private:
    void build();
    // Shows the working copy: texts, switch and sliders.
    void refresh();

    OutputEditorState state_;

    EditorCard* attCard_ = nullptr;
    QLabel* attLabel_ = nullptr;
    ToggleSwitch* attSwitch_ = nullptr;
    RangeSlider* attSlider_ = nullptr;
    EditorCard* slopeCard_ = nullptr;
    QLabel* slopeLabel_ = nullptr;
    RangeSlider* slopeSlider_ = nullptr;
    EditorCard* vhfCard_ = nullptr;
    QLabel* vhfLabel_ = nullptr;
    RangeSlider* vhfSlider_ = nullptr;
    ConfirmClearBar* buttons_ = nullptr;
};

}  // namespace vek::ui
