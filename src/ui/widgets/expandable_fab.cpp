#include "ui/widgets/expandable_fab.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/shell/theme.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/icons.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegion>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace vek::ui {

QPointF ExpandableFab::actionOffset(int index, int count, qreal distance, qreal progress)
{
    const qreal degrees = count > 1 ? index * 90.0 / (count - 1) : 0.0;
    const qreal radians = degrees * std::numbers::pi / 180.0;
    const qreal length = progress * distance;
    return {length * std::cos(radians), length * std::sin(radians)};
}

ExpandableFab::ExpandableFab(std::vector<ActionButton*> actions, qreal distance, const CustomDefaults& flavor,
                             QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      distance_(distance),
      closeButton_(
          new RoundButton(icons::icon("close", toQColor(flavor.colorPrimary)), 35, Qt::white, kCloseDiameter, this)),
      openButton_(
          new RoundButton(icons::icon("nfc", Qt::white), 60, toQColor(flavor.colorAccent), kOpenDiameter, this)),
      expand_(new QVariantAnimation(this)),
      openButtonAnimation_(new QParallelAnimationGroup(this))
{
    logInfo("FAB BUILD", kLogTag);
    setObjectName(QStringLiteral("expandableFab"));
    closeButton_->setObjectName(QStringLiteral("fabClose"));
    openButton_->setObjectName(QStringLiteral("fabOpen"));
    retranslate();
    for (ActionButton* action : actions_) {
        action->setParent(this);
        action->show();
    }
    // Stacking order, bottom to top: close button, entries, open button.
    closeButton_->lower();
    openButton_->raise();

    expand_->setDuration(kAnimationMs);
    expand_->setStartValue(0.0);
    expand_->setEndValue(1.0);
    connect(expand_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toReal()); });

    // The open button shrinks to 0.7 over the first half of the time and
    // fades from a quarter of the time onwards.
    auto* scale = new QPropertyAnimation(openButton_, "scale");
    scale->setDuration(kAnimationMs / 2);
    auto* fade = new QSequentialAnimationGroup;
    fade->addPause(kAnimationMs / 4);
    auto* opacity = new QPropertyAnimation(openButton_, "opacity");
    opacity->setDuration(kAnimationMs - kAnimationMs / 4);
    fade->addAnimation(opacity);
    openButtonAnimation_->addAnimation(scale);
    openButtonAnimation_->addAnimation(fade);

    connect(openButton_, &QAbstractButton::clicked, this, &ExpandableFab::toggle);
    connect(closeButton_, &QAbstractButton::clicked, this, &ExpandableFab::toggle);

    const int extent = kInset + static_cast<int>(distance_) + ActionButton::kDiameter + 24;
    setFixedSize(std::max(extent, kOpenDiameter + 2 * kInset), std::max(extent, kOpenDiameter + 2 * kInset));
    parent->installEventFilter(this);
    anchor();
    setProgress(0.0);
}

void ExpandableFab::retranslate()
{
    closeButton_->setAccessibleName(QString::fromStdString(t().acc_fab_close()));
    openButton_->setAccessibleName(QString::fromStdString(t().acc_fab_open()));
}

void ExpandableFab::toggle()
{
    setOpen(!open_);
}

void ExpandableFab::setOpen(bool open, bool animated)
{
    open_ = open;
    logInfo("FAB BUILD", kLogTag);
    openButton_->setEnabled(!open_);
    openButton_->setAttribute(Qt::WA_TransparentForMouseEvents, open_);
    expand_->stop();
    openButtonAnimation_->stop();
    auto* scale = static_cast<QPropertyAnimation*>(openButtonAnimation_->animationAt(0));
    auto* fade = static_cast<QSequentialAnimationGroup*>(openButtonAnimation_->animationAt(1));
    auto* opacity = static_cast<QPropertyAnimation*>(fade->animationAt(1));
    scale->setStartValue(openButton_->scale());
    scale->setEndValue(open_ ? 0.7 : 1.0);
    opacity->setStartValue(openButton_->opacity());
    opacity->setEndValue(open_ ? 0.0 : 1.0);
    if (!animated) {
        openButton_->setScale(open_ ? 0.7 : 1.0);
        openButton_->setOpacity(open_ ? 0.0 : 1.0);
        setProgress(open_ ? 1.0 : 0.0);
        return;
    }
    // Opening: fast out, slow in; closing: ease out (quadratic), played backwards.
    expand_->setEasingCurve(open_ ? QEasingCurve::InOutCubic : QEasingCurve::InQuad);
    expand_->setDirection(open_ ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    expand_->start();
    openButtonAnimation_->start();
    if (open_ && !actions_.empty())
        actions_.front()->setFocus();
    else if (!open_)
        openButton_->setFocus();
}

void ExpandableFab::setProgress(qreal progress)
{
    progress_ = progress;
    const int count = static_cast<int>(actions_.size());
    for (int i = 0; i < count; ++i) {
        ActionButton* action = actions_[static_cast<std::size_t>(i)];
        action->setOpacity(progress);
        action->setRotation((1.0 - progress) * 90.0);
        action->setEnabled(progress > 0.0);
        action->setVisible(progress > 0.0);
    }
    layoutButtons();
}

void ExpandableFab::layoutButtons()
{
    const QRect area = rect().adjusted(0, 0, -kInset, -kInset);
    // Both main buttons sit in the corner, their centres on the same point.
    const QPoint corner = area.bottomRight() + QPoint(1, 1);
    const QPoint centre = corner - QPoint(kOpenDiameter / 2, kOpenDiameter / 2);
    const int openMargin = (openButton_->width() - kOpenDiameter) / 2;
    openButton_->move(corner - QPoint(openButton_->width() - openMargin, openButton_->height() - openMargin));
    closeButton_->move(centre - QPoint(closeButton_->width() / 2, closeButton_->height() / 2));

    QRegion clickable = QRegion(closeButton_->geometry(), QRegion::Ellipse);
    if (!open_)
        clickable += QRegion(openButton_->geometry(), QRegion::Ellipse);
    const int count = static_cast<int>(actions_.size());
    for (int i = 0; i < count; ++i) {
        ActionButton* action = actions_[static_cast<std::size_t>(i)];
        const QPointF offset = actionOffset(i, count, distance_, progress_);
        // The button's circle (not its shadow margin) is what is placed.
        const int margin = (action->width() - action->diameter()) / 2;
        const int right = corner.x() - 4 - qRound(offset.x()) + margin;
        const int bottom = corner.y() - 4 - qRound(offset.y()) + margin;
        action->move(right - action->width(), bottom - action->height());
        if (action->isVisible())
            clickable += QRegion(action->geometry(), QRegion::Ellipse);
    }
    setMask(clickable);
}

void ExpandableFab::anchor()
{
    if (QWidget* host = parentWidget())
        move(host->width() - width(), host->height() - height());
    raise();
}

bool ExpandableFab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        anchor();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vek::ui
