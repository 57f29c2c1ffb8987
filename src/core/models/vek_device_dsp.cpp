#include "core/models/vek_device_dsp.h"

#include "core/json/record_fields.h"

namespace vek {

namespace {

// The keys after the catalogue entry's "name", "deviceId" and "type".
const records::Fields<VekDeviceDsp>& descriptionFields()
{
    static const records::Fields<VekDeviceDsp> fields{
        records::field("inputs", &VekDeviceDsp::inputs),
        records::field("slotAvailableBands", &VekDeviceDsp::slotAvailableBands),
        records::field("slots", &VekDeviceDsp::slots),
        records::field("outputs", &VekDeviceDsp::outputs),
        records::field("extras", &VekDeviceDsp::extras),
        records::field("info", &VekDeviceDsp::info),
        records::field("cfgversion", &VekDeviceDsp::cfgversion),
        records::field("nfconboard", &VekDeviceDsp::nfconboard),
        records::field("link2manual", &VekDeviceDsp::link2manual),
        records::field("jumpNfcAck", &VekDeviceDsp::jumpNfcAck),
        records::field("supportDAB", &VekDeviceDsp::supportDAB),
        records::field("dsqCfgAddress", &VekDeviceDsp::dsqCfgAddress),
        records::field("supportUBflags", &VekDeviceDsp::supportUBflags),
        records::field("freqOffset", &VekDeviceDsp::freqOffset),
        records::field("newLib", &VekDeviceDsp::newLib),
    };
    return fields;
}

}  // namespace

VekDeviceDsp VekDeviceDsp::fromJson(const Json& j)
{
    VekDeviceDsp d;
    static_cast<VekDevice&>(d) = VekDevice::fromJson(j);
    records::readFields(j, d, descriptionFields());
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
    records::writeFields(j, *this, descriptionFields());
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
    // Decoding stores an image byte here unchecked, hence the range test: with three plans, 2
    // selects the last and 7 gives the first. The returned pointer is valid only while the
    // attached plans live.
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
    // A position beyond the image counts as no plan byte: chplan 40 in a 30-byte image uses the
    // device's own selection.
    if (layout.chplan && *layout.chplan >= 0 && static_cast<std::size_t>(*layout.chplan) < image.size())
        return plans.getPlan(image[static_cast<std::size_t>(*layout.chplan)]);
    return plans.getPlan(device.extras.plans.value);
}

}  // namespace vek
