#pragma once
// One row of the extra-values screen: the value's name in a light-blue box,
// its bound, its current value and, for the rows that can be changed, an
// input field with "Send to device"; the temperature row has "Get From
// device" instead. Passwords are shown as "***".

#include "core/factory/factory_frames.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vek::ui {

class SpecialValueRowWidget : public QFrame {
    Q_OBJECT
public:
    explicit SpecialValueRowWidget(const SpecialValueRow& row, QWidget* parent = nullptr);

    const SpecialValueRow& row() const { return row_; }
    long long number() const { return number_; }
    const std::string& text() const { return text_; }
    void setNumber(long long number);
    void setText(const std::string& text);
    // The text shown in place of the input field (non-modifiable rows).
    void setMessage(const QString& message);

    // Takes what was typed in the input field: a number is bounded to
    // 0..max, a text cut to max characters; the field is emptied.
    void submit();
    // Empties the input field.
    void resetField();

    QLabel* valueLabel() const { return value_; }
    QLabel* messageLabel() const { return message_; }
    QLineEdit* input() const { return input_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* readButton() const { return read_; }

signals:
    void submitted(long long number);
    // A button was pressed: send the row's value (or ask for it).
    void actionRequested();

private:
    void showValue();
    bool isPassword() const;

    SpecialValueRow row_;
    long long number_ = 0;
    std::string text_;
    QLabel* value_ = nullptr;
    QLabel* message_ = nullptr;
    QLineEdit* input_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* read_ = nullptr;
};

}  // namespace vek::ui
