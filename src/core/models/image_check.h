#pragma once
// What an image from outside (a file handed to `vekcfg write`) may hold
// before its settings go to a unit: every byte the decoder reads must be one
// the model's settings could have written. The decoder maps any byte to some
// setting (a switch byte of 7 reads as off, an input type of 17 leaves the
// type alone, a filter fed by input 86 keeps the description's values, a
// frequency that is no channel lands on a channel): such an image is
// refused with its problems listed, instead of being written as a guess.

#include "core/layouts/cfg_versions.h"

#include <memory>
#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Channel_Plans;

// The bytes of `image` (a configuration of `model` laid out by `layout`)
// that no setting of the model writes, one line each ("filter 3: fed by
// input 86, the model has 8 inputs"). Empty when there are none. The limits
// of the values themselves are limitViolations' business.
std::vector<std::string> unmappedValues(const ByteImage& image, const VekDeviceDsp& model, const cfg_version& layout,
                                        std::shared_ptr<const Channel_Plans> plans);

// The settings of `wanted` that the model does not offer (their record's
// `support` is false: a DC supply on an input without one, say) and that
// differ from what the unit holds (`unit`, as read). Such a change is no
// installer's: it is refused.
std::vector<std::string> unofferedChanges(const VekDeviceDsp& unit, const VekDeviceDsp& wanted,
                                          const VekDeviceDsp& model);

// The same for settings given as images: the unit's as read, the wanted one
// (a file), both decoded with `model`. Images that cannot be decoded give
// no list here (the write refuses them on its own).
std::vector<std::string> unofferedChangesOf(const ByteImage& unit, const ByteImage& wanted, const VekDeviceDsp& model,
                                            const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans);

}  // namespace vek
