#include "ui/shell/message_page.h"

#include "ui/shell/theme.h"
#include "ui/widgets/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vek::ui {

MessagePage::MessagePage(Words message, const QString& icon, QWidget* parent)
    : Page(parent), message_(std::move(message)), label_(new QLabel(message_ ? message_() : QString(), this))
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

void MessagePage::setTitleWords(Words title)
{
    title_ = std::move(title);
    if (title_)
        setTitle(title_());
}

void MessagePage::retranslate()
{
    if (message_)
        label_->setText(message_());
    if (title_)
        setTitle(title_());
}

}  // namespace vek::ui
