#pragma once
// A window for the editor tests: a navigation stack with a root page, the
// test amplifier of the logic tests and a settings context whose taps open
// the real input and filter editors.

#include "editors/input/input_detail_screen.h"
#include "editors/slot/slot_detail_screen.h"
#include "logic/settings/editor_test_device.h"
#include "shell/navigator.h"
#include "ui_test_support.h"

#include <QStackedWidget>

#include <memory>

namespace vek::ui::testing {

class EditorHarness {
public:
    EditorHarness() : device(vek::testing::makeDevice())
    {
        stack.resize(1180, 700);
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
        editors->input = &InputDetailScreen::create;
        editors->slot = &SlotDetailScreen::create;
        c.editors = editors;
        return c;
    }

    // Opens an editor the way a tile does, without a tile; `result` receives
    // what it closes with.
    template <typename Screen, typename Record>
    Screen* open(const Record& record)
    {
        auto* screen = static_cast<Screen*>(Screen::create(record, context()));
        pending = navigator->push(screen).then([this](std::any value) {
            closed = true;
            result = std::move(value);
        });
        settle();
        return screen;
    }

    template <typename Screen>
    Screen* current() const
    {
        return qobject_cast<Screen*>(navigator->current());
    }

    QStackedWidget stack;
    std::unique_ptr<Navigator> navigator;
    std::shared_ptr<VekDeviceDsp> device;
    int refreshes = 0;
    QCoro::Task<> pending;
    bool closed = false;
    std::any result;
};

}  // namespace vek::ui::testing
