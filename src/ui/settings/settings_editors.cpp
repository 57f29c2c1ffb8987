#include "ui/settings/settings_editors.h"

#include "ui/editors/extras/extras_detail_screen.h"
#include "ui/editors/input/input_detail_screen.h"
#include "ui/editors/output/output_detail_screen.h"
#include "ui/editors/slot/slot_detail_screen.h"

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
