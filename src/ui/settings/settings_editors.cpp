#include "settings/settings_editors.h"

#include "editors/extras/extras_detail_screen.h"
#include "editors/input/input_detail_screen.h"
#include "editors/output/output_detail_screen.h"
#include "editors/slot/slot_detail_screen.h"

namespace vek::ui {

SettingsEditors defaultSettingsEditors()
{
    SettingsEditors editors;
    editors.input = &InputDetailScreen::create;
    editors.slot = &SlotDetailScreen::create;
    editors.output = &OutputDetailScreen::create;
    editors.extras = &ExtrasDetailScreen::create;
    return editors;
}

}  // namespace vek::ui
