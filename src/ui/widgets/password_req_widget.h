#pragma once
// The PIN entry: a message and one box per digit. Each box takes one digit
// and shows a mask in its place; the focus moves on by itself, Backspace goes
// back, and pasting fills the boxes from the clipboard's digits. When the last
// box is filled the code is submitted as a decimal number ("007" gives 7) and
// the dialog is accepted. Leaving the dialog (Escape, close) submits nothing.
// Characters other than digits are never taken.

#include "ui/widgets/card_dialog.h"

#include <optional>
#include <vector>

class QLineEdit;

namespace vek::ui {

class PasswordReqWidget : public CardDialog {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "password_req_widget";

    PasswordReqWidget(QWidget* parent, const QString& message, int digits = 3);

    // The code once submitted; nothing before and when the dialog was left.
    std::optional<int> code() const { return code_; }
    int digitCount() const { return static_cast<int>(boxes_.size()); }
    QLineEdit* box(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
    // The digits typed so far (never shown: the boxes are masked).
    QString enteredDigits() const;

signals:
    void codeSubmitted(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int indexOf(QObject* box) const;
    int firstEmptyBox() const;
    void onBoxEdited(int index);
    void pasteDigits(int fromIndex, const QString& text);
    void focusBox(int index);
    void updateFrames();
    void submit();

    std::vector<QLineEdit*> boxes_;
    std::optional<int> code_;
    bool submitting_ = false;
};

}  // namespace vek::ui
