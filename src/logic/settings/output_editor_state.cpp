#include "logic/settings/output_editor_state.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <string>

namespace vek {

namespace {

constexpr const char* kTag = "OutputDetailScreen";

template <typename Sub>
bool offered(const Sub& sub)
{
    return sub.support && sub.userChange;
}

}  // namespace

OutputEditorState::OutputEditorState(const Output& output)
    : working_(Output::from(output)), reset_(Output::from(output))
{
}

bool OutputEditorState::offersAttenuation() const
{
    return offered(working_.att);
}

bool OutputEditorState::offersSlope() const
{
    return offered(working_.slope);
}

bool OutputEditorState::offersVhfAttenuation() const
{
    return offered(working_.attvhf);
}

void OutputEditorState::setAttenuationSwitch(bool on)
{
    working_.att.value = on ? working_.att.min : working_.att.max;
    logInfo(std::string("Output attenuation ") + (on ? "ON" : "OFF"), kTag);
}

SliderRange OutputEditorState::attenuationSlider() const
{
    const OutputAttenuation& att = working_.att;
    const int divisions = att.step > 0 ? std::max(0, (att.max - att.min) / att.step) : 0;
    if (att.type == OutputAttenuationType::ATTEN)
        return clampedSlider(att.min, att.max, divisions, att.value);
    return clampedSlider(-att.max, -att.min, divisions, -att.value);
}

void OutputEditorState::moveAttenuation(double position)
{
    const int whole = truncatedPosition(position);
    working_.att.value = working_.att.type == OutputAttenuationType::ATTEN ? whole : -whole;
}

SliderRange OutputEditorState::slopeSlider() const
{
    return clampedSlider(working_.slope.min, working_.slope.max, 0, working_.slope.value);
}

void OutputEditorState::moveSlope(double position)
{
    working_.slope.value = truncatedPosition(position);
}

SliderRange OutputEditorState::vhfAttenuationSlider() const
{
    return clampedSlider(working_.attvhf.min, working_.attvhf.max, 0, working_.attvhf.value);
}

void OutputEditorState::moveVhfAttenuation(double position)
{
    working_.attvhf.value = truncatedPosition(position);
}

void OutputEditorState::clear()
{
    working_ = Output::from(reset_);
    logInfo("Output " + std::to_string(working_.id) + " modifications cleared", kTag);
}

}  // namespace vek
