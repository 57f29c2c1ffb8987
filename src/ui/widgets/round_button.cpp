#include "ui/widgets/round_button.h"

#include <QPainter>

namespace vek::ui {

namespace {
constexpr int kShadow = 6;  // room around the circle for its shadow
}

RoundButton::RoundButton(const QIcon& icon, int iconSize, const QColor& background, int diameter, QWidget* parent)
    : QAbstractButton(parent), iconSize_(iconSize), background_(background), diameter_(diameter)
{
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

QSize RoundButton::sizeHint() const
{
    return {diameter_ + 2 * kShadow, diameter_ + 2 * kShadow};
}

void RoundButton::setScale(qreal scale)
{
    scale_ = scale;
    update();
}

void RoundButton::setOpacity(qreal opacity)
{
    opacity_ = opacity;
    update();
}

void RoundButton::setRotation(qreal degrees)
{
    rotation_ = degrees;
    update();
}

bool RoundButton::hitButton(const QPoint& pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    const qreal r = diameter_ * scale_ / 2.0;
    return opacity_ > 0.05 && d.x() * d.x() + d.y() * d.y() <= r * r;
}

void RoundButton::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(scale_, scale_);
    const qreal r = diameter_ / 2.0;

    // Elevation: soft rings under the circle, a little lower than it.
    p.setPen(Qt::NoPen);
    for (int i = kShadow; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 9));
        p.drawEllipse(QPointF(0, 2.0), r + i * 0.7, r + i * 0.7);
    }
    QColor fill = background_;
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse() || hasFocus())
        fill = fill.lighter(108);
    p.setBrush(fill);
    p.drawEllipse(QPointF(0, 0), r, r);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        p.drawEllipse(QPointF(0, 0), r - 3, r - 3);
    }

    p.rotate(rotation_);
    const QRect iconRect(-iconSize_ / 2, -iconSize_ / 2, iconSize_, iconSize_);
    icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace vek::ui
