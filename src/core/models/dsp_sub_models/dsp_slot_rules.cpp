// Channel arithmetic of a filter slot: channel index <-> frequency, the
// channel range the filter editor offers, and the texts of the shift flags.
//
// Channel indexes come from devices and files and are not trusted: every
// lookup works in 64-bit arithmetic and falls back to "no channel" (0) rather
// than reading outside the channel table.

#include "core/models/dsp_sub_models/dsp_slot.h"

#include "core/models/dsp_sub_models/dsp_input.h"
#include "core/plans/channel_plans.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

// Whether channel index `a` belongs to an equally spaced run.
bool inRun(const BandPlan& run, std::int64_t a)
{
    return a >= run.lower && a <= run.upper;
}

// Centre frequency of channel `a` of a run.
double runFrequency(const BandPlan& run, std::int64_t a)
{
    return run.freqStart + static_cast<double>(a - run.lower) * run.freqStep;
}

bool hasDabBand(const Plan& plan)
{
    return plan.dab.values.size() >= 2;
}

// The first table entry whose frequency equals `mhz` exactly.
const LookUpTableElement* findExact(const std::vector<LookUpTableElement>& table, double mhz)
{
    for (const auto& e : table) {
        if (e.frequency == mhz)
            return &e;
    }
    return nullptr;
}

// Channel index of a filter read from a device. The device reports the
// frequency of the filter (kHz) and its width (kHz). A width equal to the DAB
// band marks the DAB filter; otherwise the frequency is either the centre of
// the filter's first channel or, for a filter n channels wide, the centre of
// the whole filter, which lies (n - 1) half-steps above its first channel.
// 0 when nothing matches.
int channelIndexFromFrequency(const Plan& plan, const std::vector<LookUpTableElement>& table, double freqKHz,
                              double bandwidthKHz, const std::vector<int>& slotAvailableBands)
{
    if (hasDabBand(plan) && bandwidthKHz == (plan.dab.values[1] - plan.dab.values[0]) * 1000)
        return plan.dab.index;

    const double mhz = freqKHz / 1000;
    if (const auto* e = findExact(table, mhz))
        return e->index;

    const double vhfStep = plan.vhf.freqStep;
    const double uhfStep = plan.uhf.freqStep;
    for (std::size_t n = 1; n <= slotAvailableBands.size(); ++n) {
        const double channels = static_cast<double>(n);
        double shift = 0;
        if (bandwidthKHz == vhfStep * 1000 * channels)
            shift = vhfStep / 2 * (channels - 1);
        else if (bandwidthKHz == uhfStep * 1000 * channels)
            shift = uhfStep / 2 * (channels - 1);
        else
            continue;
        if (const auto* e = findExact(table, mhz - shift))
            return e->index;
    }
    return 0;
}

// value clamped up to min, then down to max (max wins when min > max).
int clampShift(int min, int max, int value)
{
    return std::min(max, std::max(value, min));
}

}  // namespace

// The input type sets where `index` counts from: VHF and VHFUHF from the first
// VHF channel, UHF from the first UHF channel (an index within the UHF run),
// any other type from the start of the table. A slot's inIndex/outIndex is an
// index of the whole table: look it up with VHFUHF (vhf.lower is 0).
double Slot::getFrequencyMHz(const Plan& plan, InputType type, int index)
{
    std::int64_t offset = 0;
    if (type == InputType::VHF || type == InputType::VHFUHF)
        offset = plan.vhf.lower;
    else if (type == InputType::UHF)
        offset = plan.uhf.lower;
    const std::int64_t a = static_cast<std::int64_t>(index) + offset;

    if (inRun(plan.vhf, a))
        return runFrequency(plan.vhf, a);
    if (a == plan.dab.index)
        return plan.dab.width();  // the DAB band counts as one channel: its width
    if (inRun(plan.uhf, a))
        return runFrequency(plan.uhf, a);
    return 0;
}

void Slot::setFreqInputIndex(const Plan& plan, const std::vector<LookUpTableElement>& table, double freqKHz,
                             double bandwidthKHz, const std::vector<int>& slotAvailableBands)
{
    inIndex = channelIndexFromFrequency(plan, table, freqKHz, bandwidthKHz, slotAvailableBands);
}

void Slot::setFreqOutputIndex(const Plan& plan, const std::vector<LookUpTableElement>& table, double freqKHz,
                              double bandwidthKHz, const std::vector<int>& slotAvailableBands)
{
    outIndex = channelIndexFromFrequency(plan, table, freqKHz, bandwidthKHz, slotAvailableBands);
}

double Slot::getMinChannels(const Plan& plan, InputType type, bool dabSwitchOn)
{
    switch (type) {
        case InputType::VHF:
            return plan.vhf.lower;
        case InputType::UHF:
            return plan.uhf.lower;
        case InputType::VHFUHF:
            // With the DAB switch on, the VHF range belongs to the DAB input.
            return dabSwitchOn ? plan.uhf.lower : plan.vhf.lower;
        default:
            return 0;
    }
}

double Slot::getMaxChannels(const Plan& plan, InputType type)
{
    switch (type) {
        case InputType::VHF:
            return static_cast<double>(plan.vhf.upper) + 1;  // one past the VHF range
        case InputType::UHF:
        case InputType::VHFUHF:
            return plan.uhf.upper;
        default:
            return 0;
    }
}

std::string Slot::getShiftValue(int min, int max, int zero, int value, int step, const std::string& unit)
{
    const std::int64_t v = clampShift(min, max, value);
    if (v < zero)
        return "-" + std::to_string((zero - v) * step) + unit;
    if (v > zero)
        return "+" + std::to_string((v - zero) * step) + unit;
    return "0" + unit;
}

std::string Slot::getShiftValueString(int min, int max, int value)
{
    static constexpr std::array<const char*, 5> kTexts{"NARROW", "NN", "STANDARD/AUTO", "NN", "WIDE"};
    const int v = clampShift(min, max, value);
    if (v < 0 || v >= static_cast<int>(kTexts.size())) {
        throw std::out_of_range("bandwidth shift position " + std::to_string(v) + " (min " + std::to_string(min) +
                                ", max " + std::to_string(max) + ", value " + std::to_string(value) +
                                ") is outside the shift texts 0..4");
    }
    return kTexts[static_cast<std::size_t>(v)];
}

}  // namespace vek
