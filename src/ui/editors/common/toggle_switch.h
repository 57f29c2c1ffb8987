#pragma once
// An on/off switch: a rounded track with a knob, green when on. Checkable;
// Space toggles it when it has the keyboard focus; toggled(bool) reports
// every change made by the user or by setChecked.

#include <QAbstractButton>

namespace vek::ui {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vek::ui
