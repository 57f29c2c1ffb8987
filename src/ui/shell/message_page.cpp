#include "shell/message_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vek::ui {

MessagePage::MessagePage(const QString& message, QWidget* parent) : Page(parent), label_(new QLabel(message, this))
{
    label_->setObjectName(QStringLiteral("pageMessage"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_, 1);
}

QString MessagePage::message() const
{
    return label_->text();
}

}  // namespace vek::ui
