#include "core/layouts/cfg_versions.h"

#include "../memory_asset_store.h"
#include "../test_support.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vek;
using vek::testing::MemoryAssetStore;
using vek::testing::readFixture;

namespace {

Json minimalJson()
{
    return Json::parse(readFixture("layouts/minimal_version.json"));
}

cfg_version minimal()
{
    return cfg_version::fromJson(minimalJson());
}

std::vector<std::string> keysOf(const Json& j)
{
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    return keys;
}

CFG_versions tableOf(std::initializer_list<const char*> names)
{
    CFG_versions t;
    int index = 0;
    for (const char* n : names) {
        cfg_version v = minimal();
        v.name = n;
        v.index = index++;
        t.versions.push_back(v);
    }
    return t;
}

}  // namespace

TEST(CfgVersions, LayoutWithoutOptionalBlocksLoadsAndWritesThemAsNull)
{
    const cfg_version v = minimal();
    EXPECT_FALSE(v.model);
    EXPECT_FALSE(v.barcode);
    EXPECT_FALSE(v.chplan);
    EXPECT_FALSE(v.gthres);
    EXPECT_FALSE(v.dc1224);
    EXPECT_FALSE(v.usedDAB);
    EXPECT_FALSE(v.aux);
    EXPECT_FALSE(v.dab);
    EXPECT_FALSE(v.sat);
    EXPECT_FALSE(v.inputs.enabled);
    EXPECT_FALSE(v.inputs.thres);
    EXPECT_FALSE(v.bifm.nbytes);
    EXPECT_FALSE(v.css.agcPower);
    EXPECT_FALSE(v.css.flags);
    EXPECT_EQ(v.imageSize(), 100u);

    const Json out = v.toJson();
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{
                               "name",     "index",    "start",      "model",       "relHW",   "relFW",     "cfgver",
                               "bankXref", "pwmused",  "measoffset", "preatten",    "pswUser", "pswGlobal", "serialNbr",
                               "barcode",  "inputs",   "bifm",       "output",      "chplan",  "monitor",   "dc1224",
                               "gthres",   "agcspeed", "tuningmode", "filtershape", "usedDAB", "css",       "end",
                               "aux",      "dab",      "sat"}));
    for (const char* key : {"model", "bankXref", "pwmused", "measoffset", "preatten", "barcode", "chplan", "dc1224",
                            "gthres", "usedDAB", "aux", "dab", "sat"})
        EXPECT_TRUE(out[key].is_null()) << key;
    EXPECT_EQ(keysOf(out["inputs"]),
              (std::vector<std::string>{"nbytes", "nelements", "enabled", "type", "lte", "thres", "atten", "remsupp"}));
    EXPECT_TRUE(out["bifm"]["nbytes"].is_null());
    EXPECT_TRUE(out["inputs"]["thres"].is_null());
    EXPECT_EQ(keysOf(out["css"]),
              (std::vector<std::string>{"nbytes", "nelements", "enabled", "inputNbr", "inputFreq", "outputFreq",
                                        "bandwidth", "agcPower", "agcEnabled", "lowlevel", "flags"}));
    // Written nulls read back as absent.
    EXPECT_EQ(cfg_version::fromJson(out).toJson(), out);
}

TEST(CfgVersions, ShippedStyleLayoutSurvivesAWriteAndReadBack)
{
    Json j = minimalJson();
    j["model"] = 1;
    j["barcode"] = {{"start", 24}, {"nbytes", 20}};
    j["bankXref"] = {80, 81};
    j["aux"] = {{"enabled", 72}, {"type", 73}, {"lte", 74}, {"thres", 75}, {"atten", 76}, {"remsupp", 77}};
    j["sat"] = {{"pol", 90}, {"atten", 91}, {"slope", 92}};
    j["css"]["flags"] = {72, 73};
    const cfg_version v = cfg_version::fromJson(j);
    ASSERT_TRUE(v.aux);
    EXPECT_EQ(v.aux->thres, 75);
    EXPECT_EQ(v.barcode->nbytes, 20);
    EXPECT_EQ(v.css.flags, (std::vector<int>{72, 73}));
    const Json once = v.toJson();
    EXPECT_EQ(cfg_version::fromJson(once).toJson(), once);
    EXPECT_EQ(once["sat"], j["sat"]);
}

