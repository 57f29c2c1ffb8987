#pragma once
// The limits a description must keep before it may become a configuration
// image: the model's own ranges for every value the image carries, the size
// of every image field, and the shape of the model (its inputs, outputs,
// filters and image layout).
//
// The limits always come from the model's own description (its asset), never
// from the description being checked: a description read from a file or
// typed by hand could carry any range along with its values.

#include "core/layouts/cfg_versions.h"

#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Plan;

// The values a description's limits keep.
enum class LimitField {
    hardwareRelease,
    firmwareRelease,
    serialNumber,
    userPassword,
    globalPassword,
    lteFilter,
    threshold,
    attenuation,
    slope,
    vhfAttenuation,
    channelPlan,
    filterShape,
    tuningMode,
    remoteDcSupply,
    filterInput,  // the input a filter belongs to
    inputChannel,
    outputChannel,
    width,
    bandwidthShift,
    frequencyShift,
    levelShift,
    barcodeLength,
    barcodeCharacter,
};

// Whose value it is: the device's own, or one input's, output's or filter's.
enum class LimitGroup { device, input, output, filter };

// The English name of a field ("VHF attenuation"), as `field` below uses it.
const char* englishName(LimitField field);

// A value outside its range.
struct LimitViolation {
    std::string field;  // "input 0 VHF/UHF: attenuation"
    long long value = 0;
    long long min = 0;
    long long max = 0;
    // The same field taken apart, for a message in another language.
    LimitField what = LimitField::hardwareRelease;
    LimitGroup group = LimitGroup::device;
    std::size_t index = 0;  // the input, output or filter; a barcode character's position from 1
    std::string groupName;  // the input's or output's name ("VHF/UHF"); may be empty

    // "input 0 VHF/UHF: attenuation 276 (allowed 0..20)"
    std::string text() const;
};

// Every value of `device` that its image carries and that lies outside the
// limits of `model` (the same model's own description). `plan` is the channel
// plan the filters' channels are counted in; `planCount` the number of
// channel plans the device can select. Barcode problems (too long, a
// character no image byte can hold) are reported with value 0.
std::vector<LimitViolation> limitViolations(const VekDeviceDsp& device, const VekDeviceDsp& model,
                                            const cfg_version& layout, const Plan& plan, std::size_t planCount);

// Brings every value that limitViolations reports into its range (the nearest
// limit; a channel plan outside the table becomes the first plan, the one
// such a number stands for everywhere) and returns what was changed, with the
// values as they were. A barcode is never changed: it is the unit's identity.
std::vector<LimitViolation> clampToLimits(VekDeviceDsp& device, const VekDeviceDsp& model, const cfg_version& layout,
                                          const Plan& plan, std::size_t planCount);

// What keeps `candidate` from being a description of `model`: another model
// id or image layout, inputs, outputs or filters missing, added or out of
// order, another set of filter widths or frequency offset. Empty when the
// shapes agree.
std::vector<std::string> shapeProblems(const VekDeviceDsp& candidate, const VekDeviceDsp& model);

// One text listing every problem, one per line, for an error message.
std::string listProblems(const std::vector<std::string>& problems);
std::string listProblems(const std::vector<LimitViolation>& violations);

}  // namespace vek
