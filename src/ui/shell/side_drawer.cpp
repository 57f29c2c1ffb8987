#include "ui/shell/side_drawer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace vek::ui {

SideDrawer::SideDrawer(QWidget* host)
    : QWidget(host), panel_(new QWidget(this)), slide_(new QPropertyAnimation(this, "progress", this))
{
    setObjectName(QStringLiteral("sideDrawer"));
    panel_->setObjectName(QStringLiteral("drawerPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("QWidget#drawerPanel { background: white; }"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QPropertyAnimation::finished, this, [this]() {
        if (!open_) {
            hide();
            emit closed();
        }
    });
    host->installEventFilter(this);
    hide();
}

void SideDrawer::open(QWidget* content)
{
    if (content_ && content_ != content)
        content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(panel_);
        panel_->layout()->addWidget(content_);
        content_->show();
    }
    open_ = true;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    slide_->stop();
    slide_->setStartValue(progress_);
    slide_->setEndValue(1.0);
    slide_->start();
    setFocus(Qt::PopupFocusReason);
    if (content_)
        content_->setFocus(Qt::PopupFocusReason);
}

void SideDrawer::close()
{
    if (!open_)
        return;
    open_ = false;
    slide_->stop();
    slide_->setStartValue(progress_);
    slide_->setEndValue(0.0);
    slide_->start();
}

void SideDrawer::setProgress(qreal progress)
{
    progress_ = progress;
    layoutPanel();
    update();
}

void SideDrawer::layoutPanel()
{
    const int width = std::min(kPanelWidth, std::max(200, this->width() - 56));
    const int x = qRound((progress_ - 1.0) * width);
    panel_->setGeometry(x, 0, width, height());
}

bool SideDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void SideDrawer::mousePressEvent(QMouseEvent* event)
{
    if (!panel_->geometry().contains(event->position().toPoint()))
        close();
}

void SideDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(110 * progress_)));
    // The panel's shadow on the dimmed page.
    const QRect panel = panel_->geometry();
    for (int i = 0; i < 8; ++i)
        painter.fillRect(QRect(panel.right() + 1 + i, 0, 1, height()),
                         QColor(0, 0, 0, qRound((40 - 5 * i) * progress_)));
}

}  // namespace vek::ui
