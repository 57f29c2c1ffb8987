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
// model id. A unit of model N that runs the newer firmware is described as
// model 10 x N, so either id of such a pair is accepted for the other.
bool modelByteMatches(int modelByte, int deviceId);

// Why `image` is not a configuration of model `deviceId` laid out by
// `layout`, or nothing when it is one. Only the first end + 1 bytes count (a
// USB read brings whole packets). The reason names what is wrong: a short
// image, a missing start or end marker, or the model it was made for.
std::optional<std::string> imageMismatch(const ByteImage& image, const cfg_version& layout, int deviceId);

}  // namespace vek
