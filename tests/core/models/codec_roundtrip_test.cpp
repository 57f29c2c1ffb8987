// Every shipped model under every channel plan: an image encoded from a
// description and decoded into the model's fresh description gives that
// description back, except where the image cannot hold a value or the two
// directions differ by design (listed in expectedAfterRoundTrip).

#include "codec_test_support.h"
#include "core/models/last_channel_plans.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vek::testing {
namespace {

// `wanted`, moved into the range min..max.
int inRange(int wanted, int min, int max)
{
    return max < min ? min : min + ((wanted - min) % (max - min + 1) + (max - min + 1)) % (max - min + 1);
}

// Sets every value the image covers to something other than the asset's
// default, within the model's limits.
VekDeviceDsp busyDescription(VekDeviceDsp d, const cfg_version& layout, const Plan& plan, int planIndex)
{
    d = deepCopy(d);
    d.info.hw = 17;
    d.info.fw = 23;
    d.info.serial = 0x2A3B;
    d.info.barcode = "VEK-RT-0042";
    d.info.psw_gbl = 0x0321;
    d.info.psw_usr = 0x0654;
    for (std::size_t k = 0; k < d.inputs.size(); ++k) {
        Input& in = d.inputs[k];
        in.lte.value = static_cast<int>(k % 3);
        in.att.value = inRange(2 + static_cast<int>(k), in.att.min, in.att.max);
        in.thres.value = inRange(41 + static_cast<int>(k), in.thres.min, in.thres.max);
        in.dc.value = k % 2 == 1;
        if (in.switchdab)
            in.switchdab->value = true;
    }
    for (std::size_t j = 0; j < d.outputs.size(); ++j) {
        Output& out = d.outputs[j];
        out.att.value = inRange(11 + static_cast<int>(j), out.att.min, out.att.max);
        out.slope.value = inRange(3 + static_cast<int>(j), out.slope.min, out.slope.max);
        out.attvhf.value = inRange(1 + static_cast<int>(j), out.attvhf.min, out.attvhf.max);
    }
    d.extras.monitor.value = true;
    d.extras.fastagc.value = true;
    d.extras.autotuning.value = 2;
    d.extras.fir.value = 1;
    d.extras.remoteDC.value = 1;
    d.extras.plans.value = planIndex;

    std::vector<int> channels;  // every channel of the plan but the DAB entry
    for (const auto& e : plan.buildLookUpTable())
        if (e.index != plan.dab.index)
            channels.push_back(e.index);
    for (std::size_t k = 0; k < d.slots.size(); ++k) {
        Slot& s = d.slots[k];
        const int ik = static_cast<int>(k);
        s.enable = k % 4 != 3;
        s.inNum = ik % static_cast<int>(d.inputs.size());
        s.inIndex = channels[static_cast<std::size_t>(ik * 7 + 2) % channels.size()];
        s.outIndex = channels[static_cast<std::size_t>(ik * 11 + 5) % channels.size()];
        s.bandIndex = ik % static_cast<int>(d.slotAvailableBands.size());
        if (s.flags) {
            Flags& f = *s.flags;
            f.levshift.value = inRange(ik % 16, f.levshift.min, f.levshift.max);
            f.bwshift.value = inRange(ik % 5, f.bwshift.min, f.bwshift.max);
            f.fshift.value = inRange((ik * 3) % 16, f.fshift.min, f.fshift.max);
        }
    }
    // A DAB filter; on version 5 models with a frequency offset it is
    // recognised by its bandwidth once the offset is added back.
    if (d.slots.size() > 1) {
        d.slots[1].inIndex = plan.dab.index;
        d.slots[1].outIndex = plan.dab.index;
    }
    return d;
}

// What decoding the image of `sent` into `fresh` (the model's asset
// description) must give.
VekDeviceDsp expectedAfterRoundTrip(const VekDeviceDsp& sent, const VekDeviceDsp& fresh, const cfg_version& layout,
                                    const Plan& plan)
{
    const bool v5 = layout.name == "versione5";
    const bool v3 = layout.name == "versione3";
    VekDeviceDsp e = deepCopy(sent);

    e.info.hw &= 0xFF;
    e.info.fw &= 0xFF;
    e.info.serial &= 0xFFFF;  // read back from the first two positions only
    e.info.psw_gbl &= 0xFFFF;
    e.info.psw_usr &= 0xFFFF;
    const auto nb = static_cast<std::size_t>(layout.barcode->nbytes);
    const std::size_t kept = std::min(e.info.barcode.size(), nb - 1);  // last byte always 0
    e.info.barcode = e.info.barcode.substr(0, kept) + std::string(nb - kept, ' ');

    // Inputs: skipped when unsupported or outside every block; SAT comes back
    // UNDEFINED; the global threshold byte holds the first input's threshold.
    std::vector<bool> decoded(e.inputs.size(), false);
    std::vector<bool> fromGthres(e.inputs.size(), false);
    for (int k = 0; k < *layout.inputs.nelements; ++k) {
        decoded[static_cast<std::size_t>(k)] = true;
        fromGthres[static_cast<std::size_t>(k)] = v5;
    }
    for (const char* block : {"FM", "DAB", "AUX"}) {
        const int pos = e.getInputIndexFromName(block);
        if (pos == 255)
            continue;
        decoded[static_cast<std::size_t>(pos)] = true;
        fromGthres[static_cast<std::size_t>(pos)] = v5 || std::string(block) != "FM";
    }
    const int firstThres = sent.inputs.front().thres.value;
    const int dabPos = e.getInputIndexFromName("DAB");
    for (std::size_t k = 0; k < e.inputs.size(); ++k) {
        Input& in = e.inputs[k];
        if (!decoded[k] || !in.support) {
            in = fresh.inputs[k];
            continue;
        }
        if (in.type == InputType::SAT)
            in.type = InputType::UNDEFINED;
        if (fromGthres[k])
            in.thres.value = firstThres;
        if (static_cast<int>(k) == dabPos && !v5)
            in.switchdab->value = false;  // the DAB switch byte is written for version 5 only
    }
    int lowest = 255;
    for (const Input& in : e.inputs)
        if (in.support && in.type != InputType::BAND)
            lowest = std::min(lowest, in.thres.value);
    e.extras.threshold.value = lowest;
    if (!(v5 && e.extras.remoteDC.support))
        e.extras.remoteDC.value = fresh.extras.remoteDC.value;

    for (std::size_t k = 0; k < e.slots.size(); ++k) {
        Slot& s = e.slots[k];
        if (!v5 && s.flags)
            *s.flags = *fresh.slots[k].flags;  // only version 5 carries shift flags
        if (v3) {
            if (!s.enable)
                s.inIndex = s.outIndex = 0;  // 255 channel bytes mean "off"
            s.bandIndex = e.newLib.support ? 0 : s.bandIndex & 0x0F;
        } else if (s.inIndex == plan.dab.index) {
            s.bandIndex = 0;  // the DAB filter is one band wide
        }
        // Otherwise versions 2 and 5 give the width back from the stored
        // bandwidth: a multi-channel filter stays as wide as it was.
    }

    // New-library DAB remapping of the filters named by slotdab.
    const auto sw = std::find_if(e.inputs.begin(), e.inputs.end(), [](const Input& in) { return in.switchdab; });
    if (e.newLib.support && sw != e.inputs.end() && sw->switchdab->value) {
        const Plan& p = e.channelPlans->getPlan(e.extras.plans.value);
        for (int s : e.newLib.slotdab) {
            if (s == 255)
                continue;
            Slot& slot = e.slots.at(static_cast<std::size_t>(s));
            slot.enable = true;
            slot.inNum = e.newLib.inWithDab;
            slot.inIndex = slot.outIndex = p.dab.index;
            slot.bandIndex = 0;  // a DAB filter, one DAB entry wide
        }
    }
    return e;
}

class CodecRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(CodecRoundTrip, EveryPlanDecodesWhatWasEncoded)
{
    const CodecAssets& assets = CodecAssets::get();
    const VekDeviceDsp asset = loadModel(GetParam());
    const cfg_version& layout = assets.layout(asset.cfgversion);

