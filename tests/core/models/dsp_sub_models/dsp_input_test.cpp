#include "core/models/dsp_sub_models/dsp_input.h"

#include "../model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

Json firstInput()
{
    return fixtureDescription()["inputs"][0];
}

}  // namespace

TEST(InputEnums, TextFormsAndJsonNamesFollowDeclarationOrder)
{
    const char* types[] = {"UNDEFINED", "VHF", "UHF", "VHFUHF", "BAND", "SAT"};
    for (int i = 0; i < 6; ++i) {
        const auto t = static_cast<InputType>(i);
        EXPECT_EQ(jsonName(t), types[i]);
        EXPECT_EQ(toString(t), std::string("InputType.") + types[i]);
        EXPECT_EQ(inputTypeFromJson(types[i]), t);
    }
    const char* atts[] = {"ONOFF", "ATTEN", "AMPLIF", "LEVEL", "VALUES4"};
    for (int i = 0; i < 5; ++i) {
        const auto t = static_cast<InputAttenuationType>(i);
        EXPECT_EQ(toString(t), std::string("InputAttenuationType.") + atts[i]);
        EXPECT_EQ(inputAttenuationTypeFromJson(atts[i]), t);
    }
}

TEST(InputEnums, UnknownTextIsASchemaErrorNamingTheText)
{
    for (const char* text : {"vhf", "SATELLITE", "", "InputType.VHF"}) {
        try {
            inputTypeFromJson(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const JsonSchemaError& e) {
            EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + text + "\""));
        }
    }
    EXPECT_THROW(inputAttenuationTypeFromJson("DB"), JsonSchemaError);
}

TEST(Input, WritesEveryKeyInOrderAndReadsItBack)
{
    const Input in = Input::fromJson(firstInput());
    const Json out = in.toJson();
    EXPECT_THAT(keysOf(out), ElementsAre("id", "name", "type", "support", "lte", "thres", "att", "dc", "switchdab"));
    EXPECT_THAT(keysOf(out["att"]),
                ElementsAre("support", "userChange", "type", "min", "max", "step", "floor", "value"));
    EXPECT_THAT(keysOf(out["thres"]), ElementsAre("support", "userChange", "min", "max", "value"));
    EXPECT_EQ(Input::fromJson(out).toJson().dump(), out.dump());
    EXPECT_EQ(in.type, InputType::VHFUHF);
    EXPECT_EQ(in.att.type, InputAttenuationType::ATTEN);
    ASSERT_TRUE(in.switchdab.has_value());
    EXPECT_TRUE(in.switchdab->value);
}

TEST(Input, AbsentOrNullDabSwitchIsNothingAndWrittenAsNull)
{
    Json absent = firstInput();
    absent.erase("switchdab");
    Json null = firstInput();
    null["switchdab"] = nullptr;
    for (const Json& j : {absent, null}) {
        const Input in = Input::fromJson(j);
        EXPECT_FALSE(in.switchdab.has_value());
        const Json out = in.toJson();
        ASSERT_TRUE(out.contains("switchdab"));
        EXPECT_TRUE(out["switchdab"].is_null());
    }
}

TEST(Input, CopyGetsAnOffDabSwitchWhenTheSourceHasNone)
{
    Json j = firstInput();
    j.erase("switchdab");
    const Input source = Input::fromJson(j);
    const Input copy = Input::from(source);
    ASSERT_TRUE(copy.switchdab.has_value());
    EXPECT_FALSE(copy.switchdab->support);
    EXPECT_FALSE(copy.switchdab->value);
    EXPECT_FALSE(source.switchdab.has_value());
}

TEST(Input, CopyIsIndependentOfItsSource)
{
    const Input source = Input::fromJson(firstInput());
    Input copy = Input::from(source);
    EXPECT_EQ(copy.toJson().dump(), source.toJson().dump());
    copy.att.value = 17;
    copy.switchdab->value = false;
    copy.lte.value = 2;
    EXPECT_EQ(source.att.value, 3);
    EXPECT_TRUE(source.switchdab->value);
    EXPECT_EQ(source.lte.value, 1);
}

TEST(Input, ImageTypeCodes)
{
    const std::pair<InputType, int> written[] = {{InputType::UNDEFINED, 0}, {InputType::VHF, 1},  {InputType::UHF, 2},
                                                 {InputType::VHFUHF, 3},    {InputType::BAND, 4}, {InputType::SAT, 0}};
    for (auto [type, code] : written) {
        Input in;
        in.type = type;
        EXPECT_EQ(in.getInputTypeIndex(), code) << toString(type);
    }
    for (int code = 0; code <= 5; ++code) {
        Input in;
        in.type = InputType::BAND;
        in.setInputTypeIndex(code);
        EXPECT_EQ(in.type, static_cast<InputType>(code));
    }
    for (int code : {-1, 6, 255}) {
        Input in;
        in.type = InputType::UHF;
        in.setInputTypeIndex(code);
        EXPECT_EQ(in.type, InputType::UHF) << code;
    }
}

TEST(Input, SatelliteTypeReadsBackAsUndefinedThroughTheImageCode)
{
    Input in;
    in.type = InputType::SAT;
    Input back;
    back.type = InputType::VHF;
    back.setInputTypeIndex(in.getInputTypeIndex());
    EXPECT_EQ(back.type, InputType::UNDEFINED);
}
