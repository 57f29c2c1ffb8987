#include "core/layouts/cfg_versions.h"

#include "core/json/record_fields.h"
#include "core/log/debug_console.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace {

const char* const kTag = "cfg_versions";

// The last image position a layout may have: an NFC frame carries the image
// and its two CRC bytes in a payload of at most 65535 bytes.
constexpr int kLastImagePosition = 65535 - 3;

// The "inputs" block is the repeated group (nbytes and nelements required);
// "bifm", "aux" and "dab" are single blocks.
template <bool RepeatedGroup>
cfg_inputs inputBlock(const Json& obj, const char* key)
{
    const Json& sub = json::reqObject(obj, key);
    return json::within(key, [&] { return cfg_inputs::fromJson(sub, RepeatedGroup); });
}

std::optional<cfg_inputs> optInputBlock(const Json& obj, const char* key)
{
    if (!json::hasValue(obj, key))
        return std::nullopt;
    return inputBlock<false>(obj, key);
}

Json inputBlockJson(const cfg_inputs& block)
{
    return block.toJson();
}

Json optInputBlockJson(const std::optional<cfg_inputs>& block)
{
    return block ? block->toJson() : Json(nullptr);
}

const records::Fields<cfg_barcode>& barcodeFields()
{
    static const records::Fields<cfg_barcode> fields{
        records::field("start", &cfg_barcode::start),
        records::field("nbytes", &cfg_barcode::nbytes),
    };
    return fields;
}

// nbytes and nelements are optional here: cfg_inputs::fromJson requires them
// of the repeated group before reading the table.
const records::Fields<cfg_inputs>& inputsFields()
{
    static const records::Fields<cfg_inputs> fields{
        records::field("nbytes", &cfg_inputs::nbytes),   records::field("nelements", &cfg_inputs::nelements),
        records::field("enabled", &cfg_inputs::enabled), records::field("type", &cfg_inputs::type),
        records::field("lte", &cfg_inputs::lte),         records::field("thres", &cfg_inputs::thres),
        records::field("atten", &cfg_inputs::atten),     records::field("remsupp", &cfg_inputs::remsupp),
    };
    return fields;
}

const records::Fields<cfg_output>& outputFields()
{
    static const records::Fields<cfg_output> fields{
        records::field("nbytes", &cfg_output::nbytes),         records::field("nelements", &cfg_output::nelements),
        records::field("interstage", &cfg_output::interstage), records::field("slope", &cfg_output::slope),
        records::field("attenvhf", &cfg_output::attenvhf),
    };
    return fields;
}

const records::Fields<cfg_css>& cssFields()
{
    static const records::Fields<cfg_css> fields{
        records::field("nbytes", &cfg_css::nbytes),         records::field("nelements", &cfg_css::nelements),
        records::field("enabled", &cfg_css::enabled),       records::field("inputNbr", &cfg_css::inputNbr),
        records::field("inputFreq", &cfg_css::inputFreq),   records::field("outputFreq", &cfg_css::outputFreq),
        records::field("bandwidth", &cfg_css::bandwidth),   records::field("agcPower", &cfg_css::agcPower),
        records::field("agcEnabled", &cfg_css::agcEnabled), records::field("lowlevel", &cfg_css::lowlevel),
        records::field("flags", &cfg_css::flags),
    };
    return fields;
}

const records::Fields<cfg_sat>& satFields()
{
    static const records::Fields<cfg_sat> fields{
        records::field("pol", &cfg_sat::pol),
        records::field("atten", &cfg_sat::atten),
        records::field("slope", &cfg_sat::slope),
    };
    return fields;
}

const records::Fields<cfg_version>& versionFields()
{
    static const records::Fields<cfg_version> fields{
        records::field("name", &cfg_version::name),
        records::field("index", &cfg_version::index),
        records::field("start", &cfg_version::start),
        records::field("model", &cfg_version::model),
        records::field("relHW", &cfg_version::relHW),
        records::field("relFW", &cfg_version::relFW),
        records::field("cfgver", &cfg_version::cfgver),
        records::field("bankXref", &cfg_version::bankXref),
        records::field("pwmused", &cfg_version::pwmused),
        records::field("measoffset", &cfg_version::measoffset),
        records::field("preatten", &cfg_version::preatten),
        records::field("pswUser", &cfg_version::pswUser),
        records::field("pswGlobal", &cfg_version::pswGlobal),
        records::field("serialNbr", &cfg_version::serialNbr),
        records::field("barcode", &cfg_version::barcode),
        records::custom("inputs", &cfg_version::inputs, inputBlock<true>, inputBlockJson),
        records::custom("bifm", &cfg_version::bifm, inputBlock<false>, inputBlockJson),
        records::field("output", &cfg_version::output),
        records::field("chplan", &cfg_version::chplan),
        records::field("monitor", &cfg_version::monitor),
        records::field("dc1224", &cfg_version::dc1224),
        records::field("gthres", &cfg_version::gthres),
        records::field("agcspeed", &cfg_version::agcspeed),
        records::field("tuningmode", &cfg_version::tuningmode),
        records::field("filtershape", &cfg_version::filtershape),
        records::field("usedDAB", &cfg_version::usedDAB),
        records::field("css", &cfg_version::css),
        records::field("end", &cfg_version::end),
        records::custom("aux", &cfg_version::aux, optInputBlock, optInputBlockJson),
        records::custom("dab", &cfg_version::dab, optInputBlock, optInputBlockJson),
        records::field("sat", &cfg_version::sat),
    };
    return fields;
}

