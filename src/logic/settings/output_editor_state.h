#pragma once
// The output editor's working state: a working copy of the output that every
// control edits, a reset copy for CLEAR, and the rules that turn the output's
// records into controls (which cards exist, slider ranges and divisions).

#include "logic/models/device_records.h"
#include "logic/settings/slider_range.h"

namespace vek {

class OutputEditorState {
public:
    explicit OutputEditorState(const Output& output);

    // The edited output, handed back on confirmation.
    const Output& working() const { return working_; }
    // Whether the working copy differs from the output the editor opened with.
    bool edited() const { return !(working_ == reset_); }

    // ---- which cards the editor offers ----
    bool offersAttenuation() const;
    bool offersSlope() const;
    bool offersVhfAttenuation() const;

    // ---- attenuation, gain or level ----
    // ONOFF is a switch, every other type a slider.
    bool attenuationIsSwitch() const { return working_.att.type == OutputAttenuationType::ONOFF; }
    // On while the value is not `max`; on sets `min`, off sets `max`.
    bool attenuationSwitchOn() const { return working_.att.value != working_.att.max; }
    void setAttenuationSwitch(bool on);
    // ATTEN runs from min to max; AMPLIF and LEVEL run from -max to -min so
    // that moving right raises the gain or the level. (max - min) / step
    // divisions; a step of 0 (or less) gives a continuous slider.
    SliderRange attenuationSlider() const;
    void moveAttenuation(double position);

    // ---- slope and VHF attenuation: continuous sliders from min to max ----
    SliderRange slopeSlider() const;
    void moveSlope(double position);
    SliderRange vhfAttenuationSlider() const;
    void moveVhfAttenuation(double position);

    // Undoes every edit made on this screen.
    void clear();

private:
    Output working_;
    Output reset_;
};

}  // namespace vek