TEST(CfgVersions, SchemaErrorsNameTheFileAndTheKey)
{
    struct Case {
        std::function<void(Json&)> edit;
        std::string mustName;
    };
    const Case cases[] = {
        {[](Json& v) { v.erase("relHW"); }, "versions[1].relHW"},
        {[](Json& v) {
             v["pswUser"] = {22, "23"};
         },
         "versions[1].pswUser"},
        {[](Json& v) { v["inputs"].erase("nelements"); }, "versions[1].inputs.nelements"},
        {[](Json& v) { v["bifm"].erase("atten"); }, "versions[1].bifm.atten"},
        {[](Json& v) { v["css"]["bandwidth"] = 138; }, "versions[1].css.bandwidth"},
        {[](Json& v) {
             v["css"]["flags"] = {142, 1.5};
         },
         "versions[1].css.flags"},
        {[](Json& v) {
             v["barcode"] = {{"start", 24}};
         },
         "versions[1].barcode.nbytes"},
        {[](Json& v) {
             v["dab"] = {{"type", 1}};
         },
         "versions[1].dab.lte"},
        {[](Json& v) { v["gthres"] = "11"; }, "versions[1].gthres"},
        {[](Json& v) { v["end"] = 576.0; }, "versions[1].end"},
    };
    LogCapture quiet;
    for (const auto& c : cases) {
        Json doc = {{"versions", {minimalJson(), minimalJson()}}};
        c.edit(doc["versions"][1]);
        MemoryAssetStore assets;
        assets.put(CFG_versions::kAssetPath, doc.dump());
        try {
            CFG_versions::getFromJsonAsset(assets);
            ADD_FAILURE() << "accepted: " << c.mustName;
        } catch (const JsonSchemaError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.mustName), std::string::npos) << what;
            EXPECT_NE(what.find(CFG_versions::kAssetPath), std::string::npos) << what;
        }
    }
}

// The image runs from its start marker to its end marker, and no transport
// carries an image longer than an NFC frame's 16-bit payload (image and
// CRC): a layout past that, or with its start outside the image, is refused
// by name. A table ending at 2^31 - 1 made every encode allocate 2 GiB.
TEST(CfgVersions, ImageBoundsNoTransportCarriesAreRefused)
{
    struct Case {
        const char* key;
        int start;
        int end;
        bool accepted;
    };
    const Case cases[] = {
        {"end", 0, 65532, true}, {"end", 0, 65533, false},  {"end", 0, 2147483647, false}, {"end", 0, -1, false},
        {"start", 99, 99, true}, {"start", 100, 99, false}, {"start", -1, 99, false},      {"end", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        Json j = minimalJson();
        j["start"] = c.start;
        j["end"] = c.end;
        if (c.accepted) {
            EXPECT_EQ(cfg_version::fromJson(j).imageSize(), static_cast<std::size_t>(c.end) + 1);
            continue;
        }
        try {
            cfg_version::fromJson(j);
            ADD_FAILURE() << "accepted";
        } catch (const JsonSchemaError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.key) + ":", 0), 0u) << e.what();
        }
    }
}

TEST(CfgVersions, AssetLoadLogsTheDecodedFile)
{
    const Json doc = {{"versions", {minimalJson()}}};
    MemoryAssetStore assets;
    assets.put(CFG_versions::kAssetPath, doc.dump());
    LogCapture cap;
    const auto table = CFG_versions::getFromJsonAsset(assets);
    ASSERT_EQ(table.versions.size(), 1u);
    // The whole table goes to the --verbose trail only.
    EXPECT_TRUE(cap.has(LogKind::Debug, "cfg_versions", "getFromJsonAsset -> file: " + doc.dump()));
    EXPECT_THROW(CFG_versions::getFromJsonAsset(MemoryAssetStore{}), AssetError);
}

