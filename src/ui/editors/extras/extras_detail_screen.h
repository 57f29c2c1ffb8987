#pragma once
// The editor of the device-wide extras, a full page: remote supply, LTE
// filter, threshold, fast AGC, monitor, filter shape, channel plan and DAB
// mode, CONFIRM and CLEAR. CONFIRM (or Enter) closes the page with an
// ExtrasResult in the std::any; the back arrow and Escape close it with
// nothing.
//
// The DAB switch changes the process-wide DAB mode at once, as the extras
// tile reads it; leaving the page without confirming puts it back. Choosing
// the AUTO filter shape on a USB device first asks whether every filter's
// bandwidth flag is to be reset: YES resets them in the description at once,
// NO (or closing the question) chooses MAN instead.

#include "logic/settings/extras_editor_state.h"
#include "ui/editors/common/detail_page.h"
#include "ui/settings/extras_dab_state.h"
#include "ui/settings/settings_editors.h"

#include <QCoro/QCoroTask>

#include <memory>

class QComboBox;
class QLabel;

namespace vek::ui {

class ConfirmClearBar;
class EditorCard;
class RangeSlider;
class ToggleSwitch;

class ExtrasDetailScreen : public DetailPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "ExtrasDetailScreen";

    // Needs the context's description: null without it (logged).
    static Page* create(const Extras& extras, const SettingsContext& context);

    // `dab` is the process-wide DAB state the editor reads and switches.
    ExtrasDetailScreen(const Extras& extras, std::shared_ptr<VekDeviceDsp> device, ExtrasDabState dab,
                       QWidget* parent = nullptr);
    ~ExtrasDetailScreen() override;

    const ExtrasEditorState& state() const { return state_; }

    void confirm() override;
    bool edited() const override { return state_.edited(); }
    void clear();
    void retranslate() override;
    // The filter-shape menu's choice; may ask the bandwidth question first.
    QCoro::Task<void> chooseFilterShape(int position);
    // Whether the bandwidth question is waiting for its answer.
    bool questionOpen() const { return questionOpen_; }

    // ---- the controls, for keyboard wiring and tests ----
    QComboBox* remoteSupplyMenu() const { return remoteMenu_; }
    QComboBox* lteMenu() const { return lteMenu_; }
    RangeSlider* thresholdSlider() const { return thresSlider_; }
    ToggleSwitch* fastAgcSwitch() const { return agcSwitch_; }
    ToggleSwitch* monitorSwitch() const { return monitorSwitch_; }
    QComboBox* filterShapeMenu() const { return firMenu_; }
    QComboBox* planMenu() const { return planMenu_; }
    ToggleSwitch* dabSwitch() const { return dabSwitch_; }
    ConfirmClearBar* buttons() const { return buttons_; }
    // The texts of the rows, top to bottom, as shown (hidden rows left out).
    QStringList rowTexts() const;

    // DAB mode as the editor has it now (the switch acts on it at once).
    const ExtrasDabState& dabState() const { return dab_; }

private:
    void build();
    // Shows the working values: texts, menus, switches, slider.
    void refresh();
    void setDab(bool on);

    std::shared_ptr<VekDeviceDsp> device_;
    // DAB mode as this editor has it (the tile takes it on confirmation).
    ExtrasDabState dab_;
    ExtrasEditorState state_;
    bool confirmed_ = false;
    bool questionOpen_ = false;

    EditorCard* card_ = nullptr;
    QLabel* remoteLabel_ = nullptr;
    QComboBox* remoteMenu_ = nullptr;
    QLabel* lteLabel_ = nullptr;
    QComboBox* lteMenu_ = nullptr;
    QLabel* thresLabel_ = nullptr;
    RangeSlider* thresSlider_ = nullptr;
    QLabel* agcLabel_ = nullptr;
    ToggleSwitch* agcSwitch_ = nullptr;
    QLabel* monitorLabel_ = nullptr;
    ToggleSwitch* monitorSwitch_ = nullptr;
    QLabel* firLabel_ = nullptr;
    QComboBox* firMenu_ = nullptr;
    QLabel* planLabel_ = nullptr;
    QComboBox* planMenu_ = nullptr;
    QLabel* dabLabel_ = nullptr;
    ToggleSwitch* dabSwitch_ = nullptr;
    ConfirmClearBar* buttons_ = nullptr;
};

}  // namespace vek::ui
