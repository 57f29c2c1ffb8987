#pragma once
// A window for the output and extras editor tests: a navigation stack with a
// root page, the extras test amplifier and a settings context whose tiles
// open the real output and extras editors.

#include "editors/extras/extras_detail_screen.h"
#include "editors/output/output_detail_screen.h"
#include "logic/settings/extras_test_device.h"
#include "shell/navigator.h"
#include "ui_test_support.h"

#include <QStackedWidget>

#include <memory>

namespace vek::ui::testing {

class SettingsEditorWindow {
public:
    explicit SettingsEditorWindow(QSize size = {1180, 700}) : device(vek::testing::extras_device::make())
    {
        stack.resize(size);
        navigator = std::make_unique<Navigator>(&stack, [](const QString&, const RouteArgs&) { return new Page; });
        navigator->pushNamed(QStringLiteral("root"), {});
        stack.show();
    }

    SettingsContext context()
    {
        SettingsContext c;
        c.device = device;
        c.plans = device->channelPlans;
        c.plan = device->currentPlan();
        c.table = c.plan->buildLookUpTable();
        c.flavor = &VekUsbDefaults();
        c.navigator = navigator.get();
        c.refresh = [this] { ++refreshes; };
        auto editors = std::make_shared<SettingsEditors>();
        editors->output = &OutputDetailScreen::create;
        editors->extras = &ExtrasDetailScreen::create;
        c.editors = editors;
        return c;
    }

    template <typename Screen>
    Screen* current() const
    {
        return qobject_cast<Screen*>(navigator->current());
    }

    // The title bar's back arrow (and Escape): leaves the page with no result.
    void back()
    {
        navigator->pop();
        settle();
    }

    QStackedWidget stack;
    std::unique_ptr<Navigator> navigator;
    std::shared_ptr<VekDeviceDsp> device;
    int refreshes = 0;
};

}  // namespace vek::ui::testing
