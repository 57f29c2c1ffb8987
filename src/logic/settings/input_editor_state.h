#pragma once
// The input editor's working state: a working copy of the input that every
// control edits, a reset copy for CLEAR, and the rules that turn the input's
// records into controls (which rows exist, slider ranges and divisions).

#include "logic/models/device_records.h"
#include "logic/settings/slider_range.h"

#include <string>
#include <vector>

namespace vek {

class InputEditorState {
public:
    InputEditorState(const Input& input, const VekDeviceDsp& device);

    // The edited input, handed back on confirmation.
    const Input& working() const { return working_; }
    // Whether the working copy differs from the input the editor opened with.
    bool edited() const { return !(working_ == reset_); }

    // ---- which rows the editor offers ----
    bool offersDc() const;
    bool offersAttenuation() const;
    bool offersDabSwitch() const { return dabSwitchShown_; }
    bool offersThreshold() const;
    bool offersLte() const;
    // Every input type but BAND lists its filters and can add one.
    bool offersFilters() const { return working_.type != InputType::BAND; }

    // ---- remote supply ----
    void setDc(bool on);

    // ---- attenuation or gain ----
    // ONOFF attenuations are a switch, every other type a slider.
    bool attenuationIsSwitch() const { return working_.att.type == InputAttenuationType::ONOFF; }
    // On while the value is not `max`; on sets `min`, off sets `max`.
    bool attenuationSwitchOn() const;
    void setAttenuationSwitch(bool on);
    // ATTEN runs from min to max; the gain and level types run from -max to
    // -min so that moving right raises the gain. (max - min) / step
    // divisions; a step of 0 (or less) gives a continuous slider.
    SliderRange attenuationSlider() const;
    void moveAttenuation(double position);

    // ---- DAB switch ----
    bool dabOn() const { return working_.switchdab && working_.switchdab->value; }
    void setDab(bool on);

    // ---- threshold: a continuous slider from min to max ----
    SliderRange thresholdSlider() const;
    void moveThreshold(double position);

    // ---- LTE filter ----
    const std::vector<std::string>& lteChoices() const { return lteChoices_; }
    int lteChoice() const { return working_.lte.value; }
    // The text of the current choice; "?" when the value names no option.
    std::string lteText() const;
    // Positions outside the menu are refused (false).
    bool chooseLte(int position);

    // Undoes every edit made on this screen.
    void clear();

private:
    Input working_;
    Input reset_;
    bool dabSwitchShown_;
    std::vector<std::string> lteChoices_;
};

}  // namespace vek
