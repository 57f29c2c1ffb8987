#include "layouts/cfg_versions.h"

#include "json/record_json.h"
#include "log/debug_console.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace {

const char* const kTag = "cfg_versions";

// The last image position a layout may have: an NFC frame carries the image
// and its two CRC bytes in a payload of at most 65535 bytes.
constexpr int kLastImagePosition = 65535 - 3;

cfg_inputs inputBlock(const Json& obj, const char* key, bool repeatedGroup)
{
    const Json& sub = json::reqObject(obj, key);
    return json::within(key, [&] { return cfg_inputs::fromJson(sub, repeatedGroup); });
}

std::optional<cfg_inputs> optInputBlock(const Json& obj, const char* key)
{
    if (!json::hasValue(obj, key))
        return std::nullopt;
    return inputBlock(obj, key, false);
}

template <typename T>
Json optRecordJson(const std::optional<T>& v)
{
    return v ? v->toJson() : Json(nullptr);
}

// True when every position lies inside the buffer and the buffer passes the
// coarse length test of the multi-byte readers: its length must be greater
// than the first position plus the number of positions.
bool readable(const std::vector<int>& positions, const ByteImage& buffer)
{
    if (positions.empty())
        return false;
    const long long first = positions.front();
    if (static_cast<long long>(buffer.size()) <= first + static_cast<long long>(positions.size()))
        return false;
    for (int p : positions)
        if (p < 0 || static_cast<std::size_t>(p) >= buffer.size())
            return false;
    return true;
}

// Little-endian sum over the listed positions, first position least
// significant. Only four bytes fit the result; further positions are ignored.
int littleEndian(const std::vector<int>& positions, const ByteImage& buffer)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < positions.size() && i < 4; ++i)
        value |= static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(positions[i])]) << (8 * i);
    return static_cast<int>(value);
}

// The byte at `position`, or nothing when the position is outside the buffer.
std::optional<int> byteAt(int position, const ByteImage& buffer)
{
    if (position < 0 || static_cast<std::size_t>(position) >= buffer.size())
        return std::nullopt;
    return buffer[static_cast<std::size_t>(position)];
}

int releaseByte(int position, const ByteImage& buffer, const std::string& line)
{
    const auto value = byteAt(position, buffer);
    if (!value) {
        if (logEnabled(LogLevel::Warning))
            logWarning(line + "? (position " + std::to_string(position) + " is outside the " +
                           std::to_string(buffer.size()) + "-byte image)",
                       kTag);
    } else {
        if (logEnabled(LogLevel::Info))
            logInfo(line + std::to_string(*value), kTag);
    }
    return value.value_or(0);
}

}  // namespace

// ---- cfg_barcode ----

cfg_barcode cfg_barcode::fromJson(const Json& j)
{
    cfg_barcode b;
    b.start = json::reqInt(j, "start");
    b.nbytes = json::reqInt(j, "nbytes");
    return b;
}

Json cfg_barcode::toJson() const
{
    Json j = Json::object();
    j["start"] = start;
    j["nbytes"] = nbytes;
    return j;
}

// ---- cfg_inputs ----

cfg_inputs cfg_inputs::fromJson(const Json& j, bool repeatedGroup)
{
    cfg_inputs b;
    if (repeatedGroup) {
        b.nbytes = json::reqInt(j, "nbytes");
        b.nelements = json::reqInt(j, "nelements");
    } else {
        b.nbytes = json::optInt(j, "nbytes");
        b.nelements = json::optInt(j, "nelements");
    }
    b.enabled = json::optInt(j, "enabled");
    b.type = json::reqInt(j, "type");
    b.lte = json::reqInt(j, "lte");
    b.thres = json::optInt(j, "thres");
    b.atten = json::reqInt(j, "atten");
    b.remsupp = json::reqInt(j, "remsupp");
    return b;
}

Json cfg_inputs::toJson() const
{
    Json j = Json::object();
    j["nbytes"] = json::orNull(nbytes);
    j["nelements"] = json::orNull(nelements);
    j["enabled"] = json::orNull(enabled);
    j["type"] = type;
    j["lte"] = lte;
    j["thres"] = json::orNull(thres);
    j["atten"] = atten;
    j["remsupp"] = remsupp;
    return j;
}

// ---- cfg_output ----

cfg_output cfg_output::fromJson(const Json& j)
{
    cfg_output o;
    o.nbytes = json::reqInt(j, "nbytes");
    o.nelements = json::reqInt(j, "nelements");
    o.interstage = json::reqInt(j, "interstage");
    o.slope = json::reqInt(j, "slope");
    o.attenvhf = json::reqInt(j, "attenvhf");
    return o;
}

