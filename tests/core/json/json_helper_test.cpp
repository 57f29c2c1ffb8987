#include "core/json/json_helper.h"

#include "../memory_asset_store.h"

#include <gtest/gtest.h>

using namespace vek;

namespace {

std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JsonSchemaError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(JsonHelper, IntegersOutsideTheRecordRangeAreRefusedNotWrapped)
{
    const Json j = Json::parse(R"({"big": 5000000000, "neg": -5000000000, "ok": 2147483647, "list": [1, 4294967296]})");
    EXPECT_EQ(json::reqInt(j, "ok"), 2147483647);
    EXPECT_NE(errorOf([&] { json::reqInt(j, "big"); }).find("big: integer out of range"), std::string::npos);
    EXPECT_NE(errorOf([&] { json::reqInt(j, "neg"); }).find("out of range"), std::string::npos);
    EXPECT_NE(errorOf([&] { json::reqIntList(j, "list"); }).find("list: integer out of range"), std::string::npos);
}

TEST(JsonHelper, RequiredAndOptionalKeysNameTheKeyInErrors)
{
    const Json j = Json::parse(R"({"s": "x", "r": 1.5, "n": null, "b": true})");
    EXPECT_EQ(errorOf([&] { json::reqInt(j, "missing"); }), "missing: missing required key");
    EXPECT_EQ(errorOf([&] { json::reqInt(j, "r"); }), "r: expected an integer, found number");
    EXPECT_EQ(errorOf([&] { json::reqBool(j, "s"); }), "s: expected a boolean, found string");
    EXPECT_DOUBLE_EQ(json::reqNumber(j, "r"), 1.5);
    EXPECT_FALSE(json::optInt(j, "n").has_value());
    EXPECT_FALSE(json::optInt(j, "absent").has_value());
    EXPECT_NE(errorOf([&] { json::optInt(j, "s"); }), "");
    const std::string nested = errorOf([&] { json::within("inputs[2]", [&] { return json::reqInt(j, "max"); }); });
    EXPECT_EQ(nested, "inputs[2].max: missing required key");
}

TEST(JsonHelper, AssetLoadingFailuresNameTheFile)
{
    vek::testing::MemoryAssetStore assets;
    assets.put("a/bad.json", "{\"x\": ").put("a/list.json", "[1,2]").put("a/ok.json", "{\"x\": 1}");
    EXPECT_EQ(JsonHelper::getJsonFromAssets(assets, "a/ok.json")["x"], 1);
    const char* bad[] = {"a/missing.json", "a/bad.json", "a/list.json"};
    for (const char* path : bad) {
        try {
            JsonHelper::getJsonFromAssets(assets, path);
            ADD_FAILURE() << path << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// A number beyond the range of a double is not a syntax error to the parser
// but a range error; it is refused like any other unusable text, so that a
// loader's callers see an AssetError naming the file (it used to escape as
// the parser's own exception).
TEST(JsonHelper, NumbersTooLargeToReadAreRefused)
{
    for (const char* text : {"[1e400]", "{\"x\": -2e999}", "{\"plans\": [4744444443333333333e333333]}"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseJsonText(text), JsonLimitError);
        vek::testing::MemoryAssetStore assets;
        assets.put("a/huge.json", text);
        try {
            JsonHelper::getJsonFromAssets(assets, "a/huge.json");
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("a/huge.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("number too large"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(parseJsonText("[1e300]")[0].get<double>(), 1e300);
}

// A text nested deeper than any table or description could be is refused
// before parsing (a hundred thousand levels exhausted the stack); brackets
// inside strings do not count, and the deepest shipped asset stays well
// within the limit.
TEST(JsonHelper, DeepOrHugeTextsAreRefusedBeforeParsing)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(parseJsonText(nested(kMaxJsonDepth)));
    EXPECT_THROW(parseJsonText(nested(kMaxJsonDepth + 1)), JsonLimitError);
    EXPECT_THROW(parseJsonText(nested(100000)), JsonLimitError);
    EXPECT_THROW(parseJsonText("{\"a\":" + std::string(100000, '{')), JsonLimitError);
    EXPECT_EQ(parseJsonText(R"({"s": "[[[[\"{{{{"})")["s"], "[[[[\"{{{{");
    // An escaped backslash ends before the quote, which then closes the string.
    const std::string afterEscapedBackslash = R"({"s": "x\\", "t": )" + nested(kMaxJsonDepth) + "}";
    EXPECT_THROW(parseJsonText(afterEscapedBackslash), JsonLimitError);
    EXPECT_THROW(parseJsonText(std::string(kMaxJsonBytes + 1, ' ')), JsonLimitError);
    EXPECT_THROW(parseJsonText("{\"x\": "), Json::parse_error);

    vek::testing::MemoryAssetStore assets;
    assets.put("deep.json", "{\"x\": " + nested(5000) + "}");
    try {
        JsonHelper::getJsonFromAssets(assets, "deep.json");
        ADD_FAILURE() << "a 5000-level asset loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("deep.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("levels deep"), std::string::npos) << e.what();
    }
}
