#include "widgets/alert_dialog.h"

#include "widgets/window_flavor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

AlertDialog::AlertDialog(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon)
    : CardDialog(parent, windowAppTitle(parent))
{
    setObjectName(QStringLiteral("cardDialog"));
    addText(content, 13)->setObjectName(QStringLiteral("alertContent"));
    contentLayout()->addSpacing(20);
    if (!icon.isNull())
        addIcon(icon, 48);
    buttonRow()->addStretch(1);
    button_ = addFilledButton(buttonText);
    button_->setDefault(true);
    buttonRow()->addStretch(1);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vek::ui
