// The new library's DAB remapping after a read: with the DAB switch on, the
// filters named by newLib.slotdab are taken over for the DAB channel of the
// plan the image selects.

#include "codec_test_support.h"
#include "core/models/last_channel_plans.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::testing {
namespace {

class DabRemap : public ::testing::Test {
protected:
    void SetUp() override { setLastChannelPlans(nullptr); }
    void TearDown() override { setLastChannelPlans(nullptr); }

    // vek/1010: version 5, new library, slotdab [18, 19], DAB carried by input 7.
    ByteImage imageWith(bool switchOn, int planIndex, const std::string& id = "vek/1010")
    {
        VekDeviceDsp d = loadModel(id);
        for (Input& in : d.inputs)
            if (in.switchdab)
                in.switchdab->value = switchOn;
        d.extras.plans.value = planIndex;
        return encodeQuietly(d, CodecAssets::get().layout(d.cfgversion), CodecAssets::get().plan(0));
    }

    struct Read {
        VekDeviceDsp device;
        std::string log;
    };
    Read read(const ByteImage& image, bool attachPlans, const std::function<void(VekDeviceDsp&)>& adjust = {},
              const std::string& id = "vek/1010")
    {
        Read r{loadModel(id), {}};
        if (attachPlans)
            r.device.setChannelPlans(CodecAssets::get().plans);
        if (adjust)
            adjust(r.device);
        LogCapture log;
        r.device.fromBufferToDevice(&image, CodecAssets::get().layout(r.device.cfgversion), CodecAssets::get().plan(0));
        r.log = log.text();
        return r;
    }

    static void expectRemapped(const Slot& s, int dabIndex)
    {
        EXPECT_TRUE(s.enable);
        EXPECT_EQ(s.inIndex, dabIndex);
        EXPECT_EQ(s.outIndex, dabIndex);
        EXPECT_EQ(s.inNum, 7);
    }
};

TEST_F(DabRemap, SwitchOnTakesOverTheListedFiltersForThePlansDabChannel)
{
    for (int planIndex : {0, 2}) {
        SCOPED_TRACE("plan " + std::to_string(planIndex));
        const Read r = read(imageWith(true, planIndex), true);
        const int dab = CodecAssets::get().plan(planIndex).dab.index;
        expectRemapped(r.device.slots[18], dab);
        expectRemapped(r.device.slots[19], dab);
        EXPECT_NE(r.log.find("REMAP Slot 18: inIndex=" + std::to_string(dab) + " outIndex=" + std::to_string(dab) +
                             " inNum=7"),
                  std::string::npos);
        EXPECT_EQ(lastChannelPlans(), CodecAssets::get().plans);
    }
}

// A unit whose remapped filters held wide UHF filters before its DAB switch
// was turned on still has their widths in the slots' bytes. Shown as DAB
// filters they are one DAB entry wide, and a file saved from them loads as
// the same settings.
TEST_F(DabRemap, TakenOverFiltersAreOneDabEntryWideThroughSaveAndLoad)
{
    VekDeviceDsp unit = loadModel("vek/1010");
    for (Input& in : unit.inputs)
        if (in.switchdab)
            in.switchdab->value = true;
    const Plan& plan = CodecAssets::get().plan(0);
    const int uhfFirst = plan.dab.index + 1;
    for (int k : {18, 19}) {
        Slot& s = unit.slots[static_cast<std::size_t>(k)];
        s.enable = true;
        s.inNum = 1;
        s.inIndex = s.outIndex = uhfFirst + 10 + k;
        s.bandIndex = k - 16;  // 3 and 4 channels wide
    }
    const ByteImage image = encodeQuietly(unit, CodecAssets::get().layout(unit.cfgversion), plan);

    Read first = read(image, true);
    for (int k : {18, 19}) {
        SCOPED_TRACE("slot " + std::to_string(k));
        expectRemapped(first.device.slots[static_cast<std::size_t>(k)], plan.dab.index);
        EXPECT_EQ(first.device.slots[static_cast<std::size_t>(k)].bandIndex, 0);
    }
    const ByteImage saved = encodeQuietly(first.device, CodecAssets::get().layout(first.device.cfgversion), plan);
    const Read second = read(saved, true);
    for (int k : {18, 19})
        EXPECT_EQ(second.device.slots[static_cast<std::size_t>(k)].toJson(),
                  first.device.slots[static_cast<std::size_t>(k)].toJson())
            << "slot " << k;
}

TEST_F(DabRemap, NothingIsRemappedWithTheSwitchOffOrWithoutTheNewLibrary)
{
    struct Case {
        const char* what;
        bool switchOn;
        bool newLib;
    };
    for (const Case& c : {Case{"switch off", false, true}, Case{"old library", true, false}}) {
        SCOPED_TRACE(c.what);
        const bool newLib = c.newLib;
        const Read r = read(imageWith(c.switchOn, 0), true, [newLib](VekDeviceDsp& d) { d.newLib.support = newLib; });
        EXPECT_FALSE(r.device.slots[18].enable);
        EXPECT_FALSE(r.device.slots[19].enable);
        EXPECT_EQ(r.log.find("REMAP"), std::string::npos);
        EXPECT_NE(r.log.find(std::string("Input with switch DAB is 7 (value=") + (c.switchOn ? "true" : "false") +
                             ") but input with DAB is 7"),
                  std::string::npos);
    }
}

TEST_F(DabRemap, WithoutAttachedPlansTheLastSeenPlansServe)
{
    const ByteImage image = imageWith(true, 2);
    const Read unknown = read(image, false);
    EXPECT_NE(unknown.log.find("SupportDAB not present"), std::string::npos);
    EXPECT_FALSE(unknown.device.slots[18].enable);

    (void)read(image, true);  // a description with plans attached is decoded
    const Read later = read(image, false);
    expectRemapped(later.device.slots[18], CodecAssets::get().plan(2).dab.index);
    EXPECT_EQ(later.log.find("SupportDAB not present"), std::string::npos);
}

TEST_F(DabRemap, AnInvalidSlotEntryStopsTheRemappingWhereItIs)
{
    const Read r = read(imageWith(true, 0), true, [](VekDeviceDsp& d) { d.newLib.slotdab = {18, 99, 19}; });
    expectRemapped(r.device.slots[18], CodecAssets::get().plan(0).dab.index);
    EXPECT_FALSE(r.device.slots[19].enable);
    EXPECT_NE(r.log.find("SupportDAB not present"), std::string::npos);
}

TEST_F(DabRemap, UnusedEntriesAreSkipped)
{
    const Read r = read(imageWith(true, 0), true, [](VekDeviceDsp& d) { d.newLib.slotdab = {255, 19}; });
    EXPECT_FALSE(r.device.slots[18].enable);
    expectRemapped(r.device.slots[19], CodecAssets::get().plan(0).dab.index);
}

TEST_F(DabRemap, ModelWithoutDabSwitchLogsSupportDabNotPresent)
{
    const Read r = read(imageWith(false, 0, "vek/102"), true, {}, "vek/102");
    EXPECT_NE(r.log.find("SupportDAB not present"), std::string::npos);
    EXPECT_EQ(r.log.find("REMAP"), std::string::npos);
}

}  // namespace
}  // namespace vek::testing
