#include "models/vek_device_dsp.h"

#include "json/record_json.h"

namespace vek {

VekDeviceDsp VekDeviceDsp::fromJson(const Json& j)
{
    VekDeviceDsp d;
    static_cast<VekDevice&>(d) = VekDevice::fromJson(j);
    d.inputs = records::reqRecordList<Input>(j, "inputs");
    d.slotAvailableBands = json::reqIntList(j, "slotAvailableBands");
    d.slots = records::reqRecordList<Slot>(j, "slots");
    d.outputs = records::reqRecordList<Output>(j, "outputs");
    d.extras = records::reqRecord<Extras>(j, "extras");
    d.info = records::reqRecord<Info>(j, "info");
    d.cfgversion = json::reqString(j, "cfgversion");
    d.nfconboard = json::reqBool(j, "nfconboard");
    d.link2manual = json::reqString(j, "link2manual");
    d.jumpNfcAck = json::reqBool(j, "jumpNfcAck");
    d.supportDAB = json::reqBool(j, "supportDAB");
    d.dsqCfgAddress = json::optString(j, "dsqCfgAddress");
    d.supportUBflags = json::optBool(j, "supportUBflags");
    d.freqOffset = json::optInt(j, "freqOffset");
    d.newLib = records::reqRecord<Newlib>(j, "newLib");
    return d;
}

bool VekDeviceDsp::operator==(const VekDeviceDsp& o) const
{
    return VekDevice::operator==(o) && inputs == o.inputs && slotAvailableBands == o.slotAvailableBands &&
           slots == o.slots && outputs == o.outputs && extras == o.extras && info == o.info &&
           cfgversion == o.cfgversion && nfconboard == o.nfconboard && link2manual == o.link2manual &&
           jumpNfcAck == o.jumpNfcAck && supportDAB == o.supportDAB && dsqCfgAddress == o.dsqCfgAddress &&
           supportUBflags == o.supportUBflags && freqOffset == o.freqOffset && newLib == o.newLib;
}

Json VekDeviceDsp::toJson() const
{
    Json j = VekDevice::toJson();
    j["inputs"] = records::toJsonList(inputs);
    j["slotAvailableBands"] = slotAvailableBands;
    j["slots"] = records::toJsonList(slots);
    j["outputs"] = records::toJsonList(outputs);
    j["extras"] = extras.toJson();
    j["info"] = info.toJson();
    j["cfgversion"] = cfgversion;
    j["nfconboard"] = nfconboard;
    j["link2manual"] = link2manual;
    j["jumpNfcAck"] = jumpNfcAck;
    j["supportDAB"] = supportDAB;
    j["dsqCfgAddress"] = json::orNull(dsqCfgAddress);
    j["supportUBflags"] = json::orNull(supportUBflags);
    j["freqOffset"] = json::orNull(freqOffset);
    j["newLib"] = newLib.toJson();
    return j;
}

void VekDeviceDsp::setChannelPlans(std::shared_ptr<const Channel_Plans> plans)
{
    channelPlans = std::move(plans);
}

const Plan* VekDeviceDsp::currentPlan() const
{
    if (!channelPlans || channelPlans->plans.empty())
        return nullptr;
    const auto& plans = channelPlans->plans;
    const int i = extras.plans.value;
    if (i < 0 || i >= static_cast<int>(plans.size()))
        return &plans.front();
    return &plans[static_cast<std::size_t>(i)];
}

}  // namespace vek

namespace vek {

VekDeviceDsp detachedCopy(const VekDeviceDsp& device)
{
    VekDeviceDsp copy = device;
    for (Slot& slot : copy.slotBank())
        if (slot.flags)
            slot.flags = std::make_shared<Flags>(*slot.flags);
    return copy;
}

const Plan& planOfImage(const Channel_Plans& plans, const cfg_version& layout, const ByteImage& image,
                        const VekDeviceDsp& device)
{
    if (layout.chplan && *layout.chplan >= 0 && static_cast<std::size_t>(*layout.chplan) < image.size())
        return plans.getPlan(image[static_cast<std::size_t>(*layout.chplan)]);
    return plans.getPlan(device.extras.plans.value);
}

}  // namespace vek
