#pragma once
// What a WRITE changes on a device, in the installer's words: every setting
// whose value differs between the settings the device holds now and the
// settings about to be written, with both values as the tiles and editors
// show them (inputs by name, filters by number with their channels by name,
// the output, the extras). The same list answers "compare with device" after
// a READ. Passwords, serial number and the other identity fields are never
// part of it: a write keeps the device's own.

#include "models/device_records.h"
#include "models/slot_conflicts.h"

#include <memory>
#include <string>
#include <vector>

namespace vek {

struct SettingChange {
    std::string section;  // "Input UHF", "Filter 3", "Output OUT", "Extras"
    std::string setting;  // "ATTEN", "CH", "BW", "PLAN"...
    std::string before;   // what the device holds now
    std::string after;    // what the write stores

    bool operator==(const SettingChange&) const = default;
};

// A filter of the settings about to be written that conflicts, and why.
struct FilterConflicts {
    int number = 0;  // the filter's number (its id + 1)
    std::vector<SlotConflict> reasons;

    bool operator==(const FilterConflicts&) const = default;
};

struct WritePreview {
    // Inputs first, then filters in bank order, outputs, extras.
    std::vector<SettingChange> changes;
    // Bytes of the two images that differ although no setting shows it
    // (values kept for unused filters, internal fields): the list alone
    // would not say that something is stored.
    int otherBytes = 0;
    // Why the changes could not be listed (an image that cannot be
    // decoded); empty when they were.
    std::string unavailable;
    // The filters that conflict in the settings about to be written (the
    // same rules as the red tiles), in bank order, and the inputs' names
    // the reasons may name.
    std::vector<FilterConflicts> conflicts;
    std::vector<std::string> inputNames;

    bool listed() const { return unavailable.empty(); }
    bool nothingChanges() const { return listed() && changes.empty() && otherBytes == 0; }
};

// The settings that differ from `before` (decoded with `planBefore`) to
// `after` (decoded with `planAfter`). Both describe the same model.
std::vector<SettingChange> settingChanges(const VekDeviceDsp& before, const Plan& planBefore, const VekDeviceDsp& after,
                                          const Plan& planAfter);

// The preview of writing `next` over `device`, two images of the model
// `model` describes (its asset description or any description of it: both
// images are decoded into copies of it, each with the channel plan the
// image names). Never throws: an image that cannot be decoded gives a
// preview that says so.
WritePreview previewWrite(const ByteImage& device, const ByteImage& next, const VekDeviceDsp& model,
                          const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans);

}  // namespace vek
