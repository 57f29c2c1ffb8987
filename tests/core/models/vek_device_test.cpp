#include "core/models/vek_device.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "model_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vek;
using namespace vek::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr LogKind kError = LogKind::Error;
constexpr LogKind kInfo = LogKind::Info;
constexpr LogKind kDebug = LogKind::Debug;

// Whether `log` holds a record of that kind, tag and message.
bool hasLine(const LogCapture& log, const std::string& message, LogKind kind, const std::string& tag = "vek_device")
{
    return log.has(kind, tag, message);
}

// Whether `log` holds a record of that kind and tag whose message starts with `start`.
bool hasLineStarting(const LogCapture& log, const std::string& start, LogKind kind,
                     const std::string& tag = "vek_device")
{
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the rest of a long message.
    for (const LogRecord& r : log.records())
        if (r.kind == kind && r.tag == tag && r.message.rfind(start, 0) == 0)
            return true;
    return false;
}

}  // namespace

TEST(VekDeviceType, TextFormsAndJsonNames)
{
    // The array follows the numeric order of the enum, because the loop casts 0 to 4 to the type.
    // Inserting or moving an enumerator shifts the pairs and breaks the test.
    const char* names[] = {"DSPNFC", "MSPNFC", "Filter", "DSPKOVR", "DSPUSB"};
    for (int i = 0; i < 5; ++i) {
        const auto t = static_cast<VekDeviceType>(i);
        EXPECT_EQ(jsonName(t), names[i]);
        EXPECT_EQ(toString(t), std::string("VekDeviceType.") + names[i]);
        EXPECT_EQ(vekDeviceTypeFromJson(names[i]), t);
    }
    // Names are matched with their exact case: "FILTER" fails although "Filter" is valid.
    EXPECT_THROW(vekDeviceTypeFromJson("dspusb"), JsonSchemaError);
    EXPECT_THROW(vekDeviceTypeFromJson("FILTER"), JsonSchemaError);
}

