#include "ui/widgets/icons.h"

#include "core/log/debug_console.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace vek::ui::icons {

namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/assets/icons/%1.svg").arg(name);
}

// One renderer per icon name, shared by all icons of that name.
std::shared_ptr<QSvgRenderer> rendererFor(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    std::shared_ptr<QSvgRenderer> renderer;
    if (QFile::exists(resourcePath(name))) {
        renderer = std::make_shared<QSvgRenderer>(resourcePath(name));
        if (!renderer->isValid())
            renderer.reset();
    }
    if (!renderer)
        logWarning("no icon named " + name.toStdString(), "icons");
    cache.insert(name, renderer);
    return renderer;
}

QPixmap render(const std::shared_ptr<QSvgRenderer>& renderer, const QColor& colour, QSize pixelSize)
{
    QPixmap pixmap(pixelSize);
    pixmap.fill(Qt::transparent);
    if (!renderer || pixelSize.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(QPointF(0, 0), pixelSize));
    // Keep the drawing's coverage, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

// Draws the SVG at whatever size the icon is asked for, so icons stay sharp
// on high-density screens. Disabled icons are drawn half transparent.
class TintedSvgEngine : public QIconEngine {
public:
    TintedSvgEngine(std::shared_ptr<QSvgRenderer> renderer, QColor colour)
        : renderer_(std::move(renderer)), colour_(colour)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QColor colour = colour_;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.38);
        QPixmap pm = render(renderer_, colour, size * scale);
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TintedSvgEngine(renderer_, colour_); }
    QString key() const override { return QStringLiteral("vek-tinted-svg"); }
    bool isNull() override { return !renderer_; }

private:
    std::shared_ptr<QSvgRenderer> renderer_;
    QColor colour_;
};

}  // namespace

QIcon icon(const QString& name, const QColor& colour)
{
    auto renderer = rendererFor(name);
    if (!renderer)
        return {};
    return QIcon(new TintedSvgEngine(std::move(renderer), colour));
}

QPixmap pixmap(const QString& name, const QColor& colour, int logicalSize, qreal devicePixelRatio)
{
    const int pixels = qRound(logicalSize * devicePixelRatio);
    QPixmap pm = render(rendererFor(name), colour, QSize(pixels, pixels));
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

bool exists(const QString& name)
{
    return rendererFor(name) != nullptr;
}

}  // namespace vek::ui::icons
