#include "shell/message_page.h"

#include "shell/theme.h"
#include "widgets/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vek::ui {

MessagePage::MessagePage(const QString& message, const QString& icon, QWidget* parent)
    : Page(parent), label_(new QLabel(message, this))
{
    label_->setObjectName(QStringLiteral("pageMessage"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: #616161;"));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    if (!icon.isEmpty()) {
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(icons::pixmap(icon, QColor(0xBD, 0xBD, 0xBD), 72, devicePixelRatioF()));
        layout->addWidget(picture);
        layout->addSpacing(12);
    }
    layout->addWidget(label_);
    layout->addStretch(1);
}

QString MessagePage::message() const
{
    return label_->text();
}

}  // namespace vek::ui