TEST(VekDevice, FlavorFolderGoesBeforeTheFileName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* expected;
    };
    // The folder goes in after the last slash, or in front when there is no slash. An empty folder
    // leaves the path unchanged and must not produce a double slash.
    const Case cases[] = {
        {"assets/configs/devs/101.json", "vek", "assets/configs/devs/vek/101.json"},
        {"assets/configs/devs/1010.json", "dummy", "assets/configs/devs/dummy/1010.json"},
        {"101.json", "vek", "vek/101.json"},
        {"assets/configs/devs/101.json", "", "assets/configs/devs/101.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VekDevice::flavoredPath(c.path, c.folder), c.expected) << c.path;
    EXPECT_EQ(VekDevice::descriptionPath(1010), "assets/configs/devs/1010.json");
}

TEST(VekDevice, LoadsTheDescriptionFromTheFlavorFolder)
{
    struct Case {
        // A temporary bound to this reference by brace initialization lives as long as the array.
        // Giving Case a constructor would end that and leave the reference dangling.
        const CustomDefaults& flavor;
        const char* file;
        const char* name;
        bool hasOptionalKeys;
    };
    const Case cases[] = {
        {VekUsbDefaults(), "assets/configs/devs/vek/1010.json", "VX-40 NL", true},
        {DummyDefaults(), "assets/configs/devs/dummy/1010.json", "VX-40 NL (dummy)", false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Both rows pass the same path without a flavor; the loader inserts the folder itself.
        // Passing a path that already has the folder would insert it twice.
        const auto d = VekDevice::getFromJsonAsset(modelAssets(), VekDevice::descriptionPath(1010), c.flavor);
        ASSERT_NE(d, nullptr) << c.file;
        EXPECT_EQ(d->name, c.name);
        EXPECT_EQ(d->dsqCfgAddress.has_value(), c.hasOptionalKeys);
        EXPECT_EQ(d->freqOffset.has_value(), c.hasOptionalKeys);
        EXPECT_EQ(d->supportUBflags.has_value(), c.hasOptionalKeys);
        // The whole description goes to the --verbose trail only.
        EXPECT_TRUE(
            hasLineStarting(log, std::string("VekDevice.getFromJsonAsset from file <") + c.file + ">: {", kDebug));
        EXPECT_TRUE(hasLine(log, "FINE FILE", kDebug));
        EXPECT_TRUE(hasLine(log, "device type is VekDeviceType.DSPUSB", kInfo));
        EXPECT_THAT(log.text(), Not(HasSubstr("ERRORE json")));
    }
}

TEST(VekDevice, TheLoggedDescriptionHidesThePasswords)
{
    const std::string file = "assets/configs/devs/vek/1010.json";
    // The file as it is, with only the two password values masked.
    Json masked = Json::parse(*modelAssets().readText(file));
    ASSERT_EQ(masked["info"]["psw_gbl"], 4711);
    masked["info"]["psw_gbl"] = "***";
    masked["info"]["psw_usr"] = "***";

    LogCapture log;
    ASSERT_NE(VekDevice::getFromJsonAsset(modelAssets(), VekDevice::descriptionPath(1010), VekUsbDefaults()), nullptr);
    EXPECT_TRUE(hasLine(log, "VekDevice.getFromJsonAsset from file <" + file + ">: " + masked.dump(), kDebug))
        << log.messages();
    EXPECT_THAT(log.text(), Not(HasSubstr("4711")));
}

TEST(VekDevice, FilterTypeLoadsAsNothing)
{
    LogCapture log;
    // This description is readable, so its type is logged, but no device class is built for a
    // Filter. The null comes with an error record of its own and not with the JSON error.
    EXPECT_EQ(VekDevice::getFromJsonAsset(modelAssets(), VekDevice::descriptionPath(7), VekUsbDefaults()), nullptr);
    EXPECT_TRUE(hasLine(log, "device type is VekDeviceType.Filter", kInfo));
    EXPECT_TRUE(hasLine(log, "device type VekDeviceType.Filter is unknown", kError));
    EXPECT_THAT(log.text(), Not(HasSubstr("ERRORE json")));
}

TEST(VekDevice, UnreadableDescriptionsLoadAsNothingWithTheJsonError)
{
    // Each entry fails at a different point: 20 has an unknown type, 21 has no deviceId, 22 is a
    // list instead of an object, and 23 is not valid JSON. Id 5 is never stored and stands for a
    // missing file.
    MemoryAssetStore assets;
    assets.put("assets/configs/devs/vek/20.json", R"({"name": "X", "deviceId": 20, "type": "Amplifier"})");
    assets.put("assets/configs/devs/vek/21.json", R"({"name": "X", "type": "DSPUSB"})");
    assets.put("assets/configs/devs/vek/22.json", R"([{"name": "X", "deviceId": 22, "type": "DSPUSB"}])");
    assets.put("assets/configs/devs/vek/23.json", R"({"name": "X", "deviceId": 23, "type": "DSPUSB",
                                                         "info": {"psw_gbl": 4711x}})");
    assets.put("assets/configs/devs/vek/9.json", *modelAssets().readText("assets/configs/devs/vek/9.json"));
    for (int id : {5, 9, 20, 21, 22, 23}) {
        LogCapture log;
        EXPECT_EQ(VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(id), VekUsbDefaults()), nullptr) << id;
        EXPECT_TRUE(hasLine(log, "ERRORE json", kError)) << id;
        EXPECT_THAT(log.text(), HasSubstr("assets/configs/devs/vek/" + std::to_string(id) + ".json")) << id;
        EXPECT_THAT(log.text(), Not(HasSubstr("device type is"))) << id;
        // This matters for file 23: a JSON parser's error text may quote the last token it read,
        // here the password followed by x, so that text cannot go to the log unmasked.
        EXPECT_THAT(log.text(), Not(HasSubstr("4711"))) << id;
    }
}

