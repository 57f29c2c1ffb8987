#include "core/models/dsp_sub_models/dsp_slot.h"

#include "../model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;

namespace {

Json slotJson(int i)
{
    return fixtureDescription()["slots"][i];
}

}  // namespace

TEST(Slot, WritesEveryKeyInOrderWithFlags)
{
    const Slot s = Slot::fromJson(slotJson(0));
    const Json out = s.toJson();
    EXPECT_THAT(keysOf(out),
                ElementsAre("id", "enable", "inNum", "inIndex", "outIndex", "bandIndex", "overlap", "flags"));
    EXPECT_THAT(keysOf(out["flags"]), ElementsAre("bwshift", "fshift", "levshift"));
    EXPECT_THAT(keysOf(out["flags"]["fshift"]), ElementsAre("min", "max", "zero", "value"));
    EXPECT_EQ(out["flags"]["fshift"]["value"], 5);
    EXPECT_EQ(out["overlap"], false);
    EXPECT_EQ(Slot::fromJson(out).toJson().dump(), out.dump());
}

TEST(Slot, AbsentOrNullOverlapAndFlagsAreNothingAndStillWritten)
{
    Json absent = slotJson(1);
    Json null = slotJson(1);
    null["overlap"] = nullptr;
    null["flags"] = nullptr;
    for (const Json& j : {absent, null}) {
        const Slot s = Slot::fromJson(j);
        EXPECT_FALSE(s.overlap.has_value());
        EXPECT_EQ(s.flags, nullptr);
        const Json out = s.toJson();
        ASSERT_TRUE(out.contains("overlap"));
        ASSERT_TRUE(out.contains("flags"));
        EXPECT_TRUE(out["overlap"].is_null());
        EXPECT_TRUE(out["flags"].is_null());
    }
}

TEST(Slot, CopySharesTheFlagsAndDropsOverlap)
{
    Slot source = Slot::fromJson(slotJson(0));
    source.overlap = true;
    Slot copy = Slot::from(source);

    EXPECT_EQ(copy.id, source.id);
    EXPECT_EQ(copy.enable, source.enable);
    EXPECT_EQ(copy.inNum, source.inNum);
    EXPECT_EQ(copy.inIndex, source.inIndex);
    EXPECT_EQ(copy.outIndex, source.outIndex);
    EXPECT_EQ(copy.bandIndex, source.bandIndex);
    EXPECT_FALSE(copy.overlap.has_value());

    copy.flags->fshift.value = 1;
    EXPECT_EQ(source.flags->fshift.value, 1);
    copy.outIndex = 40;
    EXPECT_EQ(source.outIndex, 14);
}

TEST(Slot, CopyOfASlotWithoutFlagsHasNone)
{
    const Slot source = Slot::fromJson(slotJson(1));
    EXPECT_EQ(Slot::from(source).flags, nullptr);
}
