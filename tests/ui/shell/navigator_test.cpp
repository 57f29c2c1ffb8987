// The navigation stack: awaited results, replacement, and the first page
// that never goes away.

#include "ui/shell/navigator.h"
#include "ui_test_support.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace vek::ui {
namespace {

class NamedPage : public Page {
public:
    explicit NamedPage(QString name) { setObjectName(name); }
};

class NavigatorTest : public ::testing::Test {
protected:
    QStackedWidget stack;
    Navigator navigator{&stack, [](const QString& name, const RouteArgs& args) {
                            auto* page = new NamedPage(name);
                            page->setTitle(args.title);
                            return page;
                        }};
};

TEST_F(NavigatorTest, PushedPageHandsItsResultToTheAwaiterWhenPopped)
{
    navigator.pushNamed("home", {});
    auto* editor = new NamedPage("editor");
    std::optional<std::any> received;
    navigator.push(editor).then([&](std::any result) { received = std::move(result); });

    EXPECT_EQ(navigator.current(), editor);
    EXPECT_EQ(stack.currentWidget(), editor);
    EXPECT_FALSE(received.has_value());

    QPointer<Page> gone = editor;
    navigator.pop(std::string("edited copy"));
    ASSERT_TRUE(testing::waitFor([&] { return received.has_value(); }));
    EXPECT_EQ(std::any_cast<std::string>(*received), "edited copy");
    EXPECT_EQ(navigator.current()->objectName(), "home");
    testing::settle();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(NavigatorTest, ReplacedPageCompletesItsAwaiterWithNoResult)
{
    navigator.pushNamed("home", {});
    std::optional<std::any> received;
    navigator.push(new NamedPage("browser")).then([&](std::any result) { received = std::move(result); });

    Page* manager = navigator.replaceNamed("device_manager", RouteArgs{"VX-11 USB"});
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.current(), manager);
    EXPECT_EQ(manager->routeArgs().title, "VX-11 USB");
    ASSERT_TRUE(testing::waitFor([&] { return received.has_value(); }));
    EXPECT_FALSE(received->has_value());
}

TEST(NavigatorLifetime, EveryAwaiterIsToldWhenTheNavigatorGoes)
{
    // A page popped just before the window closes still hands over its
    // result; a page still on the stack closes with none. No awaiting
    // coroutine is left suspended.
    QStackedWidget stack;
    auto navigator =
        std::make_unique<Navigator>(&stack, [](const QString& name, const RouteArgs&) { return new NamedPage(name); });
    navigator->pushNamed("home", {});
    std::optional<std::any> popped;
    std::optional<std::any> open;
    QCoro::Task<> first = navigator->push(new NamedPage("editor")).then([&](std::any r) { popped = std::move(r); });
    navigator->pop(std::string("edited copy"));
    QCoro::Task<> second = navigator->push(new NamedPage("chart")).then([&](std::any r) { open = std::move(r); });

    navigator.reset();

    ASSERT_TRUE(popped.has_value());
    EXPECT_EQ(std::any_cast<std::string>(*popped), "edited copy");
    ASSERT_TRUE(open.has_value());
    EXPECT_FALSE(open->has_value());
    EXPECT_TRUE(first.isReady());
    EXPECT_TRUE(second.isReady());
}

TEST_F(NavigatorTest, FirstPageIsNeverPopped)
{
    Page* home = navigator.pushNamed("home", {});
    navigator.pop();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.current(), home);
}

}  // namespace
}  // namespace vek::ui
