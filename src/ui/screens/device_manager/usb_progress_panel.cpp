#include "ui/screens/device_manager/usb_progress_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vek::ui {

UsbProgressPanel::UsbProgressPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("usbProgressPanel"));
    setStyleSheet(
        QStringLiteral("#usbProgressPanel { background: white; border: 1px solid #CFD8DC;"
                       " border-radius: 12px; }"
                       "QLabel { background: transparent; }"
                       "QProgressBar { border: none; background: #E3F2FD; border-radius: 3px; }"
                       "QProgressBar::chunk { background: #2196F3; border-radius: 3px; }"));
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    title_ = new QLabel(this);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    step_ = new QLabel(this);
    step_->setObjectName(QStringLiteral("usbProgressStep"));
    step_->setAlignment(Qt::AlignCenter);
    step_->setStyleSheet(QStringLiteral("color: #555555;"));
    column->addWidget(step_);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    hide();
}

void UsbProgressPanel::start(const QString& title)
{
    title_->setText(title);
    step_->setText(QString());
    bar_->setRange(0, 0);  // busy until the first packet
    adjustSize();
    show();
    raise();
}

void UsbProgressPanel::report(const QString& step, int packet, int packetCount)
{
    if (packet >= 0 && packetCount > 0) {
        step_->setText(QStringLiteral("%1 %2/%3").arg(step).arg(packet + 1).arg(packetCount));
        bar_->setRange(0, packetCount);
        bar_->setValue(packet + 1);
    } else {
        step_->setText(step);
    }
}

void UsbProgressPanel::finish()
{
    hide();
}

QString UsbProgressPanel::stepText() const
{
    return step_->text();
}

}  // namespace vek::ui
