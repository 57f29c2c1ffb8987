#include "core/json/record_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vek;

namespace {

enum class Colour { RED, GREEN, BLUE };
constexpr std::array<const char*, 3> kColourNames{"RED", "GREEN", "BLUE"};

struct Part {
    int size = 0;
    std::optional<int> weight;

    static Part fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Part&) const = default;
};

const records::Fields<Part>& partFields()
{
    static const records::Fields<Part> fields{
        records::field("size", &Part::size),
        records::field("weight", &Part::weight),
    };
    return fields;
}

Part Part::fromJson(const Json& j)
{
    return records::readFields(j, partFields());
}

Json Part::toJson() const
{
    return records::writeFields(*this, partFields());
}

// One field of each kind the tables know.
struct Sample {
    int count = 0;
    std::optional<int> limit;
    bool enabled = false;
    double ratio = 0;
    std::string label;
    std::vector<int> codes;
    std::optional<std::vector<int>> extra;
    std::vector<std::string> names;
    Part part;
    std::optional<Part> spare;
    std::shared_ptr<Part> shared;
    std::vector<Part> parts;
    std::vector<std::shared_ptr<Part>> sharedParts;
    Colour colour = Colour::RED;
    int level = 0;            // its own reader: 0..10
    std::optional<int> note;  // read, never written
};

int readLevel(const Json& obj, const char* key)
{
    const int v = json::reqInt(obj, key);
    if (v < 0 || v > 10)
        throw JsonSchemaError(std::string(key) + ": " + std::to_string(v) + " is outside 0..10");
    return v;
}

const records::Fields<Sample>& sampleFields()
{
    static const records::Fields<Sample> fields{
        records::field("count", &Sample::count),
        records::field("limit", &Sample::limit),
        records::field("enabled", &Sample::enabled),
        records::field("ratio", &Sample::ratio),
        records::field("label", &Sample::label),
        records::field("codes", &Sample::codes),
        records::field("extra", &Sample::extra),
        records::field("names", &Sample::names),
        records::field("part", &Sample::part),
        records::field("spare", &Sample::spare),
        records::field("shared", &Sample::shared),
        records::field("parts", &Sample::parts),
        records::field("sharedParts", &Sample::sharedParts),
        records::field("colour", &Sample::colour, kColourNames, "Colour"),
        records::custom("level", &Sample::level, readLevel),
        records::field("note", &Sample::note).readOnly(),
    };
    return fields;
}

Sample read(const Json& j)
{
    return records::readFields(j, sampleFields());
}

Json write(const Sample& s)
{
    return records::writeFields(s, sampleFields());
}

// Every key present, listed in another order than the table's.
const char* const kFull = R"({
  "note": 9, "level": 4, "colour": "BLUE",
  "sharedParts": [{"size": 5, "weight": null}],
  "parts": [{"size": 3, "weight": 30}, {"size": 4}],
  "shared": {"size": 2, "weight": 20},
  "spare": {"size": 1},
  "part": {"size": 7, "weight": 70},
  "names": ["a", "b"], "extra": [8, 9], "codes": [1, 2, 3],
  "label": "x", "ratio": 0.5, "enabled": true, "limit": 6, "count": 3
})";

