#include "logic/settings/extras_editor_state.h"

#include "core/log/debug_console.h"

#include <algorithm>

namespace vek {

namespace {

constexpr const char* kTag = "ExtrasDetailScreen";

template <typename Sub>
bool offered(const Sub& sub)
{
    return sub.support && sub.userChange;
}

template <typename Choices>
bool holds(const Choices& choices, int position)
{
    return position >= 0 && position < static_cast<int>(choices.size());
}

std::string textAt(const std::vector<std::string>& choices, int position)
{
    return holds(choices, position) ? choices[static_cast<std::size_t>(position)] : "?";
}

std::optional<int> lteOfSourceInput(const Extras& extras, const VekDeviceDsp& device)
{
    const int from = extras.lte.takefrom;
    if (!holds(device.inputs, from))
        return std::nullopt;
    return device.inputs[static_cast<std::size_t>(from)].lte.value;
}

// An edited threshold opens inside its range: a value the device reported
// outside it is shown as the usual 55 (kept within the range).
int openingThreshold(const ExtrasThreshold& threshold, bool offered)
{
    const bool outside = threshold.value < threshold.min || threshold.value > threshold.max;
    if (!offered || !outside || threshold.min > threshold.max)
        return threshold.value;
    return std::clamp(ExtrasEditorState::kFallbackThreshold, threshold.min, threshold.max);
}

int thresholdDivisionsOf(const ExtrasThreshold& threshold)
{
    const int span = std::max(0, threshold.max - threshold.min);
    if (!threshold.step) {
        logError("Thres Step is null", kTag);
        return span;
    }
    if (*threshold.step <= 0) {
        logWarning("Threshold step " + std::to_string(*threshold.step) + ": continuous slider", kTag);
        return 0;
    }
    return span / *threshold.step;
}

}  // namespace

ExtrasEditorState::ExtrasEditorState(const Extras& extras, VekDeviceDsp& device, bool dabManaged, bool dabOn)
    : device_(device),
      working_(Extras::from(extras)),
      reset_(Extras::from(extras)),
      lteValue_(lteOfSourceInput(extras, device)),
      lteReset_(lteValue_),
      thresholdValue_(openingThreshold(extras.threshold, offered(extras.threshold))),
      thresholdReset_(extras.threshold.value),
      thresholdDivisions_(thresholdDivisionsOf(extras.threshold)),
      dabManaged_(dabManaged),
      dabOn_(dabOn),
      dabReset_(dabOn)
{
    if (device.newLib.support) {
        // An input with its own DAB switch governs DAB on such devices.
        dabRowShown_ = std::none_of(device.inputs.begin(), device.inputs.end(),
                                    [](const Input& input) { return input.switchdab.has_value(); });
    }
    if (!lteValue_)
        logError("LTE: no input at position " + std::to_string(extras.lte.takefrom), kTag);
    opened_ = result();
}

ExtrasResult ExtrasEditorState::result() const
{
    return ExtrasResult{Extras::from(working_), lteValue_, thresholdValue_, dabOn_};
}

bool ExtrasEditorState::offersRemoteSupply() const
{
    return offered(working_.remoteDC);
}

bool ExtrasEditorState::offersLte() const
{
    return offered(working_.lte);
}

bool ExtrasEditorState::offersThreshold() const
{
    return offered(working_.threshold);
}

bool ExtrasEditorState::offersFastAgc() const
{
    return offered(working_.fastagc);
}

bool ExtrasEditorState::offersMonitor() const
{
    return offered(working_.monitor);
}

bool ExtrasEditorState::offersFilterShape() const
{
    return offered(working_.fir);
}

bool ExtrasEditorState::offersPlan() const
{
    return offered(working_.plans);
}

std::vector<std::string> ExtrasEditorState::remoteSupplyChoices() const
{
    std::vector<std::string> choices;
    for (const int volts : working_.remoteDC.availables)
        choices.push_back(std::to_string(volts) + "V");
    return choices;
}

std::string ExtrasEditorState::remoteSupplyText() const
{
    const RemoteDC& dc = working_.remoteDC;
    if (!holds(dc.availables, dc.value))
        return "?";
    return std::to_string(dc.availables[static_cast<std::size_t>(dc.value)]) + "V";
}

bool ExtrasEditorState::chooseRemoteSupply(int position)
{
    if (!holds(working_.remoteDC.availables, position))
        return false;
    working_.remoteDC.value = position;
    logInfo("Remote supply " + remoteSupplyText(), kTag);
    return true;
}

std::string ExtrasEditorState::lteText() const
{
    return lteValue_ ? textAt(working_.lte.availables, *lteValue_) : "?";
}

bool ExtrasEditorState::chooseLte(int position)
{
    if (!holds(working_.lte.availables, position))
        return false;
    lteValue_ = position;
    logInfo("LTE " + lteText(), kTag);
    return true;
}

SliderRange ExtrasEditorState::thresholdSlider() const
{
    const ExtrasThreshold& threshold = working_.threshold;
    SliderRange range;
    range.min = threshold.min;
    range.max = std::max(threshold.min, threshold.max);
    range.divisions = thresholdDivisions_;
    range.value = std::clamp<double>(thresholdValue_, range.min, range.max);
    return range;
}

void ExtrasEditorState::moveThreshold(double position)
{
    thresholdValue_ = truncatedPosition(position);
}

void ExtrasEditorState::setFastAgc(bool on)
{
    working_.fastagc.value = on;
    logInfo(std::string("Fast AGC ") + (on ? "ON" : "OFF"), kTag);
}

void ExtrasEditorState::setMonitor(bool on)
{
    working_.monitor.value = on;
    logInfo(std::string("Monitor ") + (on ? "ON" : "OFF"), kTag);
}

std::string ExtrasEditorState::filterShapeText() const
{
    return textAt(working_.fir.availables, working_.fir.value);
}

bool ExtrasEditorState::filterShapeNeedsAnswer(int position) const
{
    return filterShapeAsksBandwidthReset(device_, position);
}

bool ExtrasEditorState::chooseFilterShape(int position)
{
    if (!holds(working_.fir.availables, position))
        return false;
    working_.fir.value = position;
    logInfo("Filter shape " + filterShapeText(), kTag);
    return true;
}

void ExtrasEditorState::answerBandwidthReset(int position, bool yes)
{
    logInfo(std::string("Reset all BW flags? ") + (yes ? "YES" : "NO"), kTag);
    if (yes) {
        resetBandwidthShifts(device_);
        chooseFilterShape(position);
        return;
    }
    const int manual = device_.getBwManIndex();
    if (!chooseFilterShape(manual))
        logWarning("No MAN filter shape: the filter shape stays " + filterShapeText(), kTag);
}

std::string ExtrasEditorState::planText() const
{
    return textAt(working_.plans.availables, working_.plans.value);
}

bool ExtrasEditorState::choosePlan(int position)
{
    if (!holds(working_.plans.availables, position))
        return false;
    working_.plans.value = position;
    logInfo("Plan " + planText(), kTag);
    return true;
}

void ExtrasEditorState::setDab(bool on)
{
    dabOn_ = on;
    logNewLib(std::string("DAB ") + (on ? "ON" : "OFF"), kTag);
}

void ExtrasEditorState::clear()
{
    working_ = Extras::from(reset_);
    thresholdValue_ = thresholdReset_;
    dabOn_ = dabReset_;
    lteValue_ = lteReset_;
    logInfo("Extras modifications cleared", kTag);
}

}  // namespace vek
