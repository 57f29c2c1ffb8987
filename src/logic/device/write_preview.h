#pragma once
// What a WRITE changes on a device: every setting whose value differs
// between the settings the device holds now and the settings about to be
// written, with both values as the tiles and editors show them (inputs by
// name, filters by number with their channels by name, the output, the
// extras). The same list answers "compare with device" after a READ.
// Passwords, serial number and the other identity fields are never part of
// it: a write keeps the device's own. Each row says which section and which
// setting by kind; the window names them in the installer's language.

#include "core/models/slot_conflicts.h"
#include "logic/models/device_records.h"
#include "logic/settings/slot_tile_summary.h"

#include <memory>
#include <string>
#include <vector>

namespace vek {

enum class PreviewSection { Input, Filter, Output, Extras };

enum class PreviewSetting {
    Dc,             // an input's remote supply
    Attenuation,    // an input's or output's attenuation, by the kind of its control:
    Level,          //   an attenuator, a level control,
    Amplification,  //   any other (a gain, a switch, steps)
    Dab,            // an input's DAB switch
    Threshold,      // an input's or the extras' threshold
    Lte,            // an input's LTE filter, or the device's one in the extras
    Enable,         // a filter in use
    FilterInput,    // the input feeding a filter
    Channels,       // a filter's channels
    Width,          // a filter's width
    FrequencyShift,
    LevelShift,
    Slope,
    VhfAttenuation,
    Plan,
    RemoteSupply,
    FastAgc,
    Monitor,
    FilterShape,
};

// One value as the tiles show it: a switch, a filter's width, a step of a
// three-step attenuation, or a text that is the same in every language
// ("-6dB", "12V", "E08 -> E10", "UHF2", "5G", "--" for a field of a filter
// not in use).
struct PreviewValue {
    enum class Kind { Text, Switch, Width, Step };
    Kind kind = Kind::Text;
    std::string text;  // Text
    bool on = false;   // Switch
    SlotWidth width;   // Width
    int step = 0;      // Step: 0 high, 1 mid, 2 off

    static PreviewValue of(std::string text) { return {Kind::Text, std::move(text), false, {}, 0}; }
    static PreviewValue onOff(bool on) { return {Kind::Switch, {}, on, {}, 0}; }
    static PreviewValue widthOf(SlotWidth width) { return {Kind::Width, {}, false, std::move(width), 0}; }
    static PreviewValue stepOf(int step) { return {Kind::Step, {}, false, {}, step}; }

    bool operator==(const PreviewValue&) const = default;
};

struct SettingChange {
    PreviewSection section = PreviewSection::Extras;
    // Which input or output (its name: "UHF1", "OUT") or filter (its number
    // from 1: "3"); empty for the extras.
    std::string which;
    PreviewSetting setting = PreviewSetting::Dc;
    PreviewValue before;  // what the device holds now
    PreviewValue after;   // what the write stores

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
    // decoded), in plain words for the log; empty when they were. `gap`
    // says it as a kind for the user's words.
    std::string unavailable;
    enum class Gap { None, NoDescription, LengthsDiffer, NoPlans, Unreadable };
    Gap gap = Gap::None;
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