TEST(VekDevice, IncompleteDescriptionIsAnErrorNamingTheFileAndKey)
{
    // Name, id and type are intact here, so the device is identified and the failure comes later,
    // while the DSP part is read. That is why this case throws where the entries of the previous
    // test gave null.
    Json doc = fixtureDescription();
    doc.erase("newLib");
    MemoryAssetStore assets;
    assets.put("assets/configs/devs/vek/8.json", doc.dump());
    try {
        VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(8), VekUsbDefaults());
        FAIL() << "a description without newLib loaded";
    } catch (const JsonSchemaError& e) {
        EXPECT_THAT(e.what(), HasSubstr("assets/configs/devs/vek/8.json"));
        EXPECT_THAT(e.what(), HasSubstr("newLib: missing required key"));
    }
}

TEST(VekDeviceCategoryList, LoadsTheCatalogueAndWritesItBack)
{
    const std::string path = "assets/configs/device_list_test.json";
    LogCapture log;
    const auto list = VekDeviceCategoryList::getFromJsonAsset(modelAssets(), path);
    ASSERT_EQ(list.categories.size(), 2u);
    EXPECT_EQ(list.categories[0].name, "USB");
    ASSERT_EQ(list.categories[1].devices.size(), 3u);
    EXPECT_EQ(list.categories[1].devices[1]->type, VekDeviceType::DSPKOVR);
    // The catalogue may list a Filter, although loading the description of such a device gives
    // null.
    EXPECT_EQ(list.categories[1].devices[2]->type, VekDeviceType::Filter);
    EXPECT_TRUE(hasLineStarting(log, "VekDeviceCategory.getFromJsonAsset from file <" + path + ">: {", kDebug,
                                "vek_device_list"));
    EXPECT_EQ(list.toJson().dump(), Json::parse(readFixture("models/" + path)).dump());
}

TEST(VekDeviceCategoryList, AnEntryHoldingADescriptionWritesAllItsKeys)
{
    auto list = VekDeviceCategoryList::getFromJsonAsset(modelAssets(), "assets/configs/device_list_test.json");
    // Catalogue entries are held by pointer, so an entry can be replaced by a full DSP device that
    // the test still shares. Writing must go by the real type of the entry: 18 keys for this one,
    // three for its plain neighbour.
    const auto dsp = VekDevice::getFromJsonAsset(modelAssets(), VekDevice::descriptionPath(1010), VekUsbDefaults());
    ASSERT_NE(dsp, nullptr);
    list.categories[0].devices[1] = dsp;
    const Json out = list.toJson();
    EXPECT_EQ(out["categories"][0]["devices"][1].dump(), dsp->toJson().dump());
    EXPECT_EQ(out["categories"][0]["devices"][1].size(), 18u);
    EXPECT_THAT(keysOf(out["categories"][0]["devices"][0]), ElementsAre("name", "deviceId", "type"));
}

TEST(VekDeviceCategoryList, BadCataloguesAreErrorsNamingTheFile)
{
    // A missing catalogue throws, unlike a missing device description, which gives null.
    EXPECT_THROW(VekDeviceCategoryList::getFromJsonAsset(modelAssets(), "assets/configs/missing.json"), AssetError);

    Json doc = Json::parse(readFixture("models/assets/configs/device_list_test.json"));
    // The bad type sits deep in the document, so the message has to carry the file name and both
    // list positions.
    doc["categories"][1]["devices"][0]["type"] = "NFC";
    MemoryAssetStore assets;
    assets.put("list.json", doc.dump());
    try {
        VekDeviceCategoryList::getFromJsonAsset(assets, "list.json");
        FAIL() << "a catalogue with an unknown device type loaded";
    } catch (const JsonSchemaError& e) {
        EXPECT_THAT(e.what(), HasSubstr("list.json: categories[1].devices[0].type: unknown VekDeviceType \"NFC\""));
    }
}
