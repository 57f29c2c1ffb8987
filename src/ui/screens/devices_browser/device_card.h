#pragma once
// One model of the catalogue as a card: an icon for its type, its name and,
// for USB-programmed models, a mark telling whether it is on the bus.
// Clicking the card, or Enter/Space while it has the focus, opens the model.

#include "core/models/vek_device.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <memory>

namespace vek::ui {

class DeviceCard : public QWidget {
    Q_OBJECT
public:
    enum class Mark { None, Attached, Detached };

    DeviceCard(std::shared_ptr<VekDevice> device, bool attached, const QColor& background, QWidget* parent = nullptr);

    const std::shared_ptr<VekDevice>& device() const { return device_; }
    Mark mark() const { return mark_; }
    // The icon name for a model type ("meter", "usb", "device").
    static QString iconNameFor(VekDeviceType type);

    QSize sizeHint() const override;

signals:
    void activated(const std::shared_ptr<vek::VekDevice>& device);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::shared_ptr<VekDevice> device_;
    Mark mark_;
    QColor background_;
    QIcon leading_;
    QIcon trailing_;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace vek::ui
