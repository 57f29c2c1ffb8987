#pragma once
// The extras editor's working state: a working copy of the extras, the LTE
// and threshold values the editor shows and sets, DAB mode, the reset values
// for CLEAR, and the rules that turn the extras' records into controls.
// Choosing the AUTO filter shape on a USB device is a two-step choice: the
// editor asks the user, then hands the answer back here.

#include "logic/models/device_records.h"
#include "logic/settings/extras_setup.h"
#include "logic/settings/slider_range.h"

#include <optional>
#include <string>
#include <vector>

namespace vek {

class ExtrasEditorState {
public:
    // A threshold outside its range opens at this value.
    static constexpr int kFallbackThreshold = 55;

    // `extras` is the description's record; `dabManaged` and `dabOn` are the
    // DAB state the extras tile worked out at its last build. The device is
    // kept: the bandwidth reset of the AUTO filter shape changes its filters.
    ExtrasEditorState(const Extras& extras, VekDeviceDsp& device, bool dabManaged, bool dabOn);

    const Extras& working() const { return working_; }
    // What CONFIRM hands back.
    ExtrasResult result() const;
    // Whether CONFIRM would hand back other values than the editor opened with.
    bool edited() const { return !(result() == opened_); }

    // ---- which rows the editor offers ----
    bool offersRemoteSupply() const;
    bool offersLte() const;
    bool offersThreshold() const;
    bool offersFastAgc() const;
    bool offersMonitor() const;
    bool offersFilterShape() const;
    bool offersPlan() const;
    // With the new library, unless an input carries its own DAB switch.
    bool offersDab() const { return dabManaged_ && dabRowShown_; }

    // ---- remote supply: one entry per voltage, "12V" ----
    std::vector<std::string> remoteSupplyChoices() const;
    int remoteSupplyChoice() const { return working_.remoteDC.value; }
    // The chosen voltage as "12V"; "?" when the position names none.
    std::string remoteSupplyText() const;
    bool chooseRemoteSupply(int position);

    // ---- LTE filter of the input the extras take it from ----
    const std::vector<std::string>& lteChoices() const { return working_.lte.availables; }
    // Nothing when `lte.takefrom` names no input.
    std::optional<int> lteChoice() const { return lteValue_; }
    std::string lteText() const;
    bool chooseLte(int position);

    // ---- threshold ----
    int thresholdValue() const { return thresholdValue_; }
    // (max - min) / step; max - min when the record has no step; 0 (a
    // continuous slider) for a step of 0 or less.
    int thresholdDivisions() const { return thresholdDivisions_; }
    SliderRange thresholdSlider() const;
    void moveThreshold(double position);

    // ---- switches ----
    void setFastAgc(bool on);
    void setMonitor(bool on);

    // ---- filter shape ----
    const std::vector<std::string>& filterShapeChoices() const { return working_.fir.availables; }
    std::string filterShapeText() const;
    // Whether choosing `position` needs the user's answer first (AUTO on a
    // DSPUSB device): then call answerBandwidthReset instead.
    bool filterShapeNeedsAnswer(int position) const;
    bool chooseFilterShape(int position);
    // The answer to "reset all bandwidth flags?" for the AUTO shape at
    // `position`. Yes: every filter's bandwidth shift goes back to its zero in
    // the description at once (CLEAR and the back arrow do not undo it) and
    // AUTO is chosen. No: MAN is chosen instead; the shape stays as it was
    // when the list has no MAN.
    void answerBandwidthReset(int position, bool yes);

    // ---- channel plan ----
    const std::vector<std::string>& planChoices() const { return working_.plans.availables; }
    std::string planText() const;
    bool choosePlan(int position);

    // ---- DAB mode ----
    bool dabOn() const { return dabOn_; }
    void setDab(bool on);
    // DAB mode when the editor opened.
    bool dabResetValue() const { return dabReset_; }

    // Undoes every edit made on this screen but the bandwidth reset.
    void clear();

private:
    VekDeviceDsp& device_;
    Extras working_;
    Extras reset_;
    ExtrasResult opened_;
    std::optional<int> lteValue_;
    std::optional<int> lteReset_;
    int thresholdValue_;
    int thresholdReset_;
    int thresholdDivisions_;
    bool dabManaged_;
    bool dabOn_;
    bool dabReset_;
    bool dabRowShown_ = true;
};

}  // namespace vek
