// The PIN entry: what the installer types or pastes and what comes back.

#include "ui/widgets/password_req_widget.h"
#include "ui/widgets/dialogs.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

struct TypingCase {
    const char* name;
    const char* keys;  // typed in order; '<' is Backspace, '^' pastes `clipboard`
    const char* clipboard;
    std::optional<int> code;  // submitted code, nothing when the entry is still open
};

class PasswordEntryTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(PasswordEntryTyping, SubmitsTheDigitsAsANumber)
{
    const TypingCase& c = GetParam();
    QWidget parent;
    PasswordReqWidget entry(&parent, "Insert password");
    entry.open();
    ASSERT_TRUE(testing::waitFor([&] { return entry.box(0)->hasFocus(); }));

    for (const char* k = c.keys; *k; ++k) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (*k == '<') {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (*k == '^') {
            QApplication::clipboard()->setText(c.clipboard);
            QTest::keySequence(target, QKeySequence::Paste);
        } else {
            QTest::keyClick(target, *k);
        }
    }
    EXPECT_EQ(entry.code(), c.code);
    EXPECT_EQ(entry.result(), c.code ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(entry.isVisible(), !c.code.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordEntryTyping,
    ::testing::Values(TypingCase{"plain", "123", "", 123}, TypingCase{"leadingZeros", "007", "", 7},
                      TypingCase{"allZeros", "000", "", 0}, TypingCase{"lettersIgnored", "a1-b2 c3", "", 123},
                      TypingCase{"twoDigitsStayOpen", "12", "", std::nullopt},
                      TypingCase{"backspaceCorrects", "19<<234", "", 234},
                      TypingCase{"backspaceFromEmptyBox", "4<5<<67 8", "", 678},
                      TypingCase{"pasteFillsAll", "^", "0 4-2", 42}, TypingCase{"pasteAfterTyping", "9^", "x87", 987},
                      TypingCase{"pasteWithoutDigits", "^", "abc", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordEntry, BoxesAreMaskedAndFocusedOnOpen)
{
    QWidget parent;
    PasswordReqWidget entry(&parent, "Insert new password");
    ASSERT_EQ(entry.digitCount(), 3);
    entry.open();
    ASSERT_TRUE(testing::waitFor([&] { return entry.box(0)->hasFocus(); }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entry.box(i)->echoMode(), QLineEdit::Password);
    QTest::keyClick(entry.box(0), '5');
    EXPECT_TRUE(entry.box(1)->hasFocus());
    EXPECT_EQ(entry.enteredDigits(), "5");
}

TEST(PasswordEntry, AskPasswordGivesTheCodeOrNothing)
{
    QWidget parent;
    std::optional<std::optional<int>> answered;
    askPassword(&parent, "Insert password").then([&](std::optional<int> code) { answered = code; });
    auto* entry = parent.findChild<PasswordReqWidget*>();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(testing::waitFor([&] { return entry->box(0)->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QTest::keyClicks(QApplication::focusWidget(), "4");
    QTest::keyClicks(QApplication::focusWidget(), "2");
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, std::optional<int>(42));

    answered.reset();
    testing::settle();
    askPassword(&parent, "Insert password").then([&](std::optional<int> code) { answered = code; });
    entry = parent.findChild<PasswordReqWidget*>();
    ASSERT_TRUE(testing::waitFor([&] { return entry && entry->box(0)->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), '1');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, std::nullopt);
}

TEST(PasswordEntry, ClosingTheWindowUnderTheEntryAnswersNothing)
{
    auto* parent = new QWidget;
    std::optional<std::optional<int>> answered;
    askPassword(parent, "Insert password").then([&](std::optional<int> code) { answered = code; });
    delete parent;
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, std::nullopt);
}

}  // namespace
}  // namespace vek::ui
