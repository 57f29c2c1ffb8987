#include "core/models/image_access.h"

#include "core/models/vek_device_dsp.h"

#include <algorithm>
#include <charconv>

namespace vek {
namespace {

std::string imageContext(const cfg_version& layout, std::size_t size)
{
    return "configuration image (" + layout.name + ", " + std::to_string(size) + " bytes)";
}

bool isPasswordPosition(const cfg_version& layout, long long pos)
{
    auto holds = [pos](const std::vector<int>& list) { return std::find(list.begin(), list.end(), pos) != list.end(); };
    return holds(layout.pswUser) || holds(layout.pswGlobal);
}

template <typename ByteAt>
std::string dumpPositions(const cfg_version& layout, const std::vector<long long>& positions, ByteAt byteAt)
{
    std::string out;
    out.reserve(2 + positions.size() * 5);
    out += '[';
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0)
            out += ", ";
        if (isPasswordPosition(layout, positions[i])) {
            out += '*';
            continue;
        }
        char digits[4];
        const auto end = std::to_chars(digits, digits + sizeof digits, byteAt(positions[i])).ptr;
        out.append(digits, end);
    }
    out += ']';
    return out;
}

std::vector<long long> clippedRange(long long first, long long count, std::size_t size)
{
    std::vector<long long> positions;
    for (long long pos = std::max(0LL, first); pos < first + count && pos < static_cast<long long>(size); ++pos)
        positions.push_back(pos);
    return positions;
}

}  // namespace

CfgGeneration cfgGeneration(const cfg_version& layout)
{
    if (layout.name == "versione2")
        return CfgGeneration::V2;
    if (layout.name == "versione3")
        return CfgGeneration::V3;
    if (layout.name == "versione5")
        return CfgGeneration::V5;
    return CfgGeneration::Unknown;
}

std::string generationBanner(CfgGeneration generation)
{
    switch (generation) {
        case CfgGeneration::V2:
            return "<<< CFG Versione 2 >>>";
        case CfgGeneration::V3:
            return "<<< CFG Versione 3 >>>";
        case CfgGeneration::V5:
            return "<<< CFG Versione 5 >>>";
        case CfgGeneration::Unknown:
            break;
    }
    return "<<< CFG Versione NON riconosciuta >>>";
}

std::string FieldName::text() const
{
    std::string t(group_);
    if (!field_.empty()) {
        t += '.';
        t += field_;
    }
    return t;
}

// ---------------------------------------------------------------- reader

ImageReader::ImageReader(const ByteImage& image, const cfg_version& layout) : image_(image), layout_(layout) {}

void ImageReader::outside(long long pos, const FieldName& field) const
{
    throw CodecError(imageContext(layout_, image_.size()) + ": " + field.text() + " at position " +
                     std::to_string(pos) + " lies outside the image");
}

int ImageReader::byte(long long pos, const FieldName& field) const
{
    if (pos < 0 || pos >= static_cast<long long>(image_.size()))
        outside(pos, field);
    return image_[static_cast<std::size_t>(pos)];
}

int ImageReader::word(const std::vector<int>& positions, const FieldName& field) const
{
    if (positions.size() < 2)
        throw CodecError("layout " + layout_.name + ": " + field.text() + " needs two byte positions, it has " +
                         std::to_string(positions.size()));
    return byte(positions[1], field) * 256 + byte(positions[0], field);
}

std::int32_t ImageReader::signedLe(const std::vector<int>& positions, long long offset, int width,
                                   const FieldName& field) const
{
    if (positions.empty())
        throw CodecError("layout " + layout_.name + ": " + field.text() + " has no byte positions");
    const long long first = positions.front();
    const long long last = positions.back();
    if (last - first + 1 < width)
        throw CodecError("layout " + layout_.name + ": " + field.text() + " spans positions " + std::to_string(first) +
                         ".." + std::to_string(last) + ", too few for a " + std::to_string(width * 8) + "-bit value");
    std::uint32_t raw = 0;
    for (int i = 0; i < width; ++i)
        raw |= static_cast<std::uint32_t>(byte(offset + first + i, field)) << (8 * i);
    if (width == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    return static_cast<std::int32_t>(raw);
}

std::string ImageReader::dump(long long first, long long count) const
{
    return dumpPositions(layout_, clippedRange(first, count, image_.size()),
                         [this](long long pos) { return image_[static_cast<std::size_t>(pos)]; });
}

// ---------------------------------------------------------------- writer

ImageWriter::ImageWriter(std::size_t size, const cfg_version& layout)
    : image_(size, 0), written_(size, false), layout_(layout)
{
}

void ImageWriter::outside(long long pos, const FieldName& field) const
{
    throw CodecError(imageContext(layout_, image_.size()) + ": " + field.text() + " at position " +
                     std::to_string(pos) + " lies outside the image");
}

void ImageWriter::put(long long pos, long long value, const FieldName& field)
{
    if (!contains(pos))
        outside(pos, field);
    image_[static_cast<std::size_t>(pos)] = static_cast<std::uint8_t>(littleEndianByte(value, 0));
    written_[static_cast<std::size_t>(pos)] = true;
}

void ImageWriter::putLe(const std::vector<int>& positions, long long offset, long long value, const FieldName& field)
{
    if (positions.empty())
        throw CodecError("layout " + layout_.name + ": " + field.text() + " has no byte positions");
    // Check every position first so that a bad list leaves no half-written number.
    for (int pos : positions)
        if (!contains(offset + pos))
            outside(offset + pos, field);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto at = static_cast<std::size_t>(offset + positions[i]);
        image_[at] = static_cast<std::uint8_t>(littleEndianByte(value, i));
        written_[at] = true;
    }
}

int ImageWriter::at(long long pos) const
{
    if (!contains(pos))
        outside(pos, "byte");
    return image_[static_cast<std::size_t>(pos)];
}

std::string ImageWriter::dump(long long first, long long count) const
{
    return dump(clippedRange(first, count, image_.size()));
}

std::string ImageWriter::dump(const std::vector<long long>& positions) const
{
    std::vector<long long> inside;
    for (long long pos : positions)
        if (contains(pos))
            inside.push_back(pos);
    return dumpPositions(layout_, inside, [this](long long pos) { return image_[static_cast<std::size_t>(pos)]; });
}

// ---------------------------------------------------------------- helpers

int littleEndianByte(long long value, std::size_t i)
{
    if (i >= sizeof(long long))
        return value < 0 ? 0xFF : 0;
    return static_cast<int>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xFF);
}

std::string latin1ToUtf8(const std::vector<int>& codes)
{
    std::string out;
    out.reserve(codes.size());
    for (int code : codes) {
        const auto c = static_cast<unsigned>(code) & 0xFF;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::uint32_t> characterCodes(const std::string& utf8)
{
    std::vector<std::uint32_t> codes;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned lead = s[i];
        int extra = 0;
        std::uint32_t code = lead;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        }
        bool valid = i + extra < n || extra == 0;
        for (int k = 1; valid && k <= extra; ++k)
            valid = (s[i + k] & 0xC0) == 0x80;
        if (!valid || extra == 0) {
            codes.push_back(lead);
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (s[i + k] & 0x3F);
        codes.push_back(code);
        i += extra + 1;
    }
    return codes;
}

}  // namespace vek
