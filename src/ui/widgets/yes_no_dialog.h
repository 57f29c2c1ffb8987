#pragma once
// A question answered YES (accepted) or NO (rejected). NO sits on the left,
// YES on the right; Escape and closing the window answer NO. The default
// answer (filled, with the focus, what Enter gives) is YES, or NO for a
// question whose YES is a risk (writing without a backup, leaving an
// exchange).

#include "ui/widgets/card_dialog.h"

namespace vek::ui {

enum class YesNoDefault { yes, no };

class YesNoDialog : public CardDialog {
    Q_OBJECT
public:
    YesNoDialog(QWidget* parent, const QString& title, const QString& question, const QString& yesText,
                const QString& noText, const QIcon& icon, YesNoDefault answer = YesNoDefault::yes);
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

private:
    QPushButton* yes_;
    QPushButton* no_;
};

}  // namespace vek::ui
