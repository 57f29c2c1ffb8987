#include "core/models/vek_device_dsp.h"

#include "model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(VekDeviceDsp, WritesTheExactDocumentWithAllKeysInOrder)
{
    const VekDeviceDsp d = VekDeviceDsp::fromJson(fixtureDescription());
    const Json expected = Json::parse(readFixture("models/dsp_1010_written.json"));
    // Comparing the dumped text is stricter than comparing Json values, which treat 1 and 1.0 as
    // equal. A number written in another form fails here.
    EXPECT_EQ(d.toJson().dump(1), expected.dump(1));
    // The list repeats the top-level order on its own, so a fixture that was regenerated with a
    // wrong order would still be noticed.
    EXPECT_THAT(keysOf(d.toJson()),
                ElementsAre("name", "deviceId", "type", "inputs", "slotAvailableBands", "slots", "outputs", "extras",
                            "info", "cfgversion", "nfconboard", "link2manual", "jumpNfcAck", "supportDAB",
                            "dsqCfgAddress", "supportUBflags", "freqOffset", "newLib"));
}

TEST(VekDeviceDsp, ReadsEveryTopLevelField)
{
    const VekDeviceDsp d = VekDeviceDsp::fromJson(fixtureDescription());
    EXPECT_EQ(d.name, "VX-40 NL");
    EXPECT_EQ(d.deviceId, 1010);
    EXPECT_EQ(d.type, VekDeviceType::DSPUSB);
    EXPECT_EQ(d.inputs.size(), 2u);
    EXPECT_THAT(d.slotAvailableBands, ElementsAre(1, 2, 3));
    EXPECT_EQ(d.slots.size(), 2u);
    EXPECT_EQ(d.outputs.size(), 1u);
    EXPECT_EQ(d.cfgversion, "versione5");
    EXPECT_FALSE(d.nfconboard);
    EXPECT_TRUE(d.jumpNfcAck);
    EXPECT_TRUE(d.supportDAB);
    EXPECT_EQ(d.dsqCfgAddress, "1F00");
    // The optional fields are compared directly with plain values, which holds only if the field
    // is set and equal. An empty optional fails.
    EXPECT_EQ(d.supportUBflags, true);
    EXPECT_EQ(d.freqOffset, 150);
    EXPECT_EQ(d.info.psw_gbl, 4711);
    EXPECT_THAT(d.newLib.slotdab, ElementsAre(4, 5, 255));
    EXPECT_EQ(d.newLib.inWithDab, 1);
    // Reading a description never supplies plans; the pointer stays null until setChannelPlans is
    // called.
    EXPECT_EQ(d.channelPlans, nullptr);
}

TEST(VekDeviceDsp, OptionalKeysAbsentOrNullAreNothingAndWrittenAsNull)
{
    // Absent and null are the same on reading, but the output always carries the key. Reading and
    // writing a document without "freqOffset" therefore adds "freqOffset": null.
    for (const char* key : {"dsqCfgAddress", "supportUBflags", "freqOffset"}) {
        Json absent = fixtureDescription();
        absent.erase(key);
        Json null = fixtureDescription();
        null[key] = nullptr;
        for (const Json& j : {absent, null}) {
            const VekDeviceDsp d = VekDeviceDsp::fromJson(j);
            const Json out = d.toJson();
            ASSERT_TRUE(out.contains(key)) << key;
            EXPECT_TRUE(out[key].is_null()) << key;
        }
    }
    Json none = fixtureDescription();
    for (const char* key : {"dsqCfgAddress", "supportUBflags", "freqOffset"})
        none.erase(key);
    const VekDeviceDsp d = VekDeviceDsp::fromJson(none);
    EXPECT_FALSE(d.dsqCfgAddress.has_value());
    EXPECT_FALSE(d.supportUBflags.has_value());
    EXPECT_FALSE(d.freqOffset.has_value());
}

