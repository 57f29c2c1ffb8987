#pragma once
// Bounds-checked access to a configuration image for the image codec.
//
// Every byte the decoder reads and the encoder writes goes through these two
// classes, so that an image shorter than its layout, a layout position outside
// the image or a multi-byte field without positions ends the operation with a
// CodecError naming the field, instead of touching memory that is not there.
//
// The byte dumps written to the log never show the bytes at the password
// positions of the layout.

#include "core/layouts/cfg_versions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The image generations the codec knows, selected by the layout's name.
enum class CfgGeneration { V2, V3, V5, Unknown };

CfgGeneration cfgGeneration(const cfg_version& layout);
// "<<< CFG Versione 5 >>>" and friends; the unknown generation has no such line.
std::string generationBanner(CfgGeneration generation);

// The name of an image field for error messages ("slot 3" and "inputFreq"),
// put together only when an error is reported.
class FieldName {
public:
    FieldName(const char* name) : group_(name) {}
    FieldName(const std::string& name) : group_(name) {}
    FieldName(std::string_view group, std::string_view field) : group_(group), field_(field) {}
    std::string text() const;

private:
    std::string_view group_;
    std::string_view field_;
};

// Reads bytes of a configuration image.
class ImageReader {
public:
    ImageReader(const ByteImage& image, const cfg_version& layout);

    std::size_t size() const { return image_.size(); }

    // The byte at `pos` (0..255).
    int byte(long long pos, const FieldName& field) const;
    // img[pos[1]] * 256 + img[pos[0]]: a 16-bit value from the first two positions.
    int word(const std::vector<int>& positions, const FieldName& field) const;
    // A signed little-endian number of `width` bytes (2 or 4) taken from the
    // start of the contiguous range between the first and the last listed
    // position, each shifted by `offset`. The range must hold `width` bytes.
    std::int32_t signedLe(const std::vector<int>& positions, long long offset, int width, const FieldName& field) const;

    // "[65, 66, 0]" for `count` bytes from `first`; password bytes show as "*".
    std::string dump(long long first, long long count) const;

private:
    [[noreturn]] void outside(long long pos, const FieldName& field) const;

    const ByteImage& image_;
    const cfg_version& layout_;
};

// Builds a configuration image, starting from all zeros.
class ImageWriter {
public:
    ImageWriter(std::size_t size, const cfg_version& layout);

    std::size_t size() const { return image_.size(); }
    bool contains(long long pos) const { return pos >= 0 && pos < static_cast<long long>(image_.size()); }

    // Stores the low 8 bits of `value` at `pos`.
    void put(long long pos, long long value, const FieldName& field);
    // The i-th listed position (shifted by `offset`) receives byte i of
    // `value`, least significant first; positions past the eighth get the
    // sign fill. The list must not be empty.
    void putLe(const std::vector<int>& positions, long long offset, long long value, const FieldName& field);
    int at(long long pos) const;

    std::string dump(long long first, long long count) const;
    std::string dump(const std::vector<long long>& positions) const;

    ByteImage take() { return std::move(image_); }
    // Which positions were written (the others hold the 0 the image starts with).
    const std::vector<bool>& written() const { return written_; }

private:
    [[noreturn]] void outside(long long pos, const FieldName& field) const;

    ByteImage image_;
    std::vector<bool> written_;
    const cfg_version& layout_;
};

// Byte i of `value`, least significant first, as a two's complement number
// of unlimited width would have it.
int littleEndianByte(long long value, std::size_t i);

// Barcode bytes are single-byte character codes: 0..255 become the Unicode
// characters U+0000..U+00FF (held as UTF-8 in the description).
std::string latin1ToUtf8(const std::vector<int>& codes);
// The character codes of a UTF-8 text; a byte that is not part of a valid
// sequence counts as its own code.
std::vector<std::uint32_t> characterCodes(const std::string& utf8);

}  // namespace vek
