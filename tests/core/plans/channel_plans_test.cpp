#include "core/plans/channel_plans.h"

#include "../memory_asset_store.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vek;
using vek::testing::MemoryAssetStore;

namespace {

// Band III E05..E12, the DAB entry at index 8, UHF E21..E23.
const char* const kPlanJson = R"({
  "id": 7, "name": "Test",
  "dab": { "index": 8, "values": [215.5, 230.0, 231.0] },
  "uhf": { "floor": 21, "freqStart": 474, "freqStep": 8, "lower": 9, "prefix": "E", "upper": 11 },
  "vhf": { "floor": 5, "freqStart": 177.5, "freqStep": 7, "lower": 0, "prefix": "E", "upper": 7 },
  "lte": { "index4G": 10, "index5G": 9 }
})";

Plan testPlan()
{
    return Plan::fromJson(Json::parse(kPlanJson));
}

Json planTable(int count)
{
    Json plans = Json::array();
    for (int i = 0; i < count; ++i) {
        Json p = Json::parse(kPlanJson);
        p["id"] = 100 + i;
        plans.push_back(p);
    }
    return Json{{"plans", plans}};
}

}  // namespace

TEST(ChannelPlans, BandThreeRunIsNamedAndSpacedFromItsFloor)
{
    const auto table = testPlan().buildLookUpTable();
    ASSERT_EQ(table.size(), 8u + 1u + 3u);
    const char* names[] = {"E05", "E06", "E07", "E08", "E09", "E10", "E11", "E12"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(table[k].index, k);
        EXPECT_EQ(table[k].name, names[k]);
        EXPECT_DOUBLE_EQ(table[k].frequency, 177.5 + 7 * k);
    }
    EXPECT_DOUBLE_EQ(table[7].frequency, 226.5);
    // The DAB entry carries half the band width (only values[0] and [1] count).
    EXPECT_EQ(table[8].index, 8);
    EXPECT_EQ(table[8].name, "DAB");
    EXPECT_DOUBLE_EQ(table[8].frequency, 7.25);
    EXPECT_EQ(table[9].index, 9);
    EXPECT_EQ(table[9].name, "E21");
    EXPECT_DOUBLE_EQ(table[11].frequency, 490.0);
    // Contiguous numbering: every entry sits at the position of its index.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].index, static_cast<int>(i));
}

TEST(ChannelPlans, ChannelNumbersArePaddedToTwoDigitsButNeverCut)
{
    struct Case {
        int floor;
        const char* prefix;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, "E", {"E00", "E01", "E02"}},
        {9, "", {"09", "10", "11"}},
        {99, "CH", {"CH99", "CH100", "CH101"}},
        {1234, "R", {"R1234", "R1235", "R1236"}},
    };
    for (const auto& c : cases) {
        Plan p = testPlan();
        p.vhf.floor = c.floor;
        p.vhf.prefix = c.prefix;
        p.vhf.upper = 2;
        p.dab.index = 3;
        p.uhf.lower = 4;
        p.uhf.upper = 3;  // an empty UHF run
        const auto table = p.buildLookUpTable();
        ASSERT_EQ(table.size(), 4u) << c.floor;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(table[k].name, c.names[k]) << "floor " << c.floor;
    }
}

// The table is addressed by position with a channel index, so a plan must
// number its entries contiguously from 0 (VHF run, DAB entry, UHF run), and
// no index may pass 254, the last a version 3 image byte holds (255 marks a
// disabled filter). Anything else is refused by name when the table loads:
// a UHF run ending at index 300000000 built a table of 14 GB on every decode.
TEST(ChannelPlans, PlansNotNumberedContiguouslyFromZeroAreRefused)
{
    struct Case {
        const char* key;
        const char* field;
        int value;
    };
    const Case cases[] = {
        {"vhf", "lower", 1},   {"vhf", "upper", -5},        {"dab", "index", 9}, {"uhf", "lower", 10},
        {"uhf", "upper", 255}, {"uhf", "upper", 300000000}, {"uhf", "upper", 7}, {"vhf", "upper", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "." + c.field + " = " + std::to_string(c.value));
        Json j = Json::parse(kPlanJson);
        j[c.key][c.field] = c.value;
        try {
            Plan::fromJson(j);
            ADD_FAILURE() << "accepted";
        } catch (const JsonSchemaError& e) {
            EXPECT_NE(std::string(e.what()).find("contiguous channel numbering"), std::string::npos) << e.what();
        }
    }
    // The edges that are fine: an empty UHF run, the last index a byte holds.
    Json empty = Json::parse(kPlanJson);
    empty["uhf"]["upper"] = 8;
    EXPECT_EQ(Plan::fromJson(empty).buildLookUpTable().size(), 9u);
    Json widest = Json::parse(kPlanJson);
    widest["uhf"]["upper"] = 254;
    EXPECT_EQ(Plan::fromJson(widest).buildLookUpTable().size(), 255u);
}

