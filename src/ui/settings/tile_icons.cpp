#include "ui/settings/tile_icons.h"

#include "ui/widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vek::ui {

namespace {

qreal pixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

QPixmap shippedIcon(const QString& name, int size, const QColor& colour)
{
    return icons::pixmap(name, colour, size, pixelRatio());
}

QPixmap togglePixmap(bool on, int height)
{
    const qreal ratio = pixelRatio();
    const int width = height * 2;
    QPixmap pixmap(QSize(width, height) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor track = on ? QColor(0xA5, 0xD6, 0xA7) : QColor(0xE0, 0xE0, 0xE0);
    const QColor knob = on ? tile_colour::kTick : QColor(0x75, 0x75, 0x75);
    const qreal trackHeight = height * 0.6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(2, (height - trackHeight) / 2, width - 4, trackHeight), trackHeight / 2,
                            trackHeight / 2);
    painter.setBrush(knob);
    const qreal d = height - 2;
    painter.drawEllipse(QRectF(on ? width - d - 1 : 1, 1, d, d));
    return pixmap;
}

}  // namespace vek::ui
