#pragma once
// The right side of the device manager's app bar: the USB presence mark of
// a USB-programmed model (a check in a circle when it is on the bus, a
// cross in a circle when not), the button that opens the channel chart and
// the button that opens the model's manual.

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace vek::ui {

class DeviceManagerTitleRow : public QWidget {
    Q_OBJECT
public:
    explicit DeviceManagerTitleRow(const QColor& iconColour, QWidget* parent = nullptr);

    // true: on the bus; false: not; nothing: no mark (not a USB model).
    // The tooltips again, in the language now in force.
    void retranslate();
    void setPresence(std::optional<bool> attached);
    std::optional<bool> presence() const { return presence_; }
    QToolButton* manualButton() const { return manual_; }
    QToolButton* chartButton() const { return chart_; }

signals:
    void manualRequested();
    void chartRequested();

private:
    QLabel* mark_;
    QToolButton* chart_;
    QToolButton* manual_;
    std::optional<bool> presence_;
};

}  // namespace vek::ui
