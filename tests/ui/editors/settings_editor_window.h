#pragma once
// The editor window of the output and extras editor tests: the extras test
// amplifier, whose tiles open the real output and extras editors.

#include "editor_harness.h"
#include "logic/settings/extras_test_device.h"

namespace vek::ui::testing {

class SettingsEditorWindow : public EditorHarness {
public:
    explicit SettingsEditorWindow(QSize size = {1180, 700}) : EditorHarness(vek::testing::extras_device::make(), size)
    {
    }
};

}  // namespace vek::ui::testing
