#pragma once
// "Requested Device: / Connected Device:" with a button that goes to the
// connected model (accepted) and one that closes (rejected with a choice).
// Closing the window or Escape leaves without a choice.

#include "ui/widgets/card_dialog.h"

#include <optional>

namespace vek::ui {

class OptionsDialog : public CardDialog {
    Q_OBJECT
public:
    OptionsDialog(QWidget* parent, const QString& requestedModel, const QString& connectedModel, const QIcon& icon);

    // true: go to the connected model; false: CLOSE; nothing: left otherwise.
    std::optional<bool> choice() const { return choice_; }
    QPushButton* goToButton() const { return goTo_; }
    QPushButton* closeButton() const { return close_; }

private:
    std::optional<bool> choice_;
    QPushButton* goTo_;
    QPushButton* close_;
};

}  // namespace vek::ui
