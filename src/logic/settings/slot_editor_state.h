#pragma once
// The filter editor's working state: a working copy of the bank slot (whose
// shift flags are the bank slot's own record, so shift changes take effect
// at once), a reset copy for CLEAR, and the rules of every control: where
// switching the filter on places it, how choosing another input clamps its
// channel, when the width can change, and how the channel sliders step over
// the DAB channel.

#include "logic/models/device_records.h"
#include "logic/settings/slider_range.h"

#include <optional>
#include <string>
#include <vector>

namespace vek {

class SlotEditorState {
public:
    // `device` and `plan` must outlive the state; `plan` is the plan in use.
    SlotEditorState(const Slot& slot, VekDeviceDsp& device, const Plan& plan);

    // The edited slot, handed back on confirmation.
    const Slot& working() const { return working_; }
    // Whether the working copy differs from the slot the editor opened with.
    bool edited() const { return !(working_ == reset_); }
    const VekDeviceDsp& device() const { return device_; }
    const Plan& plan() const { return plan_; }

    // ---- enable ----
    // Whether the rows below the enable switch are shown.
    bool settingsShown() const { return settingsShown_; }
    // Switching on places the filter on its input with getNextCH, output
    // channel = input channel; switching off puts every shift back to its
    // zero. False (nothing changed) when the filter cannot be placed (no
    // channel plan); the failure is logged.
    bool setEnabled(bool on);

    // ---- input ----
    // Names of the inputs a filter may be fed by, in list order.
    const std::vector<std::string>& inputMenu() const { return inputMenu_; }
    // The feeding input, or null when inNum names none.
    const Input* input() const;
    // Moves the filter to the input with that name and clamps its channel
    // into the new input's range (output channel = input channel). Unknown
    // names are refused (false).
    bool chooseInput(const std::string& name);
    // The LTE option in force for the filter's input, and the last channel a
    // filter may use under it.
    const std::string& lteName() const { return lteName_; }
    int topChannel() const { return topChannel_; }
    // The DAB input's switch when the editor opened.
    bool dabSwitchOn() const { return dabSwitchOn_; }

    // ---- width ----
    // Offered when the device has at least two widths.
    bool offersWidth() const;
    // Inactive for a single-channel filter on the DAB channel, on the top
    // channel or just below the DAB channel.
    SliderRange widthSlider() const;
    // Sets the width (the output follows the input channel). A width that
    // would take the filter past the top channel is reduced to the widest
    // that fits.
    void moveWidth(double position);
    // The width in channels shown for the filter, or nothing when bandIndex
    // names no width.
    std::optional<int> widthChannels() const;

    // ---- channels ----
    bool onDabChannel() const { return working_.inIndex == plan_.dab.index; }
    // From the input's lowest channel to the top channel minus the width.
    SliderRange inputChannelSlider() const;
    // A wider filter never starts on or just below the DAB channel; on a
    // device without DAB support no filter starts on it.
    void moveInputChannel(double position);
    // From the first VHF channel (the first UHF channel while the DAB switch
    // is on) to the last UHF channel minus the width; inactive for the DAB
    // filter and for wider filters, whose output follows their input.
    SliderRange outputChannelSlider() const;
    // Steps over the DAB channel.
    void moveOutputChannel(double position);

    // ---- shift flags (USB devices) ----
    // The card exists on DSPUSB devices; its sliders only with supportUBflags.
    bool offersShiftCard() const { return device_.type == VekDeviceType::DSPUSB; }
    bool offersShiftSliders() const;
    struct ShiftRow {
        bool present = false;  // min differs from max
        std::string valueText;
        SliderRange slider;
        bool warning = false;  // the level shift above 7 is drawn red
    };
    ShiftRow bandwidthShift() const;
    ShiftRow frequencyShift() const;
    ShiftRow levelShift() const;
    void moveBandwidthShift(double position);
    void moveFrequencyShift(double position);
    void moveLevelShift(double position);
    // Whether the filter shape chosen in the extras is "AUTO".
    bool autoFilterShape() const;

    // Replaces the working copy with a fresh copy of the slot as it was when
    // the editor opened (shift values excepted: they are shared with the bank).
    void clear();

private:
    const Input* inputAt(int position) const;
    void updateLte();
    double lowestChannel() const;

    VekDeviceDsp& device_;
    const Plan& plan_;
    Slot working_;
    Slot reset_;
    bool settingsShown_;
    bool dabSwitchOn_ = false;
    std::vector<std::string> inputMenu_;
    std::string lteName_;
    int topChannel_ = 0;
};

}  // namespace vek
