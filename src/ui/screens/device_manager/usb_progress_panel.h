#pragma once
// The card the device manager shows while it exchanges data with a device:
// what is being done ("READING DEVICE"), the step of the exchange and, for
// the packet steps, the packet count and a bar.

#include <QFrame>

class QLabel;
class QProgressBar;

namespace vek::ui {

class UsbProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit UsbProgressPanel(QWidget* parent = nullptr);

    void start(const QString& title);
    void report(const QString& step, int packet, int packetCount);
    void finish();

    QString stepText() const;

private:
    QLabel* title_;
    QLabel* step_;
    QProgressBar* bar_;
};

}  // namespace vek::ui
