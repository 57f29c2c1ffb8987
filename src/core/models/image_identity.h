#pragma once
// Whether a configuration image belongs to a model: the markers that open
// and close every image, and the model byte the device (or the encoder)
// wrote. A file of the right length is not yet a configuration of the right
// model: random bytes or another model's image must never reach a device.

#include "core/layouts/cfg_versions.h"

#include <optional>
#include <string>

namespace vek {

// The byte that opens and closes every configuration image.
inline constexpr int kImageMarker = 0x79;

// Whether `modelByte` names model `deviceId`: the byte is the low byte of the
// model id, exactly. The two models of an old and new library pair (N and
// 10 x N: 101 and 1010, 4 and 40) run different firmware and never stand in
// for each other.
bool modelByteMatches(int modelByte, int deviceId);

// What keeps an image from being a configuration of a model, with the
// numbers that show it; the words are the caller's (text() gives them in
// English, for the log and the command line).
struct ImageMismatch {
    enum class Kind {
        tooShort,         // `held` bytes, the layout's image takes `needed`
        startOutside,     // the layout puts its start marker at `position`, past its end
        noStartMarker,    // byte `position` is `found`, not the marker
        noEndMarker,      // byte `position` is `found`, not the marker
        otherModel,       // the model byte is `found`
        otherGeneration,  // the layout byte is `found`, not `layoutIndex`
    };
    Kind kind = Kind::tooShort;
    int deviceId = 0;  // the model the image was checked for
    std::size_t held = 0;
    std::size_t needed = 0;
    int position = 0;
    int found = 0;
    std::string layoutName;
    int layoutIndex = 0;

    // The reason in English. `model` names the model the image was checked
    // for ("VX-11 USB (101)"); empty: "model 101".
    std::string text(const std::string& model = {}) const;
};

// "0x79": a byte as the reasons show it.
std::string hexByteText(int value);

// Why `image` is not a configuration of model `deviceId` laid out by
// `layout`, or nothing when it is one. Only the first end + 1 bytes count (a
// USB read brings whole packets). The reason names what is wrong: a short
// image, a missing start or end marker, the model it was made for, or the
// layout generation its layout byte (cfgver) names.
std::optional<ImageMismatch> findImageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId);

// The same reason in English (ImageMismatch::text()), or nothing.
std::optional<std::string> imageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId);

}  // namespace vek
