#include "logic/settings/slot_editor_state.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vek {

namespace {

constexpr const char* kTag = "SlotDetailScreen";

std::string slotText(const Slot& s)
{
    return "enable=" + std::string(s.enable ? "true" : "false") + " inNum=" + std::to_string(s.inNum) +
           " inIndex=" + std::to_string(s.inIndex) + " outIndex=" + std::to_string(s.outIndex) +
           " bandIndex=" + std::to_string(s.bandIndex);
}

}  // namespace

SlotEditorState::SlotEditorState(const Slot& slot, VekDeviceDsp& device, const Plan& plan)
    : device_(device), plan_(plan), working_(Slot::from(slot)), reset_(Slot::from(slot)), settingsShown_(slot.enable)
{
    for (const Input* input : device_.getAvailableInputs())
        inputMenu_.push_back(input->name);
    // The DAB input's switch decides whether the VHF band is still free.
    for (const Input& input : device_.inputs) {
        if (input.switchdab && input.switchdab->support)
            dabSwitchOn_ = input.switchdab->value;
    }
    updateLte();
}

const Input* SlotEditorState::inputAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(device_.inputs.size()))
        return nullptr;
    return &device_.inputs[static_cast<std::size_t>(position)];
}

const Input* SlotEditorState::input() const
{
    return inputAt(working_.inNum);
}

void SlotEditorState::updateLte()
{
    const ExtrasLte& lte = device_.extras.lte;
    const Input* source = inputAt(lte.singleSet ? lte.takefrom : working_.inNum);
    lteName_.clear();
    if (source && source->lte.value >= 0 && source->lte.value < static_cast<int>(lte.availables.size()))
        lteName_ = lte.availables[static_cast<std::size_t>(source->lte.value)];
    topChannel_ = plan_.getLteIndex(lteName_);
    logInfo(
        "LTE=" + (lteName_.empty() ? std::string("none") : lteName_) + " top channel=" + std::to_string(topChannel_),
        kTag);
}

bool SlotEditorState::setEnabled(bool on)
{
    if (on) {
        const Input* feeding = input();
        if (!feeding) {
            // A filter fed by an input the device does not have goes to the
            // first input that can feed a filter.
            const auto available = device_.getAvailableInputs();
            if (available.empty()) {
                logError("Filter " + std::to_string(working_.id + 1) + ": no input can feed a filter", kTag);
                return false;
            }
            feeding = available.front();
            working_.inNum = feeding->id;
            updateLte();
        }
        int channel = 0;
        try {
            channel = device_.getNextCH(*feeding, device_.type);
        } catch (const std::exception& e) {
            logError("Filter " + std::to_string(working_.id + 1) + " cannot be placed: " + e.what(), kTag);
            return false;
        }
        working_.inIndex = channel;
        working_.outIndex = channel;
    } else if (working_.flags) {
        working_.flags->bwshift.value = working_.flags->bwshift.zero;
        working_.flags->fshift.value = working_.flags->fshift.zero;
        working_.flags->levshift.value = working_.flags->levshift.zero;
    }
    working_.enable = on;
    settingsShown_ = on;
    logInfo("Filter " + std::to_string(working_.id + 1) + (on ? " enabled: " : " disabled: ") + slotText(working_),
            kTag);
    return true;
}

bool SlotEditorState::chooseInput(const std::string& name)
{
    if (std::find(inputMenu_.begin(), inputMenu_.end(), name) == inputMenu_.end()) {
        logError("no input " + name + " can feed a filter", kTag);
        return false;
    }
    working_.inNum = device_.getInputIdFromName(name);
    const Input* feeding = input();
    const InputType type = feeding ? feeding->type : InputType::UNDEFINED;
    const int lo = static_cast<int>(Slot::getMinChannels(plan_, type, dabSwitchOn_));
    const int hi = static_cast<int>(Slot::getMaxChannels(plan_, type));
    logNewLib("input " + name + ": channels from " + std::to_string(lo) + " to " + std::to_string(hi), kTag);
    if (working_.inIndex < lo)
        working_.inIndex = lo;
    if (working_.inIndex > hi)
        working_.inIndex = hi;
    working_.outIndex = working_.inIndex;
    updateLte();
    return true;
}

bool SlotEditorState::offersWidth() const
{
    return device_.slotAvailableBands.size() >= 2;
}

SliderRange SlotEditorState::widthSlider() const
{
    const int last = static_cast<int>(device_.slotAvailableBands.size()) - 1;
    const int in = working_.inIndex;
    const bool pinned = onDabChannel() || in == topChannel_ || in == plan_.dab.index - 1;
    if (working_.bandIndex > 0 || !pinned)
        return clampedSlider(0, last, last, working_.bandIndex);
    return clampedSlider(0, 0, 0, 0, false);
}

void SlotEditorState::moveWidth(double position)
{
    if (!widthSlider().active)
        return;
    const int last = static_cast<int>(device_.slotAvailableBands.size()) - 1;
    int width = std::clamp(truncatedPosition(position), 0, std::max(0, last));
    if (working_.inIndex + width > topChannel_) {
        width = std::max(0, topChannel_ - working_.inIndex);
        logWarning("Filter " + std::to_string(working_.id + 1) + " would pass the top channel " +
                       std::to_string(topChannel_) + ": width position kept at " + std::to_string(width),
                   kTag);
    }
    working_.bandIndex = width;
    working_.outIndex = working_.inIndex;
    logInfo("Filter " + std::to_string(working_.id + 1) + " width: " + slotText(working_), kTag);
}

