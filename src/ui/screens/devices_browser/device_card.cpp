#include "ui/screens/devices_browser/device_card.h"

#include "core/i18n/locale_settings.h"
#include "ui/shell/theme.h"
#include "ui/widgets/icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vek::ui {

namespace {
constexpr int kMargin = 4;  // room for the card's shadow
constexpr int kRadius = 6;
}  // namespace

QString DeviceCard::iconNameFor(VekDeviceType type)
{
    switch (type) {
        case VekDeviceType::DSPKOVR:
            return QStringLiteral("meter");
        case VekDeviceType::DSPUSB:
            return QStringLiteral("usb");
        default:
            return QStringLiteral("device");
    }
}

DeviceCard::DeviceCard(std::shared_ptr<VekDevice> device, bool attached, const QColor& background, QWidget* parent)
    : QWidget(parent),
      device_(std::move(device)),
      mark_(device_->type != VekDeviceType::DSPUSB ? Mark::None
            : attached                             ? Mark::Attached
                                                   : Mark::Detached),
      background_(background),
      leading_(icons::icon(iconNameFor(device_->type), QColor(0, 0, 0, 138)))
{
    setObjectName(QStringLiteral("deviceCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString name = QString::fromStdString(device_->name);
    QString state;
    if (mark_ == Mark::Attached) {
        trailing_ = icons::icon("check-circle", colours::attached);
        state = QString::fromStdString(t().tip_connected());
    } else if (mark_ == Mark::Detached) {
        trailing_ = icons::icon("cancel-circle", colours::detached);
        state = QString::fromStdString(t().tip_notconnected());
    }
    setAccessibleName(state.isEmpty() ? name : name + QStringLiteral(", ") + state);
    const QString opens = QString::fromStdString(t().tip_opendevice());
    setToolTip(state.isEmpty() ? opens : opens + QStringLiteral("\n") + state);
}

QSize DeviceCard::sizeHint() const
{
    return {420, 68 + 2 * kMargin};
}

void DeviceCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin - 1, -kMargin, -kMargin - 1);

    // Raised surface: a few soft layers below the card.
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 14 + 6 * (3 - i)));
        p.drawRoundedRect(card.adjusted(-i * 0.5, i * 0.3, i * 0.5, i * 0.9), kRadius + i, kRadius + i);
    }
    // The light grey tint over the card's colour.
    QColor surface = background_;
    surface = QColor::fromRgbF(surface.redF() * 0.985, surface.greenF() * 0.985, surface.blueF() * 0.99);
    p.setBrush(surface);
    p.drawRoundedRect(card, kRadius, kRadius);
    if (pressed_ || hovered_ || hasFocus()) {
        p.setBrush(QColor(0, 0, 0, pressed_ ? 26 : 12));
        p.drawRoundedRect(card, kRadius, kRadius);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius, kRadius);
    }

    const int iconSize = 28;
    const QRect leading(int(card.left()) + 20, int(card.center().y()) - iconSize / 2, iconSize, iconSize);
    leading_.paint(&p, leading);

    int right = int(card.right()) - 20;
    if (mark_ != Mark::None) {
        const int markSize = 30;
        const QRect trailing(right - markSize, int(card.center().y()) - markSize / 2, markSize, markSize);
        trailing_.paint(&p, trailing);
        right = trailing.left() - 12;
    }

    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(colours::textDark);
    const QRect text(leading.right() + 24, int(card.top()), right - leading.right() - 24, int(card.height()));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(QString::fromStdString(device_->name), Qt::ElideRight, text.width()));
}

void DeviceCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void DeviceCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated(device_);
}

void DeviceCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated(device_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DeviceCard::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void DeviceCard::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

}  // namespace vek::ui