TEST(VekDeviceDsp, BadDescriptionsAreRejectedWithTheKeyPath)
{
    struct Case {
        const char* pointer;
        std::optional<Json> value;  // nothing: the key is removed
        const char* expected;
    };
    // Values are never converted to fit: 1010.5 is not truncated, "1010" is not parsed and 1 is
    // not taken for true. List positions appear in the path in brackets, so /inputs/1/att/max is
    // reported as inputs[1].att.max.
    const Case cases[] = {
        {"/newLib", std::nullopt, "newLib: missing required key"},
        {"/newLib/inWithDab", std::nullopt, "newLib.inWithDab: missing required key"},
        {"/inputs/1/att/max", std::nullopt, "inputs[1].att.max: missing required key"},
        {"/extras/fastagc", std::nullopt, "extras.fastagc: missing required key"},
        {"/deviceId", Json(1010.5), "deviceId: expected an integer"},
        {"/deviceId", Json("1010"), "deviceId: expected an integer"},
        {"/type", Json("Amplifier"), "type: unknown VekDeviceType \"Amplifier\""},
        {"/inputs/0/type", Json("SATELLITE"), "inputs[0].type: unknown InputType \"SATELLITE\""},
        {"/inputs/1/att/type", Json("DB"), "inputs[1].att.type: unknown InputAttenuationType"},
        {"/outputs/0/att/type", Json("VALUES4"), "outputs[0].att.type: unknown OutputAttenuationType"},
        {"/slots/0/flags/fshift/zero", Json("3"), "slots[0].flags.fshift.zero: expected an integer"},
        {"/slots/1/overlap", Json(1), "slots[1].overlap: expected a boolean"},
        {"/extras/lte/availables", Json::array({1}), "extras.lte.availables: expected a list of strings"},
        {"/extras/threshold/step", Json(2.5), "extras.threshold.step: expected an integer"},
        {"/slotAvailableBands", Json::array({1, 2.5}), "slotAvailableBands: expected a list of integers"},
        {"/inputs", Json::object(), "inputs: expected a list"},
        {"/inputs/0", Json(5), "inputs[0]: expected an object"},
        {"/inputs/0/switchdab", Json(true), "inputs[0].switchdab: expected an object"},
        {"/info", Json::array(), "info: expected an object"},
        {"/info/psw_usr", Json("0"), "info.psw_usr: expected an integer"},
        {"/supportUBflags", Json("yes"), "supportUBflags: expected a boolean"},
        {"/dsqCfgAddress", Json(7936), "dsqCfgAddress: expected a string"},
    };
    for (const auto& c : cases) {
        Json doc = fixtureDescription();
        // A key can only be erased through the object that holds it. For /inputs/1/att/max the
        // parent pointer leads to /inputs/1/att, and "max" is removed there.
        const Json::json_pointer ptr(c.pointer);
        if (c.value)
            doc[ptr] = *c.value;
        else
            doc[ptr.parent_pointer()].erase(ptr.back());
        try {
            VekDeviceDsp::fromJson(doc);
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted document
            // does not hide the rows after it.
            ADD_FAILURE() << "accepted a description with a bad " << c.pointer;
        } catch (const JsonSchemaError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.expected)) << c.pointer;
        }
    }
}

TEST(VekDeviceDsp, CurrentPlanFollowsThePlanChoiceOrFallsBackToTheFirst)
{
    VekDeviceDsp d = VekDeviceDsp::fromJson(fixtureDescription());
    EXPECT_EQ(d.currentPlan(), nullptr);

    // An empty plan list counts like no list at all: there is no first plan to fall back to, so
    // callers must be ready for null in both cases.
    d.setChannelPlans(std::make_shared<const Channel_Plans>());
    EXPECT_EQ(d.currentPlan(), nullptr);

    auto plans = std::make_shared<Channel_Plans>();
    for (int id : {10, 11, 12}) {
        Plan p;
        p.id = id;
        plans->plans.push_back(p);
    }
    d.setChannelPlans(plans);
    // The choice is a position in the list and not a plan id, which is why the ids start at 10.
    // Position 2 gives id 12, while 3 (one past the end) and -1 both fall back to the first plan,
    // id 10.
    const std::pair<int, int> choices[] = {{0, 10}, {2, 12}, {3, 10}, {-1, 10}};
    for (auto [value, id] : choices) {
        d.extras.plans.value = value;
        ASSERT_NE(d.currentPlan(), nullptr);
        EXPECT_EQ(d.currentPlan()->id, id) << value;
    }
}
