#pragma once
// A message with an icon and one button that closes it.

#include "widgets/card_dialog.h"

namespace vek::ui {

class AlertDialog : public CardDialog {
    Q_OBJECT
public:
    AlertDialog(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_;
};

}  // namespace vek::ui
