#pragma once
// A small amplifier for the editor and setup tests: a European channel plan
// (VHF 0-7, DAB 8, UHF 9-57, 4G limit 48, 5G limit 36), five inputs of every
// kind (one with a DAB switch) and a bank of six filters with shift flags,
// the last two reserved for DAB.

#include "logic/models/device_records.h"

#include <memory>

// The bank is the description's `slots`, a name Qt's keyword macro would erase.
#pragma push_macro("slots")
#undef slots

namespace vek::testing {

inline Plan europePlan()
{
    Plan plan;
    plan.id = 0;
    plan.name = "Europe (CCIR)";
    plan.vhf = BandPlan{5, 177.5, 7, 0, "E", 7};
    plan.dab = dabPlan{8, {215.5, 230.0}};
    plan.uhf = BandPlan{21, 474, 8, 9, "E", 57};
    plan.lte = ltePlan{48, 36};
    return plan;
}

enum TestInput { kVhfUhf = 0, kUhf = 1, kVhf = 2, kBand = 3, kDab = 4 };

inline Input makeInput(int id, const std::string& name, InputType type)
{
    Input in;
    in.id = id;
    in.name = name;
    in.type = type;
    in.support = true;
    in.lte = Lte{true, true, 0};
    in.thres = Threshold{true, true, 40, 70, 55};
    in.att = InputAttenuation{true, true, InputAttenuationType::ATTEN, 0, 20, 1, 0, 5};
    in.dc = Dc{true, true, false};
    return in;
}

inline Slot makeSlot(int id, bool enable, int inNum, int channel, int bandIndex = 0)
{
    Slot s;
    s.id = id;
    s.enable = enable;
    s.inNum = inNum;
    s.inIndex = channel;
    s.outIndex = channel;
    s.bandIndex = bandIndex;
    s.flags = std::make_shared<Flags>(Flags{Item{0, 4, 2, 2}, Item{0, 15, 8, 8}, Item{0, 15, 7, 7}});
    return s;
}

// Filters 0 (UHF1, channel 20) and 1 (VHF, channel 3) are in use; 2 and 3
// are free; 4 and 5 are reserved for DAB and free.
inline std::shared_ptr<VekDeviceDsp> makeDevice()
{
    auto device = std::make_shared<VekDeviceDsp>();
    device->name = "test amplifier";
    device->deviceId = 1010;
    device->type = VekDeviceType::DSPUSB;
    device->cfgversion = "versione5";
    device->supportDAB = false;
    device->supportUBflags = true;
    device->slotAvailableBands = {1, 2, 3, 4};
    device->inputs = {makeInput(kVhfUhf, "VHF/UHF", InputType::VHFUHF), makeInput(kUhf, "UHF1", InputType::UHF),
                      makeInput(kVhf, "VHF", InputType::VHF), makeInput(kBand, "FM", InputType::BAND),
                      makeInput(kDab, "DAB", InputType::VHF)};
    device->inputs[kDab].switchdab = SwitchDab{true, false};
    device->slots = {makeSlot(0, true, kUhf, 20), makeSlot(1, true, kVhf, 3), makeSlot(2, false, 0, 0),
                     makeSlot(3, false, 0, 0),    makeSlot(4, false, 0, 0),   makeSlot(5, false, 0, 0)};
    device->newLib.support = true;
    device->newLib.slotdab = {4, 5};
    device->newLib.inWithDab = kDab;
    device->extras.lte = ExtrasLte{true, true, false, {"OFF", "4G", "5G"}, 0};
    device->extras.fir = Fir{true, true, {"AUTO", "MAN"}, 1};
    auto plans = std::make_shared<Channel_Plans>();
    plans->plans = {europePlan()};
    device->setChannelPlans(plans);
    return device;
}

}  // namespace vek::testing

#pragma pop_macro("slots")