std::string errorOf(const Json& j)
{
    try {
        read(j);
    } catch (const JsonSchemaError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(RecordFields, EveryKindIsReadIntoItsMember)
{
    const Sample s = read(Json::parse(kFull));
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.limit, 6);
    EXPECT_TRUE(s.enabled);
    EXPECT_DOUBLE_EQ(s.ratio, 0.5);
    EXPECT_EQ(s.label, "x");
    EXPECT_EQ(s.codes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.extra, (std::vector<int>{8, 9}));
    EXPECT_EQ(s.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.part, (Part{7, 70}));
    EXPECT_EQ(s.spare, (Part{1, std::nullopt}));
    ASSERT_NE(s.shared, nullptr);
    EXPECT_EQ(*s.shared, (Part{2, 20}));
    EXPECT_EQ(s.parts, (std::vector<Part>{{3, 30}, {4, std::nullopt}}));
    ASSERT_EQ(s.sharedParts.size(), 1u);
    EXPECT_EQ(*s.sharedParts[0], (Part{5, std::nullopt}));
    EXPECT_EQ(s.colour, Colour::BLUE);
    EXPECT_EQ(s.level, 4);
    EXPECT_EQ(s.note, 9);
}

// The written object lists the keys in table order, whatever order they were
// read in; a read-only key is left out; an absent optional is written as null.
TEST(RecordFields, WritesInTableOrderAndReadsBackTheSame)
{
    const Sample s = read(Json::parse(kFull));
    const Json written = write(s);
    EXPECT_EQ(written.dump(),
              R"({"count":3,"limit":6,"enabled":true,"ratio":0.5,"label":"x","codes":[1,2,3],"extra":[8,9],)"
              R"("names":["a","b"],"part":{"size":7,"weight":70},"spare":{"size":1,"weight":null},)"
              R"("shared":{"size":2,"weight":20},"parts":[{"size":3,"weight":30},{"size":4,"weight":null}],)"
              R"("sharedParts":[{"size":5,"weight":null}],"colour":"BLUE","level":4})");
    const Sample back = read(written);
    EXPECT_EQ(write(back), written);
    EXPECT_FALSE(back.note.has_value());
}

TEST(RecordFields, AbsentOrNullOptionalsAreNothingAndWrittenAsNull)
{
    Json j = Json::parse(kFull);
    j.erase("limit");
    j["extra"] = nullptr;
    j.erase("spare");
    j["shared"] = nullptr;
    const Sample s = read(j);
    EXPECT_FALSE(s.limit.has_value());
    EXPECT_FALSE(s.extra.has_value());
    EXPECT_FALSE(s.spare.has_value());
    EXPECT_EQ(s.shared, nullptr);
    const Json written = write(s);
    for (const char* key : {"limit", "extra", "spare", "shared"}) {
        ASSERT_TRUE(written.contains(key)) << key;
        EXPECT_TRUE(written[key].is_null()) << key;
    }
}

TEST(RecordFields, ANullEntryOfASharedListIsWrittenAsNull)
{
    Sample s;
    s.sharedParts = {nullptr, std::make_shared<Part>(Part{1, 2})};
    EXPECT_EQ(write(s)["sharedParts"].dump(), R"([null,{"size":1,"weight":2}])");
}

TEST(RecordFields, ErrorsNameTheKeyWithItsPath)
{
    struct Case {
        const char* pointer;  // the key changed; a null value removes it
        Json value;
        const char* error;
    };
    const Case cases[] = {
        {"/count", Json(), "count: missing required key"},
        {"/count", Json("3"), "count: expected an integer, found string"},
        {"/limit", Json(true), "limit: expected an integer, found boolean"},
        {"/enabled", Json(1), "enabled: expected a boolean, found number"},
        {"/label", Json::array(), "label: expected a string, found array"},
        {"/codes/1", Json("a"), "codes: expected a list of integers, found an element of type string"},
        {"/names", Json::object(), "names: expected a list, found object"},
        {"/colour", Json("PINK"), "colour: unknown Colour \"PINK\" (expected one of RED, GREEN, BLUE)"},
        {"/colour", Json(2), "colour: expected a string, found number"},
        {"/part/size", Json(), "part.size: missing required key"},
        {"/part", Json(5), "part: expected an object, found number"},
        {"/spare/weight", Json("x"), "spare.weight: expected an integer, found string"},
        {"/shared/size", Json(false), "shared.size: expected an integer, found boolean"},
        {"/parts/1/size", Json(1.5), "parts[1].size: expected an integer, found number"},
        {"/parts/0", Json(7), "parts[0]: expected an object, found number"},
        {"/sharedParts/0/size", Json(), "sharedParts[0].size: missing required key"},
        {"/level", Json(11), "level: 11 is outside 0..10"},
        {"/level", Json("4"), "level: expected an integer, found string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        Json j = Json::parse(kFull);
        const Json::json_pointer at(c.pointer);
        if (c.value.is_null())
            j[at.parent_pointer()].erase(at.back());
        else
            j[at] = c.value;
        EXPECT_EQ(errorOf(j), c.error);
    }
}

// Keys are read in table order: of several wrong keys the first in the table
// is the one named.
TEST(RecordFields, TheFirstWrongKeyOfTheTableIsNamed)
{
    Json j = Json::parse(kFull);
    j.erase("label");
    j["colour"] = "PINK";
    j.erase("count");
    EXPECT_EQ(errorOf(j), "count: missing required key");
    j["count"] = 1;
    EXPECT_EQ(errorOf(j), "label: missing required key");
}

// A table can add its keys after those already in an object: a record that
// extends another writes the other's keys first.
TEST(RecordFields, WritingIntoAnObjectKeepsItsKeysFirst)
{
    Json j = Json::object();
    j["kind"] = "part";
    records::writeFields(j, Part{4, std::nullopt}, partFields());
    EXPECT_EQ(j.dump(), R"({"kind":"part","size":4,"weight":null})");

    Part p;
    records::readFields(Json::parse(R"({"kind": "part", "size": 8, "weight": 1})"), p, partFields());
    EXPECT_EQ(p, (Part{8, 1}));
}
