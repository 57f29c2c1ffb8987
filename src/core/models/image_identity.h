#pragma once
// Whether a configuration image belongs to a model: the markers that open
// and close every image, and the model byte the device (or the encoder)
// wrote. A file of the right length is not yet a configuration of the right
// model: random bytes or another model's image must never reach a device.

#include "layouts/cfg_versions.h"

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

// Why `image` is not a configuration of model `deviceId` laid out by
// `layout`, or nothing when it is one. Only the first end + 1 bytes count (a
// USB read brings whole packets). The reason names what is wrong: a short
// image, a missing start or end marker, the model it was made for, or the
// layout generation its layout byte (cfgver) names.
std::optional<std::string> imageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId);

}  // namespace vek