Json cfg_output::toJson() const
{
    Json j = Json::object();
    j["nbytes"] = nbytes;
    j["nelements"] = nelements;
    j["interstage"] = interstage;
    j["slope"] = slope;
    j["attenvhf"] = attenvhf;
    return j;
}

// ---- cfg_css ----

cfg_css cfg_css::fromJson(const Json& j)
{
    cfg_css c;
    c.nbytes = json::reqInt(j, "nbytes");
    c.nelements = json::reqInt(j, "nelements");
    c.enabled = json::reqInt(j, "enabled");
    c.inputNbr = json::reqInt(j, "inputNbr");
    c.inputFreq = json::reqIntList(j, "inputFreq");
    c.outputFreq = json::reqIntList(j, "outputFreq");
    c.bandwidth = json::reqIntList(j, "bandwidth");
    c.agcPower = json::optIntList(j, "agcPower");
    c.agcEnabled = json::optInt(j, "agcEnabled");
    c.lowlevel = json::optInt(j, "lowlevel");
    c.flags = json::optIntList(j, "flags");
    return c;
}

Json cfg_css::toJson() const
{
    Json j = Json::object();
    j["nbytes"] = nbytes;
    j["nelements"] = nelements;
    j["enabled"] = enabled;
    j["inputNbr"] = inputNbr;
    j["inputFreq"] = inputFreq;
    j["outputFreq"] = outputFreq;
    j["bandwidth"] = bandwidth;
    j["agcPower"] = json::orNull(agcPower);
    j["agcEnabled"] = json::orNull(agcEnabled);
    j["lowlevel"] = json::orNull(lowlevel);
    j["flags"] = json::orNull(flags);
    return j;
}

// ---- cfg_sat ----

cfg_sat cfg_sat::fromJson(const Json& j)
{
    cfg_sat s;
    s.pol = json::reqInt(j, "pol");
    s.atten = json::reqInt(j, "atten");
    s.slope = json::reqInt(j, "slope");
    return s;
}

Json cfg_sat::toJson() const
{
    Json j = Json::object();
    j["pol"] = pol;
    j["atten"] = atten;
    j["slope"] = slope;
    return j;
}

// ---- cfg_version ----

cfg_version cfg_version::fromJson(const Json& j)
{
    cfg_version v;
    v.name = json::reqString(j, "name");
    v.index = json::reqInt(j, "index");
    v.start = json::reqInt(j, "start");
    v.model = json::optInt(j, "model");
    v.relHW = json::reqInt(j, "relHW");
    v.relFW = json::reqInt(j, "relFW");
    v.cfgver = json::reqInt(j, "cfgver");
    v.bankXref = json::optIntList(j, "bankXref");
    v.pwmused = json::optIntList(j, "pwmused");
    v.measoffset = json::optIntList(j, "measoffset");
    v.preatten = json::optInt(j, "preatten");
    v.pswUser = json::reqIntList(j, "pswUser");
    v.pswGlobal = json::reqIntList(j, "pswGlobal");
    v.serialNbr = json::reqIntList(j, "serialNbr");
    v.barcode = records::optRecord<cfg_barcode>(j, "barcode");
    v.inputs = inputBlock(j, "inputs", true);
    v.bifm = inputBlock(j, "bifm", false);
    v.output = records::reqRecord<cfg_output>(j, "output");
    v.chplan = json::optInt(j, "chplan");
    v.monitor = json::reqInt(j, "monitor");
    v.dc1224 = json::optInt(j, "dc1224");
    v.gthres = json::optInt(j, "gthres");
    v.agcspeed = json::reqInt(j, "agcspeed");
    v.tuningmode = json::reqInt(j, "tuningmode");
    v.filtershape = json::reqInt(j, "filtershape");
    v.usedDAB = json::optInt(j, "usedDAB");
    v.css = records::reqRecord<cfg_css>(j, "css");
    v.end = json::reqInt(j, "end");
    v.aux = optInputBlock(j, "aux");
    v.dab = optInputBlock(j, "dab");
    v.sat = records::optRecord<cfg_sat>(j, "sat");
    // The image runs from its start marker to its end marker, the last byte.
    // Every transport must be able to carry it: an NFC frame gives the image
    // and its CRC a 16-bit length.
    if (v.end < 0 || v.end > kLastImagePosition)
        throw JsonSchemaError("end: " + std::to_string(v.end) + " is no image's last position (0.." +
                              std::to_string(kLastImagePosition) + ")");
    if (v.start < 0 || v.start > v.end)
        throw JsonSchemaError("start: " + std::to_string(v.start) + " lies outside the image (0.." +
                              std::to_string(v.end) + ")");
    return v;
}

