#include "ui/widgets/card_dialog.h"

#include "ui/widgets/dialog_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

CardDialog::CardDialog(QWidget* parent, const QString& windowTitle)
    : QDialog(parent), heading_(new QLabel(this)), content_(new QVBoxLayout), buttons_(new QHBoxLayout)
{
    setWindowTitle(windowTitle);
    setModal(true);
    // A dialog, not a window: a title and a close button, no minimise or
    // maximise (window managers draw those unless told).
    makeDialogWindow(this);
    opener_ = QApplication::focusWidget();
    setObjectName(QStringLiteral("cardDialog"));
    setStyleSheet(
        QStringLiteral("QDialog#cardDialog { background: white; }"
                       "QLabel#dialogHeading { font-size: 15pt; font-weight: 600; color: #212121; }"
                       "QPushButton#filledButton { background: #2196F3; color: white; border: none;"
                       "  border-radius: 10px; padding: 10px 18px; font-weight: 600; min-width: 72px; }"
                       "QPushButton#filledButton:hover { background: #1E88E5; }"
                       "QPushButton#filledButton:pressed { background: #1565C0; }"
                       "QPushButton#filledButton:focus { border: 2px solid #0D47A1; }"));

    heading_->setObjectName(QStringLiteral("dialogHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setWordWrap(true);
    heading_->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 22, 28, 20);
    outer->setSpacing(14);
    outer->addWidget(heading_);
    outer->addLayout(content_);
    buttons_->setSpacing(12);
    outer->addLayout(buttons_);
    setMinimumWidth(360);
}

void CardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The default button is the one highlighted, and the one Enter presses.
    if (!shown_ && default_)
        default_->setFocus(Qt::OtherFocusReason);
    shown_ = true;
}

void CardDialog::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->isAutoRepeat()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CardDialog::done(int result)
{
    QPointer<QWidget> opener = opener_;
    QDialog::done(result);
    if (opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
}

void CardDialog::setHeading(const QString& heading)
{
    heading_->setText(heading);
    heading_->setVisible(!heading.isEmpty());
}

QPushButton* CardDialog::addFilledButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("filledButton"));
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses the button with the focus (autoDefault), else this one.
    button->setAutoDefault(true);
    if (!default_) {
        default_ = button;
        button->setDefault(true);
    }
    buttons_->addWidget(button);
    return button;
}

QPushButton* CardDialog::addTextButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("textButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true);
    buttons_->addWidget(button);
    return button;
}

QLabel* CardDialog::addText(const QString& text, int pointSize)
{
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    content_->addWidget(label);
    return label;
}

QLabel* CardDialog::addIcon(const QIcon& icon, int size)
{
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(icon.pixmap(QSize(size, size), devicePixelRatioF()));
    label->setMinimumHeight(size);
    content_->addWidget(label);
    return label;
}

}  // namespace vek::ui
