#pragma once
// The two buttons under an editor: CONFIRM (closes it with the edited copy)
// and CLEAR (undoes the edits, the editor stays open).

#include <QPushButton>
#include <QWidget>

namespace vek::ui {

class ConfirmClearBar : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmClearBar(QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* clearButton() const { return clear_; }
    // Shows the button texts in the language in force.
    void retranslate();

signals:
    void confirmed();
    void cleared();

private:
    QPushButton* confirm_;
    QPushButton* clear_;
};

}  // namespace vek::ui