Json cfg_version::toJson() const
{
    Json j = Json::object();
    j["name"] = name;
    j["index"] = index;
    j["start"] = start;
    j["model"] = json::orNull(model);
    j["relHW"] = relHW;
    j["relFW"] = relFW;
    j["cfgver"] = cfgver;
    j["bankXref"] = json::orNull(bankXref);
    j["pwmused"] = json::orNull(pwmused);
    j["measoffset"] = json::orNull(measoffset);
    j["preatten"] = json::orNull(preatten);
    j["pswUser"] = pswUser;
    j["pswGlobal"] = pswGlobal;
    j["serialNbr"] = serialNbr;
    j["barcode"] = optRecordJson(barcode);
    j["inputs"] = inputs.toJson();
    j["bifm"] = bifm.toJson();
    j["output"] = output.toJson();
    j["chplan"] = json::orNull(chplan);
    j["monitor"] = monitor;
    j["dc1224"] = json::orNull(dc1224);
    j["gthres"] = json::orNull(gthres);
    j["agcspeed"] = agcspeed;
    j["tuningmode"] = tuningmode;
    j["filtershape"] = filtershape;
    j["usedDAB"] = json::orNull(usedDAB);
    j["css"] = css.toJson();
    j["end"] = end;
    j["aux"] = optRecordJson(aux);
    j["dab"] = optRecordJson(dab);
    j["sat"] = optRecordJson(sat);
    return j;
}

int cfg_version::getSerial(const ByteImage& buffer) const
{
    if (!readable(serialNbr, buffer))
        return 0;
    for (std::size_t i = 0; i < serialNbr.size(); ++i) {
        if (logEnabled(LogLevel::Info))
            logInfo("getSerial -> byte" + std::to_string(i) + ": " +
                        std::to_string(buffer[static_cast<std::size_t>(serialNbr[i])]),
                    kTag);
    }
    const int serial = littleEndian(serialNbr, buffer);
    if (logEnabled(LogLevel::Info))
        logInfo("getSerial -> serial=" + std::to_string(serial), kTag);
    return serial;
}

// The password readers log nothing: neither the bytes nor the value may reach
// the console.
int cfg_version::getGblPsw(const ByteImage& buffer) const
{
    return readable(pswGlobal, buffer) ? littleEndian(pswGlobal, buffer) : 0;
}

int cfg_version::getUserPsw(const ByteImage& buffer) const
{
    return readable(pswUser, buffer) ? littleEndian(pswUser, buffer) : 0;
}

int cfg_version::getRelHW(const ByteImage& buffer) const
{
    return releaseByte(relHW, buffer, "getrelHW -> relHW=");
}

int cfg_version::getRelFW(const ByteImage& buffer) const
{
    return releaseByte(relFW, buffer, "getrelFW -> relFW=");
}

// ---- CFG_versions ----

CFG_versions CFG_versions::fromJson(const Json& j)
{
    CFG_versions t;
    t.versions = json::list<cfg_version>(j, "versions", [](const Json& e) { return cfg_version::fromJson(e); });
    return t;
}

Json CFG_versions::toJson() const
{
    Json j = Json::object();
    j["versions"] = records::toJsonList(versions);
    return j;
}

CFG_versions CFG_versions::getFromJsonAsset(const AssetStore& assets)
{
    const Json doc = JsonHelper::getJsonFromAssets(assets, kAssetPath);
    if (logEnabled(LogLevel::Debug))  // the whole table: the --verbose trail
        logDebug(std::string("getFromJsonAsset -> file: ") + doc.dump(), kTag);
    try {
        return fromJson(doc);
    } catch (const JsonSchemaError& e) {
        throw JsonSchemaError(std::string(kAssetPath) + ": " + e.what());
    }
}

const cfg_version& CFG_versions::getVersionFromName(const std::string& name) const
{
    if (logEnabled(LogLevel::Info))
        logInfo(">getting version <" + name + ">", kTag);
    if (versions.empty())
        throw std::out_of_range("the layout table is empty");
    for (const auto& v : versions)
        if (v.name == name)
            return v;
    return versions.front();
}

}  // namespace vek