TEST(ChannelPlans, LookUpTableIsRebuiltAndLoggedOnEveryCall)
{
    const Plan p = testPlan();
    LogCapture cap;
    p.buildLookUpTable();
    p.buildLookUpTable();
    const LogRecord line{LogKind::Info, "channel_plans", "Plan.buildLookUpTable"};
    EXPECT_EQ(cap.records(), (std::vector<LogRecord>{line, line}));
}

TEST(ChannelPlans, GetPlanFallsBackToTheFirstPlanOutsideTheTable)
{
    const auto plans = Channel_Plans::fromJson(planTable(3));
    const std::pair<int, int> cases[] = {{0, 100}, {2, 102}, {3, 100}, {4, 100}, {-1, 100}, {255, 100}};
    for (auto [position, id] : cases)
        EXPECT_EQ(plans.getPlan(position).id, id) << "position " << position;
    EXPECT_THROW(Channel_Plans{}.getPlan(0), std::out_of_range);
}

TEST(ChannelPlans, LteIndexOnlyForTheExactOptionTexts)
{
    const Plan p = testPlan();
    const std::pair<const char*, int> cases[] = {{"4G", 10}, {"5G", 9}, {"", 11}, {"OFF", 11}, {"4g", 11}, {"4G ", 11}};
    for (auto [option, index] : cases)
        EXPECT_EQ(p.getLteIndex(option), index) << '"' << option << '"';
}

TEST(ChannelPlans, WritingKeepsEveryKeyInOrderAndReadsBackTheSame)
{
    const Json original = planTable(2);
    const Json written = Channel_Plans::fromJson(original).toJson();
    EXPECT_EQ(written, original);
    std::vector<std::string> keys;
    for (const auto& [k, v] : written["plans"][0].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "dab", "uhf", "vhf", "lte"}));
}

TEST(ChannelPlans, AssetLoadLogsTheDecodedFileAndReturnsTheTable)
{
    MemoryAssetStore assets;
    assets.put(Channel_Plans::kAssetPath, planTable(2).dump());
    LogCapture cap;
    const auto plans = Channel_Plans::getFromJsonAsset(assets);
    ASSERT_EQ(plans.plans.size(), 2u);
    EXPECT_EQ(plans.plans[1].id, 101);
    // The whole table goes to the --verbose trail only.
    EXPECT_TRUE(
        cap.has(LogKind::Debug, "channel_plans", "Channel_Plans.getFromJsonAsset -> file: " + planTable(2).dump()));
}

TEST(ChannelPlans, BrokenAssetsFailWithTheFileAndTheKeyNamed)
{
    auto withPlan = [](const std::function<void(Json&)>& edit) {
        Json doc = planTable(2);
        edit(doc["plans"][1]);
        return doc.dump();
    };
    struct Case {
        std::string text;
        std::string mustName;
    };
    const Case cases[] = {
        {withPlan([](Json& p) { p["vhf"].erase("freqStep"); }), "plans[1].vhf.freqStep"},
        {withPlan([](Json& p) { p["uhf"]["freqStep"] = 8.5; }), "plans[1].uhf.freqStep"},
        {withPlan([](Json& p) { p["dab"]["values"] = Json::array({215.5}); }), "plans[1].dab.values"},
        {withPlan([](Json& p) {
             p["dab"]["values"] = Json::array({215.5, "230"});
         }),
         "plans[1].dab.values"},
        {withPlan([](Json& p) { p.erase("lte"); }), "plans[1].lte"},
        {withPlan([](Json& p) { p["name"] = 3; }), "plans[1].name"},
        {R"({"plan": []})", "plans"},
    };
    LogCapture quiet;
    for (const auto& c : cases) {
        MemoryAssetStore assets;
        assets.put(Channel_Plans::kAssetPath, c.text);
        try {
            Channel_Plans::getFromJsonAsset(assets);
            ADD_FAILURE() << "accepted: " << c.mustName;
        } catch (const JsonSchemaError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.mustName), std::string::npos) << what;
            EXPECT_NE(what.find(Channel_Plans::kAssetPath), std::string::npos) << what;
        }
    }
}

TEST(ChannelPlans, MissingOrMalformedFileIsAnAssetError)
{
    LogCapture quiet;
    MemoryAssetStore none;
    EXPECT_THROW(Channel_Plans::getFromJsonAsset(none), AssetError);
    for (const char* text : {"", "{\"plans\": [", "[1, 2]"}) {
        MemoryAssetStore assets;
        assets.put(Channel_Plans::kAssetPath, text);
        EXPECT_THROW(Channel_Plans::getFromJsonAsset(assets), AssetError) << text;
    }
}

TEST(ChannelPlans, DabWidthNeedsBothEdges)
{
    dabPlan d;
    EXPECT_EQ(d.width(), 0);
    d.values = {210.5, 230.0};
    EXPECT_DOUBLE_EQ(d.width(), 19.5);
}
