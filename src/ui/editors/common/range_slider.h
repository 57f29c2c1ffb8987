#pragma once
// A horizontal slider set up from a SliderRange. With divisions the knob
// snaps to the equal steps between min and max (tick marks drawn); without,
// it moves by whole units. moved() reports the value under the knob after a
// drag, a click or an arrow key; setting it up again (configure) reports
// nothing. An inactive slider is drawn greyed and ignores the user.

#include "logic/settings/slider_range.h"

#include <QColor>
#include <QSlider>

namespace vek::ui {

class RangeSlider : public QSlider {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);

    void configure(const SliderRange& range);
    const SliderRange& range() const { return range_; }
    // The value the knob stands for now.
    double currentValue() const;
    // Draws the filled part of the groove in `colour` (red for a warning).
    void setAccent(const QColor& colour);

signals:
    void moved(double value);

private:
    double valueAt(int position) const;
    int positionOf(double value) const;

    SliderRange range_;
    QColor accent_;
    bool settingUp_ = false;
};

}  // namespace vek::ui
