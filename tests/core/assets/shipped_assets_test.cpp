// Guards the data shipped with the application: catalogues, descriptions,
// layouts, plans and pictures must agree with each other and with what the
// image codec and the screens rely on. Every failure names the file and field.

#include "shipped_assets.h"

#include "core/json/json_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace vek;
using namespace vek::testing;

namespace {

const char* const kKnownLayouts[] = {"versione2", "versione3", "versione5"};

// ---- layout occupancy ----

struct Field {
    std::string name;
    std::vector<long long> bytes;
};

class LayoutMap {
public:
    void single(const std::string& name, long long pos) { fields_.push_back({name, {pos}}); }
    void optional(const std::string& name, const std::optional<int>& pos)
    {
        if (pos)
            single(name, *pos);
    }
    void list(const std::string& name, const std::vector<int>& positions, long long offset = 0)
    {
        Field f{name, {}};
        for (int p : positions)
            f.bytes.push_back(p + offset);
        fields_.push_back(f);
    }
    void block(const std::string& name, const cfg_inputs& b, long long offset = 0)
    {
        if (b.enabled)
            single(name + ".enabled", *b.enabled + offset);
        single(name + ".type", b.type + offset);
        single(name + ".lte", b.lte + offset);
        if (b.thres)
            single(name + ".thres", *b.thres + offset);
        single(name + ".atten", b.atten + offset);
        single(name + ".remsupp", b.remsupp + offset);
    }
    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

LayoutMap mapOf(const cfg_version& v)
{
    LayoutMap m;
    m.single("start", v.start);
    m.optional("model", v.model);
    m.single("relHW", v.relHW);
    m.single("relFW", v.relFW);
    m.single("cfgver", v.cfgver);
    for (auto [name, list] :
         {std::pair{"bankXref", &v.bankXref}, {"pwmused", &v.pwmused}, {"measoffset", &v.measoffset}})
        if (*list)
            m.list(name, **list);
    m.optional("preatten", v.preatten);
    m.list("pswUser", v.pswUser);
    m.list("pswGlobal", v.pswGlobal);
    m.list("serialNbr", v.serialNbr);
    if (v.barcode) {
        std::vector<int> positions;
        for (int i = 0; i < v.barcode->nbytes; ++i)
            positions.push_back(v.barcode->start + i);
        m.list("barcode", positions);
    }
    for (int k = 0; k < v.inputs.nelements.value_or(0); ++k)
        m.block("inputs[" + std::to_string(k) + "]", v.inputs, static_cast<long long>(k) * v.inputs.nbytes.value_or(0));
    m.block("bifm", v.bifm);
    for (int k = 0; k < v.output.nelements; ++k) {
        const long long c = static_cast<long long>(k) * v.output.nbytes;
        const std::string n = "output[" + std::to_string(k) + "]";
        m.single(n + ".interstage", v.output.interstage + c);
        m.single(n + ".slope", v.output.slope + c);
        m.single(n + ".attenvhf", v.output.attenvhf + c);
    }
    m.optional("chplan", v.chplan);
    m.single("monitor", v.monitor);
    m.optional("dc1224", v.dc1224);
    m.optional("gthres", v.gthres);
    m.single("agcspeed", v.agcspeed);
    m.single("tuningmode", v.tuningmode);
    m.single("filtershape", v.filtershape);
    m.optional("usedDAB", v.usedDAB);
    for (int k = 0; k < v.css.nelements; ++k) {
        const long long c = static_cast<long long>(k) * v.css.nbytes;
        const std::string n = "css[" + std::to_string(k) + "]";
        m.single(n + ".enabled", v.css.enabled + c);
        m.single(n + ".inputNbr", v.css.inputNbr + c);
        m.list(n + ".inputFreq", v.css.inputFreq, c);
        m.list(n + ".outputFreq", v.css.outputFreq, c);
        m.list(n + ".bandwidth", v.css.bandwidth, c);
        if (v.css.agcPower)
            m.list(n + ".agcPower", *v.css.agcPower, c);
        if (v.css.agcEnabled)
            m.single(n + ".agcEnabled", *v.css.agcEnabled + c);
        if (v.css.lowlevel)
            m.single(n + ".lowlevel", *v.css.lowlevel + c);
        if (v.css.flags)
            m.list(n + ".flags", *v.css.flags, c);
    }
    m.single("end", v.end);
    if (v.aux)
        m.block("aux", *v.aux);
    if (v.dab)
        m.block("dab", *v.dab);
    if (v.sat) {
        m.single("sat.pol", v.sat->pol);
        m.single("sat.atten", v.sat->atten);
        m.single("sat.slope", v.sat->slope);
    }
    return m;
}

bool consecutive(const std::vector<int>& positions)
{
    for (std::size_t i = 1; i < positions.size(); ++i)
        if (positions[i] != positions[i - 1] + 1)
            return false;
    return !positions.empty();
}

// A frequency the decoder compares with == must survive the trip through
// whole kHz in the image.
bool exactInKHz(double mhz)
{
    const double khz = mhz * 1000;
    return std::trunc(khz) == khz && static_cast<double>(static_cast<long long>(khz)) / 1000 == mhz;
}

const std::string kPlansFile = Channel_Plans::kAssetPath;
const std::string kLayoutsFile = CFG_versions::kAssetPath;

}  // namespace

TEST(ShippedAssets, EveryTableAndCatalogueLoads)
{
    const auto& a = shippedAssets();
    for (const auto& e : a.loadErrors)
        ADD_FAILURE() << e;
    EXPECT_FALSE(a.plans.plans.empty()) << kPlansFile;
    EXPECT_FALSE(a.layouts.versions.empty()) << kLayoutsFile;
    for (const CustomDefaults* flavor : shippedFlavors()) {
        std::map<int, std::string> ids;
        for (const auto& m : a.models) {
            if (m.flavor != flavor)
                continue;
            auto [it, fresh] = ids.emplace(m.entry.deviceId, m.category);
            EXPECT_TRUE(fresh) << flavor->assetDevicesList << ": model " << m.entry.deviceId << " is listed in "
                               << it->second << " and in " << m.category;
        }
        EXPECT_FALSE(ids.empty()) << flavor->assetDevicesList << " lists no model";
    }
}

TEST(ShippedAssets, EveryCatalogueModelHasAMatchingDescription)
{
    for (const auto& m : shippedAssets().models) {
        if (m.entry.type == VekDeviceType::Filter) {
            // Catalogue-only: a description file, if shipped, says so too.
            EXPECT_EQ(m.dsp, nullptr) << m.where();
            if (auto text = sourceAssets().readText(m.file)) {
                EXPECT_EQ(Json::parse(*text).value("type", ""), "Filter") << m.where() << ": type";
            }
            continue;
        }
        ASSERT_TRUE(m.dsp) << m.where() << ": no loadable description: "
                           << (m.loadError.empty() ? "missing, not JSON, or its name/deviceId/type invalid"
                                                   : m.loadError);
        EXPECT_EQ(m.dsp->name, m.entry.name) << m.where() << ": name";
        EXPECT_EQ(m.dsp->deviceId, m.entry.deviceId) << m.where() << ": deviceId";
        EXPECT_EQ(m.dsp->type, m.entry.type) << m.where() << ": type";
        const std::string& link = m.dsp->link2manual;
        EXPECT_TRUE(link.empty() || link.rfind("https://", 0) == 0) << m.where() << ": link2manual " << link;
    }
}

TEST(ShippedAssets, DescriptionsFitTheirLayout)
{
    const auto& a = shippedAssets();
    std::set<std::string> used;
    for (const auto& m : a.models) {
        if (!m.dsp)
            continue;
        const VekDeviceDsp& d = *m.dsp;
        const std::string at = m.where() + ": ";
        const cfg_version* v = a.layoutNamed(d.cfgversion);
        ASSERT_TRUE(v) << at << "cfgversion \"" << d.cfgversion << "\" is not in " << kLayoutsFile;
        used.insert(v->name);
        EXPECT_GE(d.inputs.size(), static_cast<std::size_t>(v->inputs.nelements.value_or(0))) << at << "inputs";
        EXPECT_GE(d.outputs.size(), static_cast<std::size_t>(v->output.nelements)) << at << "outputs";
        EXPECT_GE(d.slots.size(), static_cast<std::size_t>(v->css.nelements)) << at << "slots";
        for (std::size_t i = 0; i < d.inputs.size(); ++i)
            EXPECT_EQ(d.inputs[i].id, static_cast<int>(i)) << at << "inputs[" << i << "].id";
        for (std::size_t i = 0; i < d.slots.size(); ++i)
            EXPECT_EQ(d.slots[i].id, static_cast<int>(i)) << at << "slots[" << i << "].id";
        for (std::size_t i = 0; i < d.outputs.size(); ++i)
            EXPECT_EQ(d.outputs[i].id, static_cast<int>(i)) << at << "outputs[" << i << "].id";

        // Named inputs are decoded from their own layout blocks.
        auto supported = [&](const char* part) {
            const int i = d.getInputIndexFromName(part);
            return i != 255 && d.inputs[static_cast<std::size_t>(i)].support ? i : -1;
        };
        if (const int i = supported("DAB"); i >= 0) {
            EXPECT_TRUE(v->dab && v->gthres && v->usedDAB) << at << "DAB input needs dab, gthres, usedDAB";
            EXPECT_TRUE(d.inputs[static_cast<std::size_t>(i)].switchdab) << at << "inputs[" << i << "].switchdab";
        }
        if (supported("AUX") >= 0) {
            EXPECT_TRUE(v->aux && v->gthres) << at << "AUX input needs aux and gthres in " << v->name;
        }
        if (v->name == "versione5") {
            EXPECT_TRUE(v->gthres && v->css.flags && v->css.flags->size() == 2) << at << v->name;
            EXPECT_TRUE(d.freqOffset) << at << "freqOffset";
            for (const auto& s : d.slots)
                EXPECT_TRUE(s.flags) << at << "slots[" << s.id << "].flags";
        } else {
            EXPECT_TRUE(v->inputs.enabled && v->inputs.thres) << at << v->name << " inputs.enabled/thres";
            if (supported("FM") >= 0) {
                EXPECT_TRUE(v->bifm.thres) << at << v->name << " bifm.thres";
            }
        }
        if (v->name == "versione3") {
            EXPECT_TRUE(v->css.agcPower && v->css.agcEnabled && v->css.lowlevel) << at << v->name << " css.agc*";
        }

        for (int s : d.newLib.slotdab)
            EXPECT_TRUE(s == 255 || (s >= 0 && s < static_cast<int>(d.slots.size()))) << at << "newLib.slotdab " << s;
        EXPECT_LT(d.newLib.inWithDab, static_cast<int>(d.inputs.size())) << at << "newLib.inWithDab";
    }
    for (const char* name : kKnownLayouts)
        EXPECT_TRUE(used.count(name)) << "no shipped model uses layout " << name;
}

TEST(ShippedAssets, DefaultSettingsAreValidChoices)
{
    const auto& a = shippedAssets();
    ASSERT_FALSE(a.plans.plans.empty());
    const auto table = a.plans.plans.front().buildLookUpTable();
    const int entries = static_cast<int>(table.size());
    for (const auto& m : a.models) {
        if (!m.dsp)
            continue;
        const VekDeviceDsp& d = *m.dsp;
        const std::string at = m.where() + ": ";
        for (const auto& s : d.slots) {
            const std::string slot = "slots[" + std::to_string(s.id) + "].";
            EXPECT_TRUE(s.inIndex >= 0 && s.inIndex + s.bandIndex < entries) << at << slot << "inIndex " << s.inIndex;
            EXPECT_TRUE(s.outIndex >= 0 && s.outIndex + s.bandIndex < entries) << at << slot << "outIndex";
            EXPECT_TRUE(s.inNum >= 0 && s.inNum < static_cast<int>(d.inputs.size())) << at << slot << "inNum";
            EXPECT_TRUE(s.bandIndex >= 0 && s.bandIndex < static_cast<int>(d.slotAvailableBands.size()))
                << at << slot << "bandIndex";
        }
        const Extras& x = d.extras;
        const auto& names = x.plans.availables;
        EXPECT_LE(names.size(), a.plans.plans.size()) << at << "extras.plans.availables";
        for (std::size_t i = 0; i < names.size() && i < a.plans.plans.size(); ++i)
            EXPECT_EQ(names[i], a.plans.plans[i].name) << at << "extras.plans.availables[" << i << "]";
        EXPECT_LT(x.plans.value, static_cast<int>(names.size())) << at << "extras.plans.value";
        EXPECT_LT(x.fir.value, static_cast<int>(x.fir.availables.size())) << at << "extras.fir.value";
        EXPECT_LT(x.remoteDC.value, static_cast<int>(x.remoteDC.availables.size())) << at << "extras.remoteDC.value";
        EXPECT_LT(x.lte.takefrom, static_cast<int>(d.inputs.size())) << at << "extras.lte.takefrom";
        for (const auto& in : d.inputs)
            EXPECT_LT(in.lte.value, static_cast<int>(x.lte.availables.size()))
                << at << "inputs[" << in.id << "].lte.value";
        // Turning a USB model's filter shape to AUTO and declining the reset
        // falls back to the position of "MAN".
        const auto& fir = x.fir.availables;
        if (d.type == VekDeviceType::DSPUSB && std::count(fir.begin(), fir.end(), "AUTO")) {
            EXPECT_TRUE(std::count(fir.begin(), fir.end(), "MAN")) << at << "extras.fir.availables lacks MAN";
        }
    }
}

TEST(ShippedAssets, LayoutsStayInsideTheImageWithoutOverlaps)
{
    for (const auto& v : shippedAssets().layouts.versions) {
        const std::string at = kLayoutsFile + " " + v.name + ": ";
        EXPECT_TRUE(std::count(std::begin(kKnownLayouts), std::end(kKnownLayouts), v.name)) << at << "unknown name";
        // USB images are 577 bytes; NFC frames carry the same image.
        EXPECT_EQ(v.end, 576) << at << "end";
        // The NFC flows read these image bytes directly from the frame.
        EXPECT_EQ(v.relHW, 2) << at << "relHW";
        EXPECT_EQ(v.relFW, 3) << at << "relFW";
        EXPECT_EQ(v.pswUser, (std::vector<int>{22, 23})) << at << "pswUser";
        EXPECT_EQ(v.pswGlobal.size(), 2u) << at << "pswGlobal";
        EXPECT_TRUE(v.serialNbr.size() == 2 || v.serialNbr.size() == 4) << at << "serialNbr";
        for (auto [name, list] : {std::pair{"pswUser", &v.pswUser},
                                  {"pswGlobal", &v.pswGlobal},
                                  {"serialNbr", &v.serialNbr},
                                  {"css.inputFreq", &v.css.inputFreq},
                                  {"css.outputFreq", &v.css.outputFreq},
                                  {"css.bandwidth", &v.css.bandwidth}})
            EXPECT_TRUE(consecutive(*list)) << at << name << " must be consecutive ascending positions";
        const std::size_t freqBytes = v.name == "versione3" ? 1 : 4;
        EXPECT_EQ(v.css.inputFreq.size(), freqBytes) << at << "css.inputFreq";
        EXPECT_EQ(v.css.outputFreq.size(), freqBytes) << at << "css.outputFreq";
        const std::size_t bwBytes = v.name == "versione2" ? 2 : v.name == "versione3" ? 1 : 4;
        EXPECT_EQ(v.css.bandwidth.size(), bwBytes) << at << "css.bandwidth";
        if (v.barcode) {
            EXPECT_EQ(v.barcode->nbytes, 20) << at << "barcode.nbytes";
        }

        std::map<long long, std::string> owner;
        const LayoutMap map = mapOf(v);
        for (const auto& f : map.fields()) {
            for (long long b : f.bytes) {
                EXPECT_TRUE(b >= 0 && b <= v.end) << at << f.name << " at byte " << b << " lies outside the image";
                auto [it, fresh] = owner.emplace(b, f.name);
                EXPECT_TRUE(fresh) << at << f.name << " and " << it->second << " share byte " << b;
            }
        }
    }
}

TEST(ShippedAssets, PlansNumberTheirChannelsContiguouslyWithExactFrequencies)
{
    for (const auto& p : shippedAssets().plans.plans) {
        const std::string at = kPlansFile + " plan \"" + p.name + "\": ";
        EXPECT_EQ(p.vhf.lower, 0) << at << "vhf.lower";
        EXPECT_EQ(p.dab.index, p.vhf.upper + 1) << at << "dab.index";
        EXPECT_EQ(p.uhf.lower, p.dab.index + 1) << at << "uhf.lower";
        EXPECT_GE(p.vhf.upper, p.vhf.lower) << at << "vhf.upper";
        EXPECT_GE(p.uhf.upper, p.uhf.lower) << at << "uhf.upper";
        EXPECT_GT(p.vhf.freqStep, 0) << at << "vhf.freqStep";
        EXPECT_GT(p.uhf.freqStep, 0) << at << "uhf.freqStep";
        for (auto [name, index] : {std::pair{"lte.index4G", p.lte.index4G}, {"lte.index5G", p.lte.index5G}})
            EXPECT_TRUE(index >= p.uhf.lower && index <= p.uhf.upper) << at << name << " is not a UHF index";
        ASSERT_GE(p.dab.values.size(), 2u) << at << "dab.values";
        EXPECT_LT(p.dab.values[0], p.dab.values[1]) << at << "dab.values";
        EXPECT_TRUE(exactInKHz(p.dab.width())) << at << "DAB width " << p.dab.width();

        LogCapture quiet;
        const auto table = p.buildLookUpTable();
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].index, static_cast<int>(i)) << at << "entry " << table[i].name;
            if (table[i].name != "DAB") {
                EXPECT_TRUE(exactInKHz(table[i].frequency)) << at << table[i].name << " " << table[i].frequency;
            }
        }
    }
}

