#include "ui/editors/common/confirm_clear_bar.h"

#include "core/i18n/locale_settings.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vek::ui {

ConfirmClearBar::ConfirmClearBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    confirm_ = new QPushButton(this);
    confirm_->setObjectName(QStringLiteral("primaryButton"));
    clear_ = new QPushButton(this);
    clear_->setObjectName(QStringLiteral("clearButton"));
    clear_->setStyleSheet(QStringLiteral(
        "#clearButton { background: white; color: #424242; border: 1px solid #BDBDBD; border-radius: 10px;"
        " padding: 10px 20px; font-weight: 600; }"
        "#clearButton:hover { background: #F5F5F5; }"
        "#clearButton:focus { border: 2px solid #2196F3; }"));
    for (QPushButton* button : {confirm_, clear_}) {
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        // Enter on a focused button presses that button.
        button->setAutoDefault(true);
        row->addWidget(button, 1);
    }
    connect(confirm_, &QPushButton::clicked, this, &ConfirmClearBar::confirmed);
    connect(clear_, &QPushButton::clicked, this, &ConfirmClearBar::cleared);
    retranslate();
}

void ConfirmClearBar::retranslate()
{
    confirm_->setText(QString::fromStdString(t().confirm()));
    clear_->setText(QString::fromStdString(t().clear()));
}

}  // namespace vek::ui
