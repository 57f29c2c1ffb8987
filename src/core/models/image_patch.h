#pragma once
// A WRITE as a patch of the unit's own image.
//
// A unit's image holds more than the codec owns: bytes the layout names only
// to carry them (pre-attenuator, PWM and measurement offsets, the bank
// cross-reference), the sat block, unused bytes, the channel bytes of a
// disabled filter, values the decoder reads and the encoder rebuilds. So
// the image sent to a unit is the unit's own image, just read, with only the
// bytes that the wanted settings move replaced: the settings as decoded from
// the unit and the wanted settings are both encoded, and the unit's image
// takes the bytes where the two encodings differ. With no edit nothing
// differs, and the unit keeps every byte it has.
//
// The unit's identity (the start and end markers, model and layout bytes,
// hardware and firmware releases, serial number, barcode and both
// passwords) is never taken from the wanted settings.

#include "core/layouts/cfg_versions.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Channel_Plans;

// Settings that cannot be turned into a patch: the unit's own image or the
// wanted settings cannot be encoded. The message is meant for the user.
class ImagePatchError : public std::runtime_error {
public:
    explicit ImagePatchError(const std::string& what) : std::runtime_error(what) {}
};

struct ImagePatch {
    ByteImage image;                   // the unit's image with the changed bytes
    std::vector<std::size_t> changed;  // the positions whose byte changed, ascending
};

// The image to write to a unit of `model` that holds `unit` (its image as
// just read) so that it takes the settings `wanted` (a description of the
// same model: the settings shown, or decoded from a file). Both are decoded
// and encoded with `plans` attached, as a READ shows them (the DAB
// remapping of the new library needs them).
ImagePatch patchUnitImage(const ByteImage& unit, const VekDeviceDsp& wanted, const VekDeviceDsp& model,
                          const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans);

// The same for settings given as an image of the model (an image encoded
// from the settings shown, a configuration file): it is decoded with `model`
// first.
ImagePatch patchUnitImageWith(const ByteImage& unit, const ByteImage& wanted, const VekDeviceDsp& model,
                              const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans);

// The positions of a unit's identity in `layout` (inside the image only),
// ascending.
std::vector<std::size_t> identityPositions(const cfg_version& layout);

}  // namespace vek