TEST(ShippedAssets, DabWidthIsNeverMistakenForAChannelFilter)
{
    // A filter read from a device is a DAB filter when its bandwidth equals the
    // DAB width, so no n-channel filter a model can write may have that width.
    const auto& a = shippedAssets();
    for (const auto& m : a.models) {
        if (!m.dsp)
            continue;
        const long long offset = m.dsp->cfgversion == "versione5" ? m.dsp->freqOffset.value_or(0) : 0;
        for (const auto& p : a.plans.plans) {
            const long long dabKHz = std::llround(p.dab.width() * 1000);
            for (int n = 1; n <= static_cast<int>(m.dsp->slotAvailableBands.size()); ++n)
                for (int step : {p.vhf.freqStep, p.uhf.freqStep})
                    EXPECT_NE(static_cast<long long>(step) * 1000 * n - offset, dabKHz)
                        << m.where() << ": a " << n << "-channel filter of plan \"" << p.name << "\" has the DAB width";
        }
    }
}

TEST(ShippedAssets, VersionTwoWidthsFitSixteenBits)
{
    // Version 2 images hold a filter width as a signed 16-bit kHz value. The
    // image's chplan byte can select any plan of the table, so every plan
    // counts for every version 2 model.
    const auto& a = shippedAssets();
    for (const auto& m : a.models) {
        if (!m.dsp || m.dsp->cfgversion != "versione2")
            continue;
        const long long widest = static_cast<long long>(m.dsp->slotAvailableBands.size());
        for (const auto& p : a.plans.plans) {
            EXPECT_LE(p.dab.width() * 1000, 32767) << m.where() << ": DAB width of plan \"" << p.name << "\"";
            for (int step : {p.vhf.freqStep, p.uhf.freqStep})
                EXPECT_LE(step * 1000 * widest, 32767)
                    << m.where() << ": widest filter in plan \"" << p.name << "\" (slotAvailableBands)";
        }
    }
}

TEST(ShippedAssets, EveryPictureTheFlavorsNameExists)
{
    for (const CustomDefaults* f : shippedFlavors()) {
        for (const std::string* path :
             {&f->assetLogo, &f->assetNfcDsp, &f->assetHandOverDsp, &f->assetNfcMsp, &f->assetHandOverMsp,
              &f->assetNfcRelay, &f->assetHandOverRelay, &f->assetRelayWhois, &f->assetTestNfc}) {
            if (path->empty())
                continue;
            const auto data = sourceAssets().readText(*path);
            ASSERT_TRUE(data) << f->appFlavor << ": missing picture " << *path;
            const bool png = path->ends_with(".png") && data->rfind("\x89PNG\r\n\x1a\n", 0) == 0;
            const bool gif = path->ends_with(".gif") && data->rfind("GIF89a", 0) == 0;
            EXPECT_TRUE(png || gif) << f->appFlavor << ": " << *path << " is not the picture its name says";
        }
    }
}
