#pragma once
// Small amplifier descriptions for the settings tests, built in code.
//
// Channel table of the test plan:
//   0..7   VHF E5..E12, 177.5 MHz + 7 MHz steps
//   8      DAB, 216..229 MHz
//   9..57  UHF 21..69, 474 MHz + 8 MHz steps

#include "logic/models/device_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::ui::testing {

constexpr int kDab = 8;

inline Plan settingsTestPlan(std::string name = "Test")
{
    Plan p;
    p.name = std::move(name);
    p.vhf = BandPlan{5, 177.5, 7, 0, "E", 7};
    p.dab = dabPlan{kDab, {216.0, 229.0}};
    p.uhf = BandPlan{21, 474.0, 8, 9, "", 57};
    p.lte = ltePlan{48, 36};
    return p;
}

inline std::shared_ptr<const Channel_Plans> settingsTestPlans()
{
    auto plans = std::make_shared<Channel_Plans>();
    plans->plans.push_back(settingsTestPlan());
    Plan second = settingsTestPlan("Second");
    second.dab.index = 99;  // never matches a slot
    plans->plans.push_back(second);
    return plans;
}

inline Input testInput(int id, std::string name, InputType type, bool support = true)
{
    Input in;
    in.id = id;
    in.name = std::move(name);
    in.type = type;
    in.support = support;
    return in;
}

inline Slot testSlot(int id, bool enable, int inNum, int inIndex, int outIndex, int bandIndex = 0)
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

// Inputs VHF, UHF (supported) and AUX (not supported); one output; four
// filters, 2 and 3 reserved for DAB when the new library is on.
inline std::shared_ptr<VekDeviceDsp> settingsTestDevice(bool newLib = false)
{
    auto d = std::make_shared<VekDeviceDsp>();
    d->name = "Test amplifier";
    d->deviceId = 101;
    d->type = VekDeviceType::DSPUSB;
    d->cfgversion = "versione3";
    d->inputs = {testInput(0, "VHF", InputType::VHF), testInput(1, "UHF", InputType::UHF),
                 testInput(2, "AUX", InputType::UHF, false)};
    d->slotAvailableBands = {1, 2, 3};
    d->slotBank() = {testSlot(0, true, 0, 2, 2), testSlot(1, false, 0, 0, 0), testSlot(2, true, 0, kDab, kDab),
                     testSlot(3, true, 1, 20, 20)};
    Output out;
    out.name = "OUT";
    d->outputs = {out};
    d->extras.name = "Extras";
    d->info.name = "Test amplifier";
    d->newLib.support = newLib;
    d->newLib.slotdab = {2, 3, 255};
    d->supportDAB = true;
    return d;
}

}  // namespace vek::ui::testing
