#pragma once
// A message with an icon, a button that closes it and one that copies the
// message (to hand it to support, or keep it for later).

#include "ui/widgets/card_dialog.h"

namespace vek::ui {

class AlertDialog : public CardDialog {
    Q_OBJECT
public:
    AlertDialog(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon);
    QPushButton* button() const { return button_; }
    QPushButton* copyButton() const { return copy_; }

private:
    QPushButton* button_;
    QPushButton* copy_;
};

}  // namespace vek::ui
