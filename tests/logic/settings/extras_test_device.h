#pragma once
// A small USB amplifier for the output and extras tests: one plan (VHF 0-7,
// DAB 8, UHF 9-57), a UHF input first and the VHF input second (so that DAB
// filters must find the VHF one), an FM band input, a bank of five filters
// with shift flags where 3 and 4 are reserved for DAB (255 = empty place),
// extras that set LTE and threshold once for every input, and one output.

#include "logic/models/device_records.h"

#include <memory>

namespace vek::testing::extras_device {

constexpr int kDabIndex = 8;
enum InputPosition { kUhf = 0, kVhf = 1, kFm = 2 };

inline Plan plan()
{
    Plan plan;
    plan.name = "Europe (CCIR)";
    plan.vhf = BandPlan{5, 177.5, 7, 0, "E", 7};
    plan.dab = dabPlan{kDabIndex, {215.5, 230.0}};
    plan.uhf = BandPlan{21, 474, 8, 9, "E", 57};
    plan.lte = ltePlan{48, 36};
    return plan;
}

inline Input input(int id, const std::string& name, InputType type, int lte, int threshold)
{
    Input in;
    in.id = id;
    in.name = name;
    in.type = type;
    in.support = true;
    in.lte = Lte{true, false, lte};
    in.thres = Threshold{true, false, 40, 70, threshold};
    in.att = InputAttenuation{true, true, InputAttenuationType::ATTEN, 0, 20, 1, 0, 5};
    in.dc = Dc{true, true, false};
    return in;
}

inline Slot slot(int id, bool enable, int inNum, int channel, int bandIndex, int bwshift)
{
    Slot s;
    s.id = id;
    s.enable = enable;
    s.inNum = inNum;
    s.inIndex = channel;
    s.outIndex = channel;
    s.bandIndex = bandIndex;
    s.flags = std::make_shared<Flags>(Flags{Item{0, 4, 2, bwshift}, Item{0, 15, 8, 11}, Item{0, 15, 7, 3}});
    return s;
}

inline Output output()
{
    Output out;
    out.id = 0;
    out.name = "OUT";
    out.att = OutputAttenuation{true, true, OutputAttenuationType::LEVEL, 0, 30, 1, 85, 10};
    out.slope = OutputStep{true, true, 0, 10, 1, 2};
    out.attvhf = OutputStep{true, true, 0, 15, 1, 4};
    return out;
}

// Filters 0 (UHF, channel 20, 3 wide) and 1 (VHF, channel 3) are in use;
// 2 is free; 3 and 4 are reserved for DAB and free.
inline std::shared_ptr<VekDeviceDsp> make()
{
    auto device = std::make_shared<VekDeviceDsp>();
    device->name = "extras amplifier";
    device->deviceId = 1010;
    device->type = VekDeviceType::DSPUSB;
    device->cfgversion = "versione5";
    device->supportUBflags = true;
    device->slotAvailableBands = {1, 2, 3, 4};
    device->inputs = {input(kUhf, "UHF", InputType::UHF, 1, 50), input(kVhf, "VHF", InputType::VHF, 0, 60),
                      input(kFm, "FM", InputType::BAND, 2, 45)};
    device->slotBank() = {slot(0, true, kUhf, 20, 2, 0), slot(1, true, kVhf, 3, 0, 4), slot(2, false, 0, 0, 0, 1),
                          slot(3, false, kUhf, 30, 2, 3), slot(4, false, kUhf, 31, 1, 4)};
    device->newLib.support = true;
    device->newLib.slotdab = {3, 255, 4};
    device->outputs = {output()};

    Extras& x = device->extras;
    x.name = "Extras";
    x.remoteDC = RemoteDC{true, true, {12, 24}, 0};
    x.fastagc = FastAGC{true, true, false};
    x.monitor = Monitor{true, true, false};
    x.autotuning = AutoTuning{false, false, 7};
    x.lte = ExtrasLte{true, true, true, {"OFF", "4G", "5G"}, kUhf};
    x.plans = Plans{true, true, {"Europe (CCIR)", "UK"}, 0};
    x.fir = Fir{true, true, {"AUTO", "MAN"}, 1};
    x.threshold = ExtrasThreshold{true, true, true, 40, 70, 55, 1};

    auto plans = std::make_shared<Channel_Plans>();
    plans->plans = {plan()};
    device->setChannelPlans(plans);
    return device;
}

}  // namespace vek::testing::extras_device