TEST(CfgVersions, VersionByNameTakesTheFirstMatchOrTheFirstLayout)
{
    const CFG_versions t = tableOf({"versione2", "versione5", "versione5", "versione3"});
    const std::pair<const char*, int> cases[] = {{"versione2", 0}, {"versione5", 1}, {"versione3", 3},
                                                 {"versione4", 0}, {"", 0},          {"VERSIONE5", 0}};
    for (auto [name, index] : cases)
        EXPECT_EQ(t.getVersionFromName(name).index, index) << name;

    LogCapture cap;
    t.getVersionFromName("versione3");
    EXPECT_EQ(cap.records(), (std::vector<LogRecord>{{LogKind::Info, "cfg_versions", ">getting version <versione3>"}}));
    EXPECT_THROW(CFG_versions{}.getVersionFromName("versione2"), std::out_of_range);
}

TEST(CfgVersions, SerialNeedsABufferLongerThanFirstPositionPlusCount)
{
    cfg_version v = minimal();
    v.serialNbr = {14, 15, 16, 17};
    ByteImage image(14 + 4, 0);
    image[14] = 0x39;
    image[15] = 0x30;
    image[16] = 0x01;
    EXPECT_EQ(v.getSerial(image), 0);  // exactly first position + count bytes
    image.resize(19);
    image[17] = 0x02;
    LogCapture cap;
    EXPECT_EQ(v.getSerial(image), 0x02013039);
    const std::string tag = "cfg_versions";
    EXPECT_EQ(cap.messages(),
              "getSerial -> byte0: 57\ngetSerial -> byte1: 48\ngetSerial -> byte2: 1\n"
              "getSerial -> byte3: 2\ngetSerial -> serial=33632313\n");
    for (const LogRecord& r : cap.records())
        EXPECT_EQ(std::pair(r.kind, r.tag), std::pair(LogKind::Info, std::string(tag)));
}

TEST(CfgVersions, MultiByteReadersNeverReadOutsideTheBuffer)
{
    // Positions that pass the coarse length test but lie past the end, or
    // before the start, give 0 like a short buffer.
    const std::vector<std::vector<int>> positions = {{2, 600}, {600, 601}, {-1, 3}, {}, {3, -5}};
    const ByteImage image(100, 0xAB);
    for (const auto& p : positions) {
        cfg_version v = minimal();
        v.serialNbr = p;
        v.pswUser = p;
        v.pswGlobal = p;
        EXPECT_EQ(v.getSerial(image), 0);
        EXPECT_EQ(v.getUserPsw(image), 0);
        EXPECT_EQ(v.getGblPsw(image), 0);
        EXPECT_EQ(v.getSerial(ByteImage{}), 0);
    }
}

TEST(CfgVersions, PasswordsAreReadLowByteFirstAndNeverLogged)
{
    const cfg_version v = minimal();  // user 22,23; global 18,19
    ByteImage image(100, 0);
    image[22] = 0xD2;  // 1234 = 0x04D2
    image[23] = 0x04;
    image[18] = 0x2E;  // 65326 = 0xFF2E
    image[19] = 0xFF;
    LogCapture cap;
    EXPECT_EQ(v.getUserPsw(image), 1234);
    EXPECT_EQ(v.getGblPsw(image), 65326);
    EXPECT_EQ(v.getUserPsw(ByteImage(23, 7)), 0);
    EXPECT_EQ(cap.text(), "");
}

TEST(CfgVersions, ReleaseBytesAreLoggedAndSafeOutsideTheBuffer)
{
    cfg_version v = minimal();
    ByteImage image(100, 0);
    image[2] = 11;
    image[3] = 23;
    {
        LogCapture cap;
        EXPECT_EQ(v.getRelHW(image), 11);
        EXPECT_EQ(v.getRelFW(image), 23);
        EXPECT_EQ(cap.records(), (std::vector<LogRecord>{{LogKind::Info, "cfg_versions", "getrelHW -> relHW=11"},
                                                         {LogKind::Info, "cfg_versions", "getrelFW -> relFW=23"}}));
    }
    v.relHW = 100;
    v.relFW = -1;
    LogCapture cap;
    EXPECT_EQ(v.getRelHW(image), 0);
    EXPECT_EQ(v.getRelFW(image), 0);
    EXPECT_TRUE(cap.contains("outside"));
}