std::optional<int> SlotEditorState::widthChannels() const
{
    const auto& bands = device_.slotAvailableBands;
    if (working_.bandIndex < 0 || working_.bandIndex >= static_cast<int>(bands.size()))
        return std::nullopt;
    return bands[static_cast<std::size_t>(working_.bandIndex)];
}

double SlotEditorState::lowestChannel() const
{
    const Input* feeding = input();
    return Slot::getMinChannels(plan_, feeding ? feeding->type : InputType::UNDEFINED, dabSwitchOn_);
}

SliderRange SlotEditorState::inputChannelSlider() const
{
    const double lo = lowestChannel();
    const int width = working_.bandIndex;
    const double hi = topChannel_ - width;
    const int divisions = static_cast<int>(topChannel_ - lo - width);
    return clampedSlider(lo, hi, divisions, std::max<double>(working_.inIndex, lo));
}

void SlotEditorState::moveInputChannel(double position)
{
    const int dab = plan_.dab.index;
    const int width = working_.bandIndex;
    double v = position;
    if (width > 0) {
        // A wider filter does not start inside or just below the DAB channel.
        if (v == dab - width)
            v = v + width + 1;
        else if (v == dab)
            v = v - (width + 1);
    }
    if (!device_.supportDAB && v == dab)
        v = v + 1;
    working_.inIndex = truncatedPosition(v);
    working_.outIndex = working_.inIndex;
    logInfo("Filter " + std::to_string(working_.id + 1) + " input channel: " + slotText(working_), kTag);
}

SliderRange SlotEditorState::outputChannelSlider() const
{
    const int width = working_.bandIndex;
    const double lo = dabSwitchOn_ ? plan_.uhf.lower : plan_.vhf.lower;
    const double hi = plan_.uhf.upper - width;
    if (onDabChannel())
        return clampedSlider(lo, hi, 0, plan_.dab.index, false);
    if (width == 0)
        return clampedSlider(lo, hi, static_cast<int>(plan_.uhf.upper - lo - width), working_.outIndex);
    return clampedSlider(lo, hi, 0, working_.inIndex, false);
}

void SlotEditorState::moveOutputChannel(double position)
{
    if (!outputChannelSlider().active)
        return;
    double v = position;
    if (v == plan_.dab.index)
        v = v + 1;
    working_.outIndex = static_cast<int>(std::lround(v));
    logInfo("Filter " + std::to_string(working_.id + 1) + " output channel=" + std::to_string(working_.outIndex), kTag);
}

bool SlotEditorState::offersShiftSliders() const
{
    return offersShiftCard() && device_.supportUBflags.value_or(false) && working_.flags != nullptr;
}

bool SlotEditorState::autoFilterShape() const
{
    const Fir& fir = device_.extras.fir;
    return fir.value >= 0 && fir.value < static_cast<int>(fir.availables.size()) &&
           fir.availables[static_cast<std::size_t>(fir.value)] == "AUTO";
}

SlotEditorState::ShiftRow SlotEditorState::bandwidthShift() const
{
    ShiftRow row;
    if (!offersShiftSliders())
        return row;
    const Item& item = working_.flags->bwshift;
    row.present = item.min != item.max;
    try {
        row.valueText = Slot::getShiftValueString(item.min, item.max, item.value);
    } catch (const std::out_of_range&) {
        row.valueText = "?";
    }
    row.slider = clampedSlider(item.min, item.max, 2, item.value, !autoFilterShape());
    return row;
}

SlotEditorState::ShiftRow SlotEditorState::frequencyShift() const
{
    ShiftRow row;
    if (!offersShiftSliders())
        return row;
    const Item& item = working_.flags->fshift;
    row.present = item.min != item.max;
    row.valueText = Slot::getShiftValue(item.min, item.max, item.zero, item.value, 125, "KHz");
    row.slider = clampedSlider(item.min, item.max, 0, item.value);
    return row;
}

SlotEditorState::ShiftRow SlotEditorState::levelShift() const
{
    ShiftRow row;
    if (!offersShiftSliders())
        return row;
    const Item& item = working_.flags->levshift;
    row.present = item.min != item.max;
    row.valueText = Slot::getShiftValue(item.min, item.max, item.zero, item.value, 1, "dB");
    row.slider = clampedSlider(item.min, item.max, 0, item.value);
    row.warning = item.value > 7;
    return row;
}

void SlotEditorState::moveBandwidthShift(double position)
{
    if (!offersShiftSliders() || autoFilterShape())
        return;
    working_.flags->bwshift.value = truncatedPosition(position);
    logInfo("Filter " + std::to_string(working_.id + 1) + " BW ADJ=" + std::to_string(working_.flags->bwshift.value),
            kTag);
}

void SlotEditorState::moveFrequencyShift(double position)
{
    if (!offersShiftSliders())
        return;
    working_.flags->fshift.value = truncatedPosition(position);
    logInfo("Filter " + std::to_string(working_.id + 1) + " FREQ ADJ=" + std::to_string(working_.flags->fshift.value),
            kTag);
}

void SlotEditorState::moveLevelShift(double position)
{
    if (!offersShiftSliders())
        return;
    working_.flags->levshift.value = truncatedPosition(position);
    logInfo("Filter " + std::to_string(working_.id + 1) + " LEV ADJ=" + std::to_string(working_.flags->levshift.value),
            kTag);
}

void SlotEditorState::clear()
{
    working_ = Slot::from(reset_);
    updateLte();
    logInfo("Filter " + std::to_string(working_.id + 1) + " modifications cleared: " + slotText(working_), kTag);
}

}  // namespace vek
