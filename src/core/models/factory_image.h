#pragma once
// The image a unit leaves the factory with, as far as this program can make
// one: the settings of a description, and a value of its own in every byte
// the codec does not own (unused bytes, bytes the layout names only to carry
// them), as the factory's calibration and the firmware leave them in a real
// unit; likewise in the bytes the decoder does not read but the encoder
// rebuilds (the AGC words of version 3 filters, thresholds read from the
// shared byte). Virtual units start from such images, so that a READ then
// WRITE that loses any of these bytes shows in a test.

#include "core/layouts/cfg_versions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Channel_Plans;

// `settings` encoded with the plan it selects (its identity as it holds
// it), then every such byte set to a value made from its position and
// `seed`, never 0. Throws CodecError when the settings cannot be encoded.
ByteImage factoryImage(const VekDeviceDsp& settings, const cfg_version& layout,
                       std::shared_ptr<const Channel_Plans> plans, std::uint32_t seed);

// The positions factoryImage gives a value of its own, ascending.
std::vector<std::size_t> unitOwnPositions(const VekDeviceDsp& settings, const cfg_version& layout,
                                          std::shared_ptr<const Channel_Plans> plans);

}  // namespace vek
