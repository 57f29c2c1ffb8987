#include "ui/settings/tappable_card.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace vek::ui {

TappableCard::TappableCard(QWidget* parent) : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TappableCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QFrame::mousePressEvent(event);
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit tapped();
}

namespace {

void letClicksThrough(QObject* object)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

void TappableCard::childEvent(QChildEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
        letClicksThrough(event->child());
    QFrame::childEvent(event);
}

void TappableCard::showEvent(QShowEvent* event)
{
    // Labels inside the card's own containers too.
    for (QLabel* label : findChildren<QLabel*>())
        letClicksThrough(label);
    QFrame::showEvent(event);
}

void TappableCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace vek::ui
