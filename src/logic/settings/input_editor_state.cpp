#include "logic/settings/input_editor_state.h"

#include "core/log/debug_console.h"

#include <algorithm>

namespace vek {

namespace {

constexpr const char* kTag = "InputDetailScreen";

}  // namespace

InputEditorState::InputEditorState(const Input& input, const VekDeviceDsp& device)
    : working_(Input::from(input)),
      reset_(Input::from(input)),
      dabSwitchShown_(input.switchdab && input.switchdab->support),
      lteChoices_(device.extras.lte.availables)
{
}

bool InputEditorState::offersDc() const
{
    return working_.dc.support && working_.dc.userChange;
}

bool InputEditorState::offersAttenuation() const
{
    return working_.att.support && working_.att.userChange;
}

bool InputEditorState::offersThreshold() const
{
    return working_.thres.support && working_.thres.userChange;
}

bool InputEditorState::offersLte() const
{
    return working_.lte.support && working_.lte.userChange;
}

void InputEditorState::setDc(bool on)
{
    working_.dc.value = on;
    logInfo(std::string("DC ") + (on ? "ON" : "OFF"), kTag);
}

bool InputEditorState::attenuationSwitchOn() const
{
    return working_.att.value != working_.att.max;
}

void InputEditorState::setAttenuationSwitch(bool on)
{
    working_.att.value = on ? working_.att.min : working_.att.max;
}

SliderRange InputEditorState::attenuationSlider() const
{
    const InputAttenuation& att = working_.att;
    const int divisions = att.step > 0 ? std::max(0, (att.max - att.min) / att.step) : 0;
    if (att.type == InputAttenuationType::ATTEN)
        return clampedSlider(att.min, att.max, divisions, att.value);
    return clampedSlider(-att.max, -att.min, divisions, -att.value);
}

void InputEditorState::moveAttenuation(double position)
{
    const int whole = truncatedPosition(position);
    working_.att.value = working_.att.type == InputAttenuationType::ATTEN ? whole : -whole;
}

void InputEditorState::setDab(bool on)
{
    if (!working_.switchdab)
        working_.switchdab = SwitchDab{};
    working_.switchdab->value = on;
    logInfo(std::string("DAB switch ") + (on ? "ON" : "OFF"), kTag);
    if (on)
        logWarning("DAB switch ON: the VHF filters will be cleared on confirmation", kTag);
}

SliderRange InputEditorState::thresholdSlider() const
{
    return clampedSlider(working_.thres.min, working_.thres.max, 0, working_.thres.value);
}

void InputEditorState::moveThreshold(double position)
{
    working_.thres.value = truncatedPosition(position);
}

std::string InputEditorState::lteText() const
{
    const int choice = working_.lte.value;
    if (choice < 0 || choice >= static_cast<int>(lteChoices_.size()))
        return "?";
    return lteChoices_[static_cast<std::size_t>(choice)];
}

bool InputEditorState::chooseLte(int position)
{
    if (position < 0 || position >= static_cast<int>(lteChoices_.size()))
        return false;
    working_.lte.value = position;
    logInfo("LTE " + lteChoices_[static_cast<std::size_t>(position)], kTag);
    return true;
}

void InputEditorState::clear()
{
    working_ = Input::from(reset_);
    logInfo("Input " + std::to_string(working_.id) + " modifications cleared", kTag);
}

}  // namespace vek
