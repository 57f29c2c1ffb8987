#include "core/models/dsp_sub_models/dsp_extras.h"

#include "../model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;

TEST(Extras, WritesKeysInOrderAndLeavesOutTheThresholdStep)
{
    const Extras e = Extras::fromJson(fixtureDescription()["extras"]);
    EXPECT_EQ(e.threshold.step, 5);
    EXPECT_TRUE(e.fastagc.value);
    const Json out = e.toJson();
    EXPECT_THAT(keysOf(out), ElementsAre("name", "remoteDC", "fastagc", "monitor", "autotuning", "lte", "plans", "fir",
                                         "threshold"));
    EXPECT_THAT(keysOf(out["threshold"]), ElementsAre("support", "userChange", "singleSet", "min", "max", "value"));
    EXPECT_THAT(keysOf(out["lte"]), ElementsAre("support", "userChange", "singleSet", "availables", "takefrom"));
    EXPECT_THAT(keysOf(out["remoteDC"]), ElementsAre("support", "userChange", "availables", "value"));
    EXPECT_FALSE(Extras::fromJson(out).threshold.step.has_value());
}

TEST(Extras, AbsentOrNullThresholdStepIsNothing)
{
    Json absent = fixtureDescription()["extras"];
    absent["threshold"].erase("step");
    Json null = fixtureDescription()["extras"];
    null["threshold"]["step"] = nullptr;
    EXPECT_FALSE(Extras::fromJson(absent).threshold.step.has_value());
    EXPECT_FALSE(Extras::fromJson(null).threshold.step.has_value());
}

TEST(Extras, CopyIsIndependentOfItsSource)
{
    const Extras source = Extras::fromJson(fixtureDescription()["extras"]);
    Extras copy = Extras::from(source);
    EXPECT_EQ(copy.toJson().dump(), source.toJson().dump());
    copy.plans.availables[0] = "UK";
    copy.remoteDC.availables.push_back(5);
    copy.lte.availables.clear();
    copy.threshold.value = 88;
    EXPECT_EQ(source.plans.availables[0], "EU");
    EXPECT_EQ(source.remoteDC.availables.size(), 2u);
    EXPECT_EQ(source.lte.availables.size(), 3u);
    EXPECT_EQ(source.threshold.value, 70);
}