// Each layout is decoded as it stands, without first checking that it is an
// object: a layout of another JSON type fails on its first key.
std::vector<cfg_version> readVersions(const Json& obj, const char* key)
{
    return json::list<cfg_version>(obj, key, [](const Json& e) { return cfg_version::fromJson(e); });
}

const records::Fields<CFG_versions>& versionsFields()
{
    static const records::Fields<CFG_versions> fields{
        records::custom("versions", &CFG_versions::versions, readVersions),
    };
    return fields;
}

// True when every position lies inside the buffer and the buffer passes the
// coarse length test of the multi-byte readers: its length must be greater
// than the first position plus the number of positions.
bool readable(const std::vector<int>& positions, const ByteImage& buffer)
{
    // front() below is undefined on an empty vector, so a layout that lists no positions leaves
    // here.
    if (positions.empty())
        return false;
    const long long first = positions.front();
    // Positions {10, 11} give 10 + 2 = 12, so a 12-byte buffer is refused and 13 bytes are the
    // least accepted. The sum is made in long long so that a large position cannot overflow an
    // int.
    if (static_cast<long long>(buffer.size()) <= first + static_cast<long long>(positions.size()))
        return false;
    // The length test looks at the first position only. The list may jump or run backwards, so
    // each entry is checked here; littleEndian relies on this and indexes without a check.
    for (int p : positions)
        if (p < 0 || static_cast<std::size_t>(p) >= buffer.size())
            return false;
    return true;
}

// Little-endian sum over the listed positions, first position least
// significant. Only four bytes fit the result; further positions are ignored.
int littleEndian(const std::vector<int>& positions, const ByteImage& buffer)
{
    // Call this only after readable() has accepted the same list and buffer. The sum is kept
    // unsigned so that shifting the fourth byte into the top bit is well defined; a fourth byte of
    // 0x80 or more makes the returned int negative.
    std::uint32_t value = 0;
    // Bytes 0x34 and 0x12, in listed order, give 0x34 + (0x12 << 8) = 0x1234, which is 4660.
    for (std::size_t i = 0; i < positions.size() && i < 4; ++i)
        value |= static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(positions[i])]) << (8 * i);
    return static_cast<int>(value);
}

// The byte at `position`, or nothing when the position is outside the buffer.
std::optional<int> byteAt(int position, const ByteImage& buffer)
{
    // Returning nothing, not 0, lets the caller tell a position outside the buffer from a byte
    // that holds 0.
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
    return records::readFields(j, barcodeFields());
}

Json cfg_barcode::toJson() const
{
    return records::writeFields(*this, barcodeFields());
}

// ---- cfg_inputs ----

cfg_inputs cfg_inputs::fromJson(const Json& j, bool repeatedGroup)
{
    // The repeated group must say how long one element is and how many there
    // are; these two keys are checked before the others.
    if (repeatedGroup) {
        json::reqInt(j, "nbytes");
        json::reqInt(j, "nelements");
    }
    return records::readFields(j, inputsFields());
}

Json cfg_inputs::toJson() const
{
    return records::writeFields(*this, inputsFields());
}

// ---- cfg_output ----

cfg_output cfg_output::fromJson(const Json& j)
{
    return records::readFields(j, outputFields());
}

Json cfg_output::toJson() const
{
    return records::writeFields(*this, outputFields());
}

// ---- cfg_css ----

cfg_css cfg_css::fromJson(const Json& j)
{
    return records::readFields(j, cssFields());
}

Json cfg_css::toJson() const
{
    return records::writeFields(*this, cssFields());
}

// ---- cfg_sat ----

cfg_sat cfg_sat::fromJson(const Json& j)
{
    return records::readFields(j, satFields());
}

Json cfg_sat::toJson() const
{
    return records::writeFields(*this, satFields());
}

// ---- cfg_version ----

cfg_version cfg_version::fromJson(const Json& j)
{
    cfg_version v = records::readFields(j, versionFields());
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
    return records::writeFields(*this, versionFields());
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
    // readable() has to run first because littleEndian does not check its positions. As with the
    // serial number, 0 stands for an unreadable field as well as for a stored 0.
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
    return records::readFields(j, versionsFields());
}

Json CFG_versions::toJson() const
{
    return records::writeFields(*this, versionsFields());
}

CFG_versions CFG_versions::getFromJsonAsset(const AssetStore& assets)
{
    const Json doc = JsonHelper::getJsonFromAssets(assets, kAssetPath);
    // Dumping the document serialises all of it, so the level is tested before the message is
    // built.
    if (logEnabled(LogLevel::Debug))  // the whole table: the --verbose trail
        logDebug(std::string("getFromJsonAsset -> file: ") + doc.dump(), kTag);
    // Loading stays outside the try block; only the conversion gets its errors reworded.
    try {
        return fromJson(doc);
    } catch (const JsonSchemaError& e) {
        // fromJson does not know where its document came from, so the asset path is put in front
        // of the message here. Exceptions of other types pass through unchanged.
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
