#include "core/models/dsp_sub_models/dsp_output.h"

#include "../model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;

TEST(Output, WritesKeysInOrderAndReadsThemBack)
{
    const Output o = Output::fromJson(fixtureDescription()["outputs"][0]);
    EXPECT_EQ(o.att.type, OutputAttenuationType::LEVEL);
    EXPECT_EQ(toString(o.att.type), "OutputAttenuationType.LEVEL");
    const Json out = o.toJson();
    EXPECT_THAT(keysOf(out), ElementsAre("id", "name", "att", "slope", "attvhf"));
    EXPECT_THAT(keysOf(out["slope"]), ElementsAre("support", "userChange", "min", "max", "step", "value"));
    EXPECT_EQ(Output::fromJson(out).toJson().dump(), out.dump());
}

TEST(Output, OutputAttenuationHasNoFourValueType)
{
    EXPECT_THROW(outputAttenuationTypeFromJson("VALUES4"), JsonSchemaError);
}

TEST(Output, CopyIsIndependentOfItsSource)
{
    const Output source = Output::fromJson(fixtureDescription()["outputs"][0]);
    Output copy = Output::from(source);
    copy.att.value = 90;
    copy.slope.value = 0;
    copy.name = "OUT 2";
    EXPECT_EQ(source.att.value, 105);
    EXPECT_EQ(source.slope.value, 4);
    EXPECT_EQ(source.name, "OUT");
}
