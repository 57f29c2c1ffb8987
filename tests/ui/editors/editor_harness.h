#pragma once
// A window for the editor tests: a navigation stack with a root page, a test
// amplifier and a settings context whose taps open the real editors.

#include "logic/settings/editor_test_device.h"
#include "ui/settings/settings_editors.h"
#include "ui/shell/navigator.h"
#include "ui_test_support.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace vek::ui::testing {

class EditorHarness {
public:
    explicit EditorHarness(std::shared_ptr<VekDeviceDsp> amplifier = vek::testing::makeDevice(),
                           QSize size = {1180, 700})
        : device(std::move(amplifier))
    {
        stack.resize(size);
        navigator = std::make_unique<Navigator>(&stack, [](const QString&, const RouteArgs&) { return new Page; });
        navigator->pushNamed(QStringLiteral("root"), {});
        stack.show();
    }
    // The navigator goes first: an editor still open then closes with no
    // result, told to `result` while it is still here.
    ~EditorHarness() { navigator.reset(); }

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
        c.editors = std::make_shared<const SettingsEditors>(defaultSettingsEditors());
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

    // Taps `tile` (its editor opens as on screen), then confirms the editor
    // or leaves it with the back arrow.
    template <typename Screen, typename Tile>
    void tapThenLeave(Tile& tile, bool confirm)
    {
        tile.tap();
        settle();
        auto* editor = current<Screen>();
        ASSERT_NE(editor, nullptr);
        if (confirm)
            editor->buttons()->confirmButton()->click();
        else
            navigator->pop();
        settle();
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
    QCoro::Task<> pending;
    bool closed = false;
    std::any result;
};

}  // namespace vek::ui::testing
