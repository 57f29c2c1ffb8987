// A configuration read from a device and written back without an edit must
// reach the device unchanged. For every shipped model and channel plan, an
// image is decoded into the model's description and encoded again; every
// byte outside the unit's identity (releases, serial number, barcode,
// passwords: WRITE takes those from the device itself) must come back as it
// was, whichever channel plan the device uses. The images cover filters of every width at the edges of the VHF and
// UHF bands, the DAB filter, disabled filters and the ends of every range.
//
// Until filter widths were taken from the stored bandwidth, version 2 and 5
// devices came back from a read with every filter one channel wide, and the
// next write narrowed them on the device.

#include "codec_test_support.h"
#include "core/files/config_file.h"

#include <gtest/gtest.h>

#include <set>

namespace vek::testing {
namespace {

// Image positions of the unit's own identity.
std::set<std::size_t> identityPositions(const cfg_version& layout)
{
    std::set<std::size_t> positions{at(layout.relHW), at(layout.relFW)};
    for (const auto* list : {&layout.pswUser, &layout.pswGlobal, &layout.serialNbr})
        for (int p : *list)
            positions.insert(at(p));
    if (layout.barcode)
        for (int i = 0; i < layout.barcode->nbytes; ++i)
            positions.insert(at(layout.barcode->start + i));
    return positions;
}

// The first channel of a filter `width` channels wide at one of the places
// that stress the channel arithmetic: the ends of each band.
struct Placement {
    const char* name;
    int (*first)(const Plan& plan, int width);
};

const Placement kPlacements[] = {
    {"first VHF channel", [](const Plan& p, int) { return p.vhf.lower; }},
    {"ending on the last VHF channel", [](const Plan& p, int w) { return p.vhf.upper - w; }},
    {"first UHF channel", [](const Plan& p, int) { return p.uhf.lower; }},
    {"middle of UHF", [](const Plan& p, int) { return (p.uhf.lower + p.uhf.upper) / 2; }},
    {"ending on the last UHF channel", [](const Plan& p, int w) { return p.uhf.upper - w; }},
};

// A setting at one end of its range, chosen by `high`.
int rangeEnd(int min, int max, bool high)
{
    return high ? max : min;
}

// The model's description with every setting the image carries moved away
// from the asset's defaults; `variant` picks the ends of the ranges and the
// filter placements, so that the variants together cover each of them.
VekDeviceDsp deviceVariant(const VekDeviceDsp& asset, const Plan& plan, int planIndex, int variant)
{
    VekDeviceDsp d = deepCopy(asset);
    const bool high = variant % 2 == 1;
    d.info.hw = 31;
    d.info.fw = 42;
    d.info.serial = 4321;
    d.info.barcode = "VEK0912345W0226-T1";
    d.info.psw_usr = 123;
    d.info.psw_gbl = 777;
    const int threshold = rangeEnd(d.inputs.front().thres.min, d.inputs.front().thres.max, high);
    for (Input& in : d.inputs) {
        if (!in.support)
            continue;
        in.att.value = rangeEnd(in.att.min, in.att.max, high);
        // The AUX and DAB blocks and every version 5 input share the first
        // input's threshold byte: one threshold for all keeps the image as
        // a device that honours that byte holds it.
        in.thres.value = threshold;
        if (in.lte.support && !d.extras.lte.availables.empty())
            in.lte.value = high ? static_cast<int>(d.extras.lte.availables.size()) - 1 : 0;
        in.dc.value = high;
    }
    for (Output& out : d.outputs) {
        out.att.value = rangeEnd(out.att.min, out.att.max, !high);
        out.slope.value = rangeEnd(out.slope.min, out.slope.max, high);
        out.attvhf.value = rangeEnd(out.attvhf.min, out.attvhf.max, !high);
    }
    d.extras.plans.value = planIndex;
    d.extras.monitor.value = high;
    d.extras.fastagc.value = !high;
    d.extras.autotuning.value = high ? 1 : 0;
    if (!d.extras.fir.availables.empty())
        d.extras.fir.value = high ? static_cast<int>(d.extras.fir.availables.size()) - 1 : 0;
    if (d.extras.remoteDC.support && !d.extras.remoteDC.availables.empty())
        d.extras.remoteDC.value = high ? static_cast<int>(d.extras.remoteDC.availables.size()) - 1 : 0;

    // New-library version 3 devices keep no filter width: theirs is one channel.
    const bool widths = !(asset.cfgversion == "versione3" && asset.newLib.support);
    const int widthCount = widths ? static_cast<int>(d.slotAvailableBands.size()) : 1;
    const int placements = static_cast<int>(std::size(kPlacements));
    for (std::size_t k = 0; k < d.slots.size(); ++k) {
        Slot& s = d.slots[k];
        const int ik = static_cast<int>(k) + variant * 3;
        s.enable = ik % 5 != 4;
        s.inNum = ik % static_cast<int>(d.inputs.size());
        s.bandIndex = ik % widthCount;
        s.inIndex = kPlacements[(ik / widthCount) % placements].first(plan, s.bandIndex);
        s.outIndex = kPlacements[(ik + 2) % placements].first(plan, s.bandIndex);
        if (s.flags) {
            s.flags->levshift.value = rangeEnd(s.flags->levshift.min, s.flags->levshift.max, ik % 2 == 0);
            s.flags->bwshift.value = rangeEnd(s.flags->bwshift.min, s.flags->bwshift.max, ik % 3 == 0);
            s.flags->fshift.value = rangeEnd(s.flags->fshift.min, s.flags->fshift.max, ik % 2 == 1);
        }
    }
    if (d.slots.size() > 2) {  // the DAB filter is one band wide
        Slot& dab = d.slots[2];
        dab.enable = true;
        dab.bandIndex = 0;
        dab.inIndex = dab.outIndex = plan.dab.index;
    }
    // A new-library device with its DAB switch on holds its DAB filters where
    // the switch put them.
    const auto sw = std::find_if(d.inputs.begin(), d.inputs.end(), [](const Input& in) { return in.switchdab; });
    if (d.newLib.support && sw != d.inputs.end() && sw->switchdab->value) {
        for (int s : d.newLib.slotdab) {
            if (s == 255)
                continue;
            Slot& slot = d.slots.at(static_cast<std::size_t>(s));
            slot.enable = true;
            slot.inNum = d.newLib.inWithDab;
            slot.bandIndex = 0;
            slot.inIndex = slot.outIndex = d.channelPlans->getPlan(planIndex).dab.index;
        }
    }
    return d;
}

std::string differences(const ByteImage& before, const ByteImage& after, const std::set<std::size_t>& skip)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (!skip.count(i) && before[i] != after[i])
            text += " byte " + std::to_string(i) + ": " + std::to_string(before[i]) + " -> " +
                    std::to_string(after[i]) + ";";
    return text;
}

class DecodeEncodeKeepsImage : public ::testing::TestWithParam<std::string> {};

TEST_P(DecodeEncodeKeepsImage, EveryPlanWidthAndPlacement)
{
    const CodecAssets& assets = CodecAssets::get();
    const VekDeviceDsp asset = loadModel(GetParam());
    const cfg_version& layout = assets.layout(asset.cfgversion);
    const std::set<std::size_t> identity = identityPositions(layout);

    for (int p = 0; p < static_cast<int>(assets.plans->plans.size()); ++p) {
        const Plan& plan = assets.plan(p);
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE("plan " + std::to_string(p) + " variant " + std::to_string(variant));
            VekDeviceDsp device = deepCopy(asset);
            device.setChannelPlans(assets.plans);
            device = deviceVariant(device, plan, p, variant);
            const ByteImage onDevice = encodeQuietly(device, layout, plan);

            // As a READ does it: the fresh description selects the model's
            // default plan; the image says which plan it was written with.
            VekDeviceDsp read = deepCopy(asset);
            read.setChannelPlans(assets.plans);
            decodeQuietly(read, onDevice, layout, planOfImage(*assets.plans, layout, onDevice, read));
            const ByteImage written = encodeQuietly(read, layout, assets.plans->getPlan(read.extras.plans.value));

            ASSERT_EQ(written.size(), onDevice.size());
            EXPECT_EQ(differences(onDevice, written, identity), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, DecodeEncodeKeepsImage, ::testing::ValuesIn(shippedModels()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// Version 2 and 5 filters come back from the device as wide as they are
// stored: n channels of the band the filter starts in (a decoder that
// always gave one channel narrowed them on the next write).
TEST(FilterWidthFromDevice, StoredBandwidthGivesTheWidth)
{
    struct Case {
        const char* model;
        int firstChannel;  // offset from the band's first channel
        bool uhf;
        int bandIndex;
    };
    const Case cases[] = {
        {"vek/101", 10, true, 0}, {"vek/101", 10, true, 1}, {"vek/101", 10, true, 3},
        {"vek/101", 0, false, 2}, {"vek/1010", 5, true, 1}, {"vek/1010", 1, false, 3},
        {"vek/103", 3, true, 2},  {"vek/103", 0, false, 1}, {"dummy/4", 20, true, 2},
    };
    const CodecAssets& assets = CodecAssets::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " bandIndex " + std::to_string(c.bandIndex));
        VekDeviceDsp d = loadModel(c.model);
        const cfg_version& layout = assets.layout(d.cfgversion);
        const Plan& plan = assets.plan(0);
        Slot& s = d.slots[1];
        s.enable = true;
        s.inNum = 0;
        s.bandIndex = c.bandIndex;
        s.inIndex = s.outIndex = (c.uhf ? plan.uhf.lower : plan.vhf.lower) + c.firstChannel;
        const VekDeviceDsp back = [&] {
            VekDeviceDsp fresh = loadModel(c.model);
            decodeQuietly(fresh, encodeQuietly(d, layout, plan), layout, plan);
            return fresh;
        }();
        EXPECT_EQ(back.slots[1].bandIndex, c.bandIndex);
        EXPECT_EQ(back.slots[1].inIndex, s.inIndex);
        EXPECT_EQ(back.slots[1].outIndex, s.outIndex);
    }
}

// Model 101 as a unit holds it: filter 1 two UHF channels wide, stored as
// 16000 kHz (bytes 154-155 = 80 3E). A read and a write leave those bytes.
TEST(FilterWidthFromDevice, TwoChannelFilterOfModel101KeepsItsBandwidthBytes)
{
    const CodecAssets& assets = CodecAssets::get();
    VekDeviceDsp d = loadModel("vek/101");
    const cfg_version& layout = assets.layout(d.cfgversion);
    const Plan& plan = assets.plan(0);
    Slot& s = d.slots[1];
    s.enable = true;
    s.bandIndex = 1;
    s.inIndex = s.outIndex = plan.uhf.lower + 4;
    const ByteImage image = encodeQuietly(d, layout, plan);
    ASSERT_EQ(image[154], 0x80);
    ASSERT_EQ(image[155], 0x3E);

    VekDeviceDsp read = loadModel("vek/101");
    decodeQuietly(read, image, layout, plan);
    const ByteImage written = encodeQuietly(read, layout, plan);
    EXPECT_EQ(written[154], 0x80);
    EXPECT_EQ(written[155], 0x3E);
}

// A bandwidth that is no whole number of channels, or wider than the model's
// widest filter, is kept as one channel: there is no width to give it.
TEST(FilterWidthFromDevice, OddBandwidthCountsAsOneChannel)
{
    const CodecAssets& assets = CodecAssets::get();
    VekDeviceDsp d = loadModel("vek/101");
    const cfg_version& layout = assets.layout(d.cfgversion);
    const Plan& plan = assets.plan(0);
    Slot& s = d.slots[1];
    s.enable = true;
    s.inIndex = s.outIndex = plan.uhf.lower + 4;
    ByteImage image = encodeQuietly(d, layout, plan);
    for (const std::uint32_t khz : {12000u, 40000u, 0u}) {
        SCOPED_TRACE(std::to_string(khz) + " kHz");
        for (std::size_t i = 0; i < 4; ++i)
            image[at(layout.css.bandwidth[i], 1, layout.css.nbytes)] = static_cast<std::uint8_t>(khz >> (8 * i));
        VekDeviceDsp read = loadModel("vek/101");
        decodeQuietly(read, image, layout, plan);
        EXPECT_EQ(read.slots[1].bandIndex, 0);
        EXPECT_EQ(read.slots[1].inIndex, plan.uhf.lower + 4);
    }
}

// A configuration file saved and loaded back gives the same settings, filter
// widths included, and saving it again writes the same bytes outside the
// identity (a short barcode's empty bytes read back as blanks).
TEST(ConfigFileRoundTrip, SaveLoadSaveKeepsEveryByte)
{
    const CodecAssets& assets = CodecAssets::get();
    for (const std::string& model : shippedModels()) {
        SCOPED_TRACE(model);
        const VekDeviceDsp asset = loadModel(model);
        const cfg_version& layout = assets.layout(asset.cfgversion);
        const Plan& plan = assets.plan(0);
        VekDeviceDsp shown = deepCopy(asset);
        shown.setChannelPlans(assets.plans);
        shown = deviceVariant(shown, plan, 0, 1);
        LogCapture quiet;
        const ByteImage saved = configFileImage(shown, layout, plan);

        const ByteImage buffer = configBufferFromFile(saved, layout, shown.name);
        const ByteImage image(buffer.begin() + static_cast<long>(kConfigFileHeaderLength), buffer.end());
        VekDeviceDsp loaded = deepCopy(asset);
        loaded.setChannelPlans(assets.plans);
        loaded.fromBufferToDevice(&image, layout, plan);
        for (std::size_t k = 0; k < shown.slots.size(); ++k) {
            if (!shown.slots[k].enable)
                continue;
            EXPECT_EQ(loaded.slots[k].bandIndex, shown.slots[k].bandIndex) << "filter " << k;
            EXPECT_EQ(loaded.slots[k].inIndex, shown.slots[k].inIndex) << "filter " << k;
        }
        EXPECT_EQ(differences(saved, configFileImage(loaded, layout, plan), identityPositions(layout)), "");
    }
}

}  // namespace
}  // namespace vek::testing
