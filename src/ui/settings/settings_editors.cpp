#include "settings/settings_editors.h"

namespace vek::ui {

SettingsEditors defaultSettingsEditors()
{
    // The detail editors are not part of this build yet: taps on the tiles
    // are logged only.
    return {};
}

}  // namespace vek::ui
