#pragma once
// Small amplifier descriptions built in code for the slot-rule tests.
//
// The plan numbers its channel table contiguously:
//   0..7   VHF E05..E12, 177.5 MHz + 7 MHz steps
//   8      DAB, band 216..229 MHz
//   9..57  UHF 21..69, 474 MHz + 8 MHz steps
// LTE limits: channel 60 (index 48) with 4G, channel 48 (index 36) with 5G.

#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vek::testing {

constexpr int kDab = 8;
constexpr int kUhfLower = 9;
constexpr int kUhfUpper = 57;
constexpr int kIndex4G = 48;
constexpr int kIndex5G = 36;

inline Plan testPlan()
{
    Plan p;
    p.id = 0;
    p.name = "Test";
    p.vhf = BandPlan{5, 177.5, 7, 0, "E", 7};
    p.dab = dabPlan{kDab, {216.0, 229.0}};  // 13 MHz: no multiple of a channel step
    p.uhf = BandPlan{21, 474.0, 8, kUhfLower, "", kUhfUpper};
    p.lte = ltePlan{kIndex4G, kIndex5G};
    return p;
}

// The channel table of a plan: VHF run, DAB entry (half the band width), UHF run.
inline void appendRun(std::vector<LookUpTableElement>& t, const BandPlan& run)
{
    for (int k = 0; k <= run.upper - run.lower; ++k)
        t.push_back({run.lower + k, run.prefix + std::to_string(run.floor + k), run.freqStart + run.freqStep * k});
}

inline std::vector<LookUpTableElement> testTable(const Plan& p)
{
    std::vector<LookUpTableElement> t;
    appendRun(t, p.vhf);
    t.push_back({p.dab.index, "DAB", (p.dab.values[1] - p.dab.values[0]) / 2});
    appendRun(t, p.uhf);
    return t;
}

inline std::shared_ptr<const Channel_Plans> testPlans()
{
    auto plans = std::make_shared<Channel_Plans>();
    plans->plans.push_back(testPlan());
    return plans;
}

inline Input makeInput(int id, std::string name, InputType type, int lteValue = 0,
                       std::optional<bool> dabSwitch = std::nullopt, bool support = true)
{
    Input in;
    in.id = id;
    in.name = std::move(name);
    in.type = type;
    in.support = support;
    in.lte.value = lteValue;
    if (dabSwitch)
        in.switchdab = SwitchDab{true, *dabSwitch};
    return in;
}

inline Slot makeSlot(int id, bool enable, int inNum, int inIndex, int outIndex, int bandIndex = 0)
{
    Slot s;
    s.id = id;
    s.enable = enable;
    s.inNum = inNum;
    s.inIndex = inIndex;
    s.outIndex = outIndex;
    s.bandIndex = bandIndex;
    return s;
}

// `count` disabled slots numbered by position.
inline std::vector<Slot> emptyBank(int count)
{
    std::vector<Slot> bank;
    for (int i = 0; i < count; ++i)
        bank.push_back(makeSlot(i, false, 0, 0, 0));
    return bank;
}

// A device with the usual inputs (0 VHF, 1 UHF, 2 VHFUHF "DAB/VHF", 3 BAND
// "FM"), filter widths of 1..3 channels and the test plan attached.
inline VekDeviceDsp makeDevice(std::vector<Slot> bank, VekDeviceType type = VekDeviceType::DSPUSB)
{
    VekDeviceDsp d;
    d.name = "Test amplifier";
    d.type = type;
    d.inputs = {makeInput(0, "VHF", InputType::VHF), makeInput(1, "UHF 1", InputType::UHF),
                makeInput(2, "DAB/VHF", InputType::VHFUHF, 0, false), makeInput(3, "FM", InputType::BAND)};
    d.slotAvailableBands = {1, 2, 3};
    d.slots = std::move(bank);
    d.supportDAB = true;
    d.setChannelPlans(testPlans());
    return d;
}

}  // namespace vek::testing