    for (int p = 0; p < static_cast<int>(assets.plans->plans.size()); ++p) {
        SCOPED_TRACE("plan " + std::to_string(p) + " layout " + layout.name);
        const Plan& plan = assets.plan(p);
        for (bool busy : {false, true}) {
            SCOPED_TRACE(busy ? "every value set" : "asset defaults");
            VekDeviceDsp sent = busy ? busyDescription(asset, layout, plan, p) : deepCopy(asset);
            sent.extras.plans.value = p;
            sent.setChannelPlans(assets.plans);
            VekDeviceDsp fresh = deepCopy(asset);
            fresh.setChannelPlans(assets.plans);
            const VekDeviceDsp expected = expectedAfterRoundTrip(sent, fresh, layout, plan);

            const ByteImage image = encodeQuietly(sent, layout, plan);
            ASSERT_EQ(image.size(), static_cast<std::size_t>(layout.end) + 1);
            EXPECT_EQ(image[at(layout.start)], 0x79);
            EXPECT_EQ(image.back(), 0x79);

            decodeQuietly(fresh, image, layout, plan);
            EXPECT_EQ(fresh.toJson().dump(1), expected.toJson().dump(1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, CodecRoundTrip, ::testing::ValuesIn(shippedModels()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
});

// A filter on a UHF input of a version 2 device keeps its channel through a
// write and a read: the image carries the frequency of the filter's own
// channel, not one shifted by the start of the UHF range.
TEST(CodecRoundTripV2, UhfInputFilterKeepsItsChannel)
{
    const CodecAssets& assets = CodecAssets::get();
    VekDeviceDsp d = loadModel("dummy/4");
    const cfg_version& layout = assets.layout("versione2");
    const Plan& plan = assets.plan(0);
    ASSERT_EQ(d.inputs[1].type, InputType::UHF);
    Slot& s = d.slots[0];
    s.enable = true;
    s.inNum = 1;
    s.inIndex = plan.uhf.lower + 14;  // E35, 586 MHz
    s.outIndex = plan.uhf.lower + 14;

    ByteImage image = encodeQuietly(d, layout, plan);
    const auto& css = layout.css;
    const std::uint32_t inKHz = image[at(css.inputFreq[0])] | image[at(css.inputFreq[1])] << 8 |
                                image[at(css.inputFreq[2])] << 16 | image[at(css.inputFreq[3])] << 24;
    EXPECT_EQ(inKHz, 586000u);

    // Repeated read-write cycles leave the filter where it was.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        VekDeviceDsp read = loadModel("dummy/4");
        decodeQuietly(read, image, layout, plan);
        EXPECT_EQ(read.slots[0].inIndex, plan.uhf.lower + 14);
        EXPECT_EQ(read.slots[0].outIndex, plan.uhf.lower + 14);
        EXPECT_EQ(read.slots[0].inNum, 1);
        image = encodeQuietly(read, layout, plan);
    }
}

}  // namespace
}  // namespace vek::testing
