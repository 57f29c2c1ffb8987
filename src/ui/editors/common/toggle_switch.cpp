#include "ui/editors/common/toggle_switch.h"

#include <QPainter>

namespace vek::ui {

namespace {
constexpr int kWidth = 52;
constexpr int kHeight = 30;
const QColor kOnTrack{0xA5, 0xD6, 0xA7};
const QColor kOnKnob{0x4C, 0xAF, 0x50};
const QColor kOffTrack{0xDA, 0xDC, 0xE0};
const QColor kOffKnob{0xFA, 0xFA, 0xFA};
const QColor kFocus{0x21, 0x96, 0xF3};
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const
{
    return {kWidth, kHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    if (!isEnabled())
        p.setOpacity(0.45);

    const QRectF track(4, 7, kWidth - 8, kHeight - 14);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kOnTrack : kOffTrack);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const qreal d = kHeight - 6;
    const QRectF knob(on ? kWidth - d - 3 : 3, 3, d, d);
    if (hasFocus() || underMouse()) {
        p.setBrush(QColor(on ? kOnKnob : kFocus).lighter(hasFocus() ? 100 : 130));
        p.setOpacity(p.opacity() * 0.25);
        p.drawEllipse(knob.adjusted(-3, -3, 3, 3));
        p.setOpacity(isEnabled() ? 1.0 : 0.45);
    }
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(on ? kOnKnob : kOffKnob);
    p.drawEllipse(knob);
}

}  // namespace vek::ui
