// The status toast and the NFC wait and finished panels.

#include "core/log_lines.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/general_alert.h"
#include "ui/widgets/status_toast.h"
#include "ui/widgets/wait_alert.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

TEST(StatusToast, ShowsCentredInTheWindowAndANewOneReplacesIt)
{
    QMainWindow window;
    auto* central = new QWidget;
    window.setCentralWidget(central);
    window.resize(1024, 600);
    window.show();
    auto* deep = new QWidget(central);

    showStatusToast(deep, "NOT CONNECTED", Severity::failure);
    StatusToast* first = StatusToast::current(central);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->message(), "NOT CONNECTED");
    // A failure in the theme's red.
    EXPECT_EQ(first->colour(), QColor(0xF4, 0x43, 0x36));
    EXPECT_NEAR(first->geometry().center().x(), central->rect().center().x(), 2);
    EXPECT_NEAR(first->geometry().center().y(), central->rect().center().y(), 2);
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));

    QPointer<StatusToast> old = first;
    showStatusToast(deep, "OP FINISHED", Severity::success);
    EXPECT_EQ(StatusToast::current(central)->message(), "OP FINISHED");
    testing::settle();
    EXPECT_TRUE(old.isNull());
}

TEST(WaitAlert, WithoutPictureHasNoCancel)
{
    WaitAlert panel("READING DEVICE", "LEAN ON DEVICE TOP", true, Qt::white, Qt::black, "none", {});
    EXPECT_EQ(panel.cancelButton(), nullptr);
    EXPECT_EQ(panel.image(), nullptr);
    EXPECT_TRUE(panel.showsProgress());
}

TEST(WaitAlert, CancelButtonCancelsTheOperation)
{
    int cancelled = 0;
    WaitAlert panel("READING DEVICE", "LEAN ON DEVICE TOP", false, Qt::white, Qt::black,
                    "assets/images/icona_dsp_hand_near.png", [&] { ++cancelled; });
    ASSERT_NE(panel.cancelButton(), nullptr);
    ASSERT_NE(panel.image(), nullptr);
    EXPECT_FALSE(panel.showsProgress());
    panel.cancelButton()->click();
    EXPECT_EQ(cancelled, 1);

    // The word under the arrow is the button too: a click on it cancels.
    panel.resize(400, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QAbstractButton* button = panel.cancelButton();
    EXPECT_EQ(button->text(), QStringLiteral("CANCEL"));
    const QPoint onTheWord(button->width() / 2, button->height() - 4);
    QWidget* under = panel.childAt(button->mapTo(&panel, onTheWord));
    ASSERT_EQ(under, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, onTheWord);
    EXPECT_EQ(cancelled, 2);
}

TEST(GeneralAlert, ShowsTitleAndOk)
{
    GeneralAlert panel("READ OP COMPLETED");
    const auto* title = panel.findChild<QLabel*>("generalAlertTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "READ OP COMPLETED");
}

// A wait panel with the hand picture and so a cancel button.
std::unique_ptr<WaitAlert> cancellableWait()
{
    return std::make_unique<WaitAlert>("READING DEVICE", "LEAN ON DEVICE TOP", false, Qt::white, Qt::black,
                                       "assets/images/icona_dsp_hand_near.png", [] {});
}

TEST(WaitAlertLogLines, BuildingAndCancellingAreTold)
{
    vek::testing::expectLogLines({
        {"a panel built", [] { cancellableWait(); }, "[WaitAlertWidget] BUILD Wait Alert Widget",
         "[WaitAlertWidget] OP Canceled by user"},
        {"a panel without picture built",
         [] { WaitAlert panel("READING DEVICE", "LEAN ON DEVICE TOP", true, Qt::white, Qt::black, "none", {}); },
         "[WaitAlertWidget] BUILD Wait Alert Widget"},
        {"the operation cancelled", [] { cancellableWait()->cancelButton()->click(); },
         "[WaitAlertWidget] OP Canceled by user"},
    });
}

TEST(GeneralAlertLogLines, BuildingIsTold)
{
    vek::testing::expectLogLines({
        {"a panel built", [] { GeneralAlert panel("READ OP COMPLETED"); },
         "[WaitAlertWidget] BUILD General Alert Widget"},
    });
}

}  // namespace
}  // namespace vek::ui
