#include "ui/editors/common/range_slider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace vek::ui {

RangeSlider::RangeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(32);
    setAccent(QColor(0x21, 0x96, 0xF3));
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!settingUp_)
            emit moved(valueAt(position));
    });
}

void RangeSlider::setAccent(const QColor& colour)
{
    if (colour == accent_)
        return;
    accent_ = colour;
    setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal:enabled { background: %1; border-radius: 3px; }"
                                 "QSlider::groove:horizontal { height: 6px; background: #DADCE0; border-radius: 3px; }"
                                 "QSlider::handle:horizontal { background: %1; width: 18px; margin: -7px 0;"
                                 " border-radius: 9px; }"
                                 "QSlider::handle:horizontal:focus { border: 3px solid rgba(33,150,243,0.35); }"
                                 "QSlider::handle:horizontal:disabled { background: #BDBDBD; }"
                                 "QSlider::sub-page:horizontal:disabled { background: #E0E0E0; }")
                      .arg(colour.name()));
}

void RangeSlider::configure(const SliderRange& range)
{
    range_ = range;
    settingUp_ = true;
    const QSignalBlocker blocker(this);
    if (range_.divisions > 0) {
        setRange(0, range_.divisions);
        setTickPosition(range_.divisions <= 60 ? QSlider::TicksBelow : QSlider::NoTicks);
        setTickInterval(1);
    } else {
        // Continuous: whole units between min and max (every reader
        // truncates the value anyway).
        setRange(static_cast<int>(std::ceil(range_.min)), static_cast<int>(std::floor(range_.max)));
        setTickPosition(QSlider::NoTicks);
    }
    setSingleStep(1);
    setPageStep(range_.divisions > 0 ? std::max(1, range_.divisions / 10)
                                     : std::max(1, maximum() - minimum()) / 10 + 1);
    setValue(positionOf(range_.value));
    setEnabled(range_.active);
    settingUp_ = false;
}

double RangeSlider::currentValue() const
{
    return valueAt(value());
}

double RangeSlider::valueAt(int position) const
{
    if (range_.divisions <= 0)
        return position;
    if (position >= range_.divisions)
        return range_.max;  // exactly max, whatever the rounding of the steps
    return range_.min + position * (range_.max - range_.min) / range_.divisions;
}

int RangeSlider::positionOf(double value) const
{
    if (range_.divisions <= 0)
        return static_cast<int>(std::lround(value));
    const double span = range_.max - range_.min;
    if (span <= 0)
        return 0;
    return static_cast<int>(std::lround((value - range_.min) / span * range_.divisions));
}

}  // namespace vek::ui
