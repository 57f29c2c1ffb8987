// Keyboard use of the device page and a settings editor: pressing Tab from
// the first control reaches every control the user can see and operate.

#include "core/i18n/locale_settings.h"
#include "screens/device_manager/device_manager_test_support.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/screens/device_manager/device_manager_bottom_bar.h"
#include "ui/settings/device_dsp_manager.h"
#include "ui/settings/tappable_card.h"
#include "ui/shell/navigator.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

// What a user operates: buttons, sliders, fields, switches and the tiles.
// Scroll bars are not Tab stops anywhere: the keys of the focused control
// scroll its area (a tile taking the focus is scrolled into view).
bool isControl(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const TappableCard*>(widget) ||
           qobject_cast<const RangeSlider*>(widget) || qobject_cast<const ToggleSwitch*>(widget) ||
           qobject_cast<const ChannelChartWidget*>(widget);
}

// Controls of `root` shown on screen and enabled. A control inside a spin
// box or combo box (its own line edit) is reached through its owner.
std::vector<QWidget*> operableControls(QWidget* root)
{
    std::vector<QWidget*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !isControl(widget))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        found.push_back(widget);
    }
    return found;
}

// Every widget that takes the focus while Tab is pressed around the window
// once, starting from `first`.
std::set<QWidget*> tabRound(QWidget* first)
{
    std::set<QWidget*> reached;
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int presses = 0; presses < 400; ++presses) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        if (!reached.insert(focused).second && presses > 0)
            break;  // round the window once
        QTest::keyClick(focused, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return reached;
}

std::string describe(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
    return std::string(widget->metaObject()->className()) + " '" + name.toStdString() + "'";
}

class DeviceManagerKeyboardTest : public ::testing::Test {
protected:
    // Once the operation `button` started is over, the focus is on it again.
    void expectFocusBackOn(QToolButton* button)
    {
        ASSERT_TRUE(waitFor([&] { return !rig.screen->busy() && button->isEnabled(); }));
        rig.waitForMachine();
        settle();
        EXPECT_EQ(QApplication::focusWidget(), button)
            << describe(button)
            << (QApplication::focusWidget() ? " lost the focus to " + describe(QApplication::focusWidget())
                                            : std::string(" lost the focus"));
    }

    QStackedWidget stack;
    Navigator navigator{&stack, [](const QString&, const RouteArgs&) { return new Page; }};
    DeviceManagerRig rig;
    LogCapture quiet;

    void SetUp() override
    {
        LocaleSettings::setLocale(AppLocale::en);
        rig.navigator = &navigator;
        rig.plug();
        rig.open();
        rig.prompts->passwords = {123};
        rig.run(&DeviceManagerScreen::read);
        ASSERT_TRUE(rig.screen->settingsList());
    }

    void expectAllReachable(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const std::vector<QWidget*> controls = operableControls(window);
        ASSERT_FALSE(controls.empty());
        const std::set<QWidget*> reached = tabRound(controls.front());
        for (QWidget* control : controls)
            EXPECT_TRUE(reached.count(control)) << describe(control) << " is never reached with Tab";
    }
};

TEST_F(DeviceManagerKeyboardTest, TabReachesEveryControlOfTheDevicePage)
{
    expectAllReachable(rig.screen.get());
}

TEST_F(DeviceManagerKeyboardTest, TabReachesEveryControlOfAFilterEditor)
{
    stack.resize(1024, 600);
    stack.show();
    ASSERT_TRUE(rig.screen->settingsList()->openSlotEditor(3));
    settle();
    QWidget* editor = stack.currentWidget();
    ASSERT_NE(editor, nullptr);
    expectAllReachable(&stack);
}

// READ and WRITE started from the keyboard leave the focus on their button,
// not wherever it fell while the buttons were off.
TEST_F(DeviceManagerKeyboardTest, TheFocusStaysOnTheButtonThatStartedAnOperation)
{
    rig.screen->activateWindow();
    QApplication::setActiveWindow(rig.screen.get());
    for (const auto action : {DeviceManagerBottomBar::Action::Read, DeviceManagerBottomBar::Action::Write}) {
        QToolButton* button = rig.screen->bottomBar()->button(action);
        ASSERT_TRUE(button);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        expectFocusBackOn(button);
    }
}

// The same for a click: the clicked button keeps the focus through the
// operation and its PIN question, instead of it falling on the next control.
TEST_F(DeviceManagerKeyboardTest, TheFocusStaysOnTheButtonThatWasClicked)
{
    rig.screen->activateWindow();
    QApplication::setActiveWindow(rig.screen.get());
    rig.screen->show();
    for (const auto action : {DeviceManagerBottomBar::Action::Read, DeviceManagerBottomBar::Action::Write}) {
        QToolButton* button = rig.screen->bottomBar()->button(action);
        ASSERT_TRUE(button);
        rig.prompts->passwords = {123};
        QTest::mouseClick(button, Qt::LeftButton);
        expectFocusBackOn(button);
    }
}

}  // namespace
}  // namespace vek::ui
