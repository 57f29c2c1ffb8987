#pragma once
// The detail editors behind the settings tiles, as the tiles reach them.
//
// A tap on a tile asks the matching factory for an editor page, pushes it on
// the navigator and waits for it to be popped. The page pops with the edited
// working copy in the std::any (Input, Slot, Output or ExtrasResult) on
// confirmation, or with nothing when the user leaves it; the tile then
// applies the result with the setup actions of the logic layer. A factory
// that is not set means the tile has no editor: the tap is logged and
// nothing else happens.

#include "core/flavor/custom_defaults.h"
#include "logic/models/device_records.h"

#include <functional>
#include <memory>
#include <vector>

namespace vek::ui {

class Navigator;
class Page;
struct SettingsEditors;

// Records the edits made through the tiles' editors, for undo: a tile takes
// a snapshot of the description before it opens its editor and hands it back
// once the editor has closed and its result is applied (or dropped).
class SettingsEditLog {
public:
    virtual ~SettingsEditLog() = default;
    // The description as it is now, sharing nothing with it.
    virtual std::shared_ptr<const VekDeviceDsp> snapshot() const = 0;
    // The editor named `what` ("Filter 3") closed: one edit when the
    // description now differs from `before`, nothing otherwise.
    virtual void edited(std::shared_ptr<const VekDeviceDsp> before, const std::string& what) = 0;
};

// What the settings list hands to every tile at each build.
struct SettingsContext {
    // The loaded description, edited in place.
    std::shared_ptr<VekDeviceDsp> device;
    // The channel-plan table and, inside it, the plan in use with its channels.
    std::shared_ptr<const Channel_Plans> plans;
    const Plan* plan = nullptr;
    std::vector<LookUpTableElement> table;
    // The flavor (colours).
    const CustomDefaults* flavor = nullptr;
    // Where editors are pushed; null when the list is shown outside a window.
    Navigator* navigator = nullptr;
    // Rebuilds the whole list (the list's refreshSlotsList).
    std::function<void()> refresh;
    // The editors the tiles open; null or empty factories: taps only log.
    std::shared_ptr<const SettingsEditors> editors;
    // Where edits are recorded for undo; null: not recorded.
    std::shared_ptr<SettingsEditLog> editLog;
};

struct SettingsEditors {
    std::function<Page*(const Input& input, const SettingsContext& context)> input;
    std::function<Page*(const Slot& slot, const SettingsContext& context)> slot;
    std::function<Page*(const Output& output, const SettingsContext& context)> output;
    std::function<Page*(const Extras& extras, const SettingsContext& context)> extras;
};

// The editors of this build.
SettingsEditors defaultSettingsEditors();

}  // namespace vek::ui
