#include "ui/widgets/alert_dialog.h"

#include "core/i18n/strings.h"
#include "ui/widgets/window_flavor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

AlertDialog::AlertDialog(QWidget* parent, const QString& content, const QString& buttonText, const QIcon& icon)
    : CardDialog(parent, windowAppTitle(parent))
{
    setObjectName(QStringLiteral("cardDialog"));
    QLabel* text = addText(content, 13);
    text->setObjectName(QStringLiteral("alertContent"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentLayout()->addSpacing(20);
    if (!icon.isNull())
        addIcon(icon, 48);
    buttonRow()->addStretch(1);
    copy_ = addTextButton(QString::fromStdString(t().copy_text()));
    copy_->setObjectName(QStringLiteral("alertCopy"));
    copy_->setAutoDefault(false);
    button_ = addFilledButton(buttonText);
    button_->setDefault(true);
    buttonRow()->addStretch(1);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy_, &QPushButton::clicked, this, [content] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(content);
    });
}

}  // namespace vek::ui
