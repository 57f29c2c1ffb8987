#include "ui/widgets/yes_no_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

YesNoDialog::YesNoDialog(QWidget* parent, const QString& title, const QString& question, const QString& yesText,
                         const QString& noText, const QIcon& icon, YesNoDefault answer)
    : CardDialog(parent, title)
{
    setHeading(title);
    addText(question, 12)->setObjectName(QStringLiteral("question"));
    contentLayout()->addSpacing(10);
    if (!icon.isNull())
        addIcon(icon, 40);
    const bool noFirst = answer == YesNoDefault::no;
    no_ = noFirst ? addFilledButton(noText) : addTextButton(noText);
    buttonRow()->addStretch(1);
    yes_ = noFirst ? addTextButton(yesText) : addFilledButton(yesText);
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace vek::ui
