// The shared questions: what each way of leaving them answers.

#include "ui/widgets/dialogs.h"
#include "core/flavor/custom_defaults.h"
#include "logic/device/write_preview.h"
#include "ui/screens/device_manager/write_preview_dialog.h"
#include "ui/widgets/alert_dialog.h"
#include "ui/widgets/options_dialog.h"
#include "ui/widgets/window_flavor.h"
#include "ui/widgets/yes_no_dialog.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace vek::ui {
namespace {

template <typename Dialog>
Dialog* openDialog(QWidget& parent)
{
    Dialog* dialog = nullptr;
    testing::waitFor([&] {
        const auto found = parent.findChildren<Dialog*>();
        for (Dialog* d : found)
            if (d->isVisible())
                dialog = d;
        return dialog != nullptr;
    });
    return dialog;
}

TEST(YesNoAlert, AnswersByButtonAndFalseWhenLeft)
{
    struct Case {
        const char* name;
        std::function<void(YesNoDialog*)> leave;
        bool answer;
    };
    const Case cases[] = {
        {"yes", [](YesNoDialog* d) { d->yesButton()->click(); }, true},
        {"no", [](YesNoDialog* d) { d->noButton()->click(); }, false},
        {"escape", [](YesNoDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        // Enter presses the highlighted button: YES, the filled one, at first.
        {"enter", [](YesNoDialog* d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, true},
        {"tab then enter",
         [](YesNoDialog* d) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), d->noButton());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         false},
        {"closed", [](YesNoDialog* d) { d->close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        std::optional<bool> answered;
        showYesNoAlert(&parent, "Reset Graphics", "Are you sure?", "YES", "NO", {}).then([&](bool yes) {
            answered = yes;
        });
        YesNoDialog* dialog = openDialog<YesNoDialog>(parent);
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The default is the button that looks it, and it has the focus.
        EXPECT_TRUE(dialog->yesButton()->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), dialog->yesButton());
        // NO on the left of YES.
        EXPECT_LT(dialog->noButton()->x(), dialog->yesButton()->x());
        c.leave(dialog);
        ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.answer);
    }
}

// A question whose YES is a risk has NO as its default: filled, with the
// focus, and what Enter answers.
TEST(YesNoAlert, ARiskyQuestionDefaultsToNo)
{
    QWidget parent;
    std::optional<bool> answered;
    showYesNoAlert(&parent, "Backup not kept", "Write anyway?", "YES", "NO", {}, YesNoDefault::no).then([&](bool yes) {
        answered = yes;
    });
    YesNoDialog* dialog = openDialog<YesNoDialog>(parent);
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_TRUE(dialog->noButton()->isDefault());
    EXPECT_FALSE(dialog->yesButton()->isDefault());
    EXPECT_EQ(dialog->noButton()->objectName(), QStringLiteral("filledButton"));
    EXPECT_LT(dialog->noButton()->x(), dialog->yesButton()->x());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
}

// A held Enter, as from the key that answered the dialog before, answers
// nothing; once the dialog is done the focus is where it was.
TEST(YesNoAlert, AHeldEnterPressesNothingAndTheFocusComesBack)
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* opener = new QPushButton(QStringLiteral("WRITE"), &parent);
    layout->addWidget(opener);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    opener->setFocus();
    std::optional<bool> answered;
    showYesNoAlert(&parent, "Write", "Are you sure?", "YES", "NO", {}).then([&](bool yes) { answered = yes; });
    YesNoDialog* dialog = openDialog<YesNoDialog>(parent);
    ASSERT_NE(dialog, nullptr);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(dialog, &held);
    testing::settle();
    EXPECT_FALSE(answered.has_value());
    dialog->noButton()->click();
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
    QApplication::setActiveWindow(&parent);
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

// The write preview: WRITE is the default; Tab goes through the table of
// changes and on to the buttons, and comes back round.
TEST(WritePreviewDialog, EnterWritesAndTabLeavesTheTable)
{
    WritePreview preview;
    for (int i = 0; i < 3; ++i)
        preview.changes.push_back(SettingChange{PreviewSection::Filter, std::to_string(i + 1), PreviewSetting::Channels,
                                                PreviewValue::of("E21"), PreviewValue::of("E22")});
    QWidget parent;
    WritePreviewDialog dialog(&parent, preview, WritePreviewDialog::Purpose::ConfirmWrite);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.writeButton());
    std::set<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.count(dialog.table()));
    EXPECT_TRUE(reached.count(dialog.closeButton()));
    EXPECT_TRUE(reached.count(dialog.writeButton()));
    // Enter in the table presses the default: WRITE.
    dialog.table()->setFocus();
    QTest::keyClick(dialog.table(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(WritePreviewDialog, SaysWhichFiltersWouldConflict)
{
    WritePreview preview;
    preview.changes.push_back(SettingChange{PreviewSection::Filter, "2", PreviewSetting::Channels,
                                            PreviewValue::of("E21 -> E21"), PreviewValue::of("E21 -> E22")});
    preview.conflicts.push_back(FilterConflicts{2, {SlotConflict{SlotConflictKind::SameOutputChannel, {4}, -1}}});
    preview.conflicts.push_back(FilterConflicts{5, {SlotConflict{SlotConflictKind::SameOutputChannel, {1}, -1}}});
    QWidget parent;
    WritePreviewDialog dialog(&parent, preview, WritePreviewDialog::Purpose::ConfirmWrite);
    EXPECT_EQ(dialog.conflictLines(),
              (QStringList{QStringLiteral("Filter 2: Sends on the same channel as filter #5"),
                           QStringLiteral("Filter 5: Sends on the same channel as filter #2")}));
    WritePreview clean;
    clean.changes = preview.changes;
    EXPECT_TRUE(
        WritePreviewDialog(&parent, clean, WritePreviewDialog::Purpose::ConfirmWrite).conflictLines().isEmpty());
}

TEST(AlertWithOptions, GoToIsTrueCloseIsFalseLeavingIsNothing)
{
    struct Case {
        const char* name;
        std::function<void(OptionsDialog*)> leave;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"goTo", [](OptionsDialog* d) { d->goToButton()->click(); }, true},
        {"close", [](OptionsDialog* d) { d->closeButton()->click(); }, false},
        {"escape", [](OptionsDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        std::optional<std::optional<bool>> answered;
        showAlertWithOptions(&parent, "VX-11 USB", "VX-40 (or similar)", {}).then([&](std::optional<bool> choice) {
            answered = choice;
        });
        OptionsDialog* dialog = openDialog<OptionsDialog>(parent);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->goToButton()->text(), "Go to  VX-40 (or similar)");
        const auto* message = dialog->findChild<QLabel*>("optionsMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), "Requested Device: \nVX-11 USB\n\nConnected Device: \nVX-40 (or similar)");
        c.leave(dialog);
        ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.answer);
    }
}

TEST(Alert, ReturnsAtOnceAndClosesWithItsButton)
{
    QWidget parent;
    showAlert(&parent, "ERROR - Device Manager: Unknown!", "OK", {});
    AlertDialog* dialog = openDialog<AlertDialog>(parent);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    QPointer<AlertDialog> alive = dialog;
    dialog->button()->click();
    ASSERT_TRUE(testing::waitFor([&] { return alive.isNull(); }));
}

TEST(Alert, CopiesItsMessageAndStaysOpenUntilClosed)
{
    QWidget parent;
    const QString message = QStringLiteral("WRITE not confirmed\nthe device did not acknowledge the image");
    showAlert(&parent, message, "CLOSE", {});
    AlertDialog* dialog = openDialog<AlertDialog>(parent);
    ASSERT_NE(dialog, nullptr);
    QGuiApplication::clipboard()->clear();
    dialog->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
    EXPECT_TRUE(dialog->isVisible()) << "copying does not close the message";
    // Enter still closes it: the default is the filled button, not COPY.
    EXPECT_TRUE(dialog->button()->isDefault());
    EXPECT_FALSE(dialog->copyButton()->isDefault());
    QPointer<AlertDialog> alive = dialog;
    dialog->button()->click();
    ASSERT_TRUE(testing::waitFor([&] { return alive.isNull(); }));
}

TEST(Alert, TakesTheTitleAndKindOfTheFlavorItsWindowWasBuiltFor)
{
    for (const CustomDefaults* flavor : {&VekUsbDefaults(), &DummyDefaults()}) {
        SCOPED_TRACE(flavor->appFlavor);
        QWidget window;
        markWindowFlavor(&window, *flavor);
        auto* page = new QWidget(&window);
        showAlert(page, "ERROR - Device Manager: Unknown!", "OK", {});
        AlertDialog* dialog = openDialog<AlertDialog>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), flavor->appTitle);
        // A widget of the dialog finds the flavor through the window below.
        EXPECT_EQ(windowIsUsbFlavor(dialog->button()), flavor == &VekUsbDefaults());
        dialog->button()->click();
    }
    QWidget unmarked;
    EXPECT_TRUE(windowAppTitle(&unmarked).isEmpty());
    EXPECT_FALSE(windowIsUsbFlavor(&unmarked));
}

}  // namespace
}  // namespace vek::ui
