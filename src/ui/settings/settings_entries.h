#pragma once
// The content of the settings list of a loaded description: which records
// are shown, in which order, under which group header, and which filters
// stay out of view because the device keeps them for DAB.

#include "logic/models/device_records.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vek::ui {

struct SettingsEntry {
    // The group header text, already translated.
    std::string group;
    // The record, inside the description (edited in place by the tiles).
    std::variant<Info*, Input*, Output*, Extras*, Slot*> item;
    // The slot's id, for filters only.
    std::optional<int> id;
};

// Info, then the supported inputs, the outputs, the extras and every filter
// of the bank (enabled or not), in that order. Recomputes the filters'
// conflict flags first so that their tiles show fresh ones.
std::vector<SettingsEntry> getSettings(VekDeviceDsp& device);

// {"group": "Info", "item": the record}, as the list shows it.
SettingsEntry toMap(Info& info);
SettingsEntry toMap(Extras& extras);

// A filter is kept out of view when the device manages DAB through the new
// library, lists the slot among its DAB slots, and the slot is enabled on the
// current plan's DAB channel (input and output). Logs the decision.
bool isSlotHidden(const VekDeviceDsp& device, const Slot& slot, const Plan* currentPlan);

}  // namespace vek::ui
