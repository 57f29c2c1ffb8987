#include "ui/widgets/wait_alert.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/widgets/icons.h"

#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vek::ui {

namespace {

// A ring that turns while the operation runs (60 × 60, stroke 8).
class ProgressRing : public QWidget {
public:
    ProgressRing(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setFixedSize(60, 60);
        auto* spin = new QVariantAnimation(this);
        spin->setStartValue(0);
        spin->setEndValue(360);
        spin->setDuration(1100);
        spin->setLoopCount(-1);
        connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            angle_ = v.toInt();
            update();
        });
        spin->start();
        setAccessibleName(QString::fromStdString(t().acc_in_progress()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor track = colour_;
        track.setAlphaF(0.2);
        const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(QPen(track, 8));
        p.drawEllipse(ring);
        p.setPen(QPen(colour_, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, -angle_ * 16, 100 * 16);
    }

private:
    QColor colour_;
    int angle_ = 0;
};

QLabel* textLabel(const QString& text, int pointSize, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

}  // namespace

WaitAlert::WaitAlert(const QString& title, const QString& message, bool showProgress, const QColor& background,
                     const QColor& textColour, const QString& imageAsset, std::function<void()> onCancel,
                     QWidget* parent)
    : QFrame(parent)
{
    logInfo("BUILD Wait Alert Widget", kLogTag);
    setObjectName(QStringLiteral("waitAlert"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#waitAlert { background: %1; border-radius: 20px; }").arg(background.name()));
    setMinimumWidth(320);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(0);
    auto* heading = textLabel(title, 18, textColour, this);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addSpacing(16);
    layout->addWidget(textLabel(message, 11, textColour, this));
    layout->addSpacing(20);
    if (showProgress) {
        progress_ = new ProgressRing(textColour, this);
        layout->addWidget(progress_, 0, Qt::AlignHCenter);
    } else {
        layout->addSpacing(5);
    }

    if (imageAsset != QLatin1String("none")) {
        layout->addSpacing(30);
        image_ = new QLabel(this);
        image_->setAlignment(Qt::AlignCenter);
        image_->setStyleSheet(QStringLiteral("background: transparent;"));
        const QString path = QStringLiteral(":/") + imageAsset;
        if (imageAsset.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            auto* movie = new QMovie(path, QByteArray(), image_);
            movie->setScaledSize(QSize(160, 160));
            image_->setMovie(movie);
            movie->start();
        } else {
            image_->setPixmap(QPixmap(path).scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        layout->addWidget(image_);
        layout->addSpacing(5);

        // The arrow and its word are one button: a click on either cancels.
        auto* cancel = new QToolButton(this);
        cancel->setObjectName(QStringLiteral("waitCancel"));
        cancel->setIcon(icons::icon("back", textColour));
        cancel->setIconSize(QSize(40, 40));
        cancel->setText(QString::fromStdString(t().comeback()));
        cancel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QFont cancelFont = cancel->font();
        cancelFont.setPointSize(13);
        cancel->setFont(cancelFont);
        cancel->setStyleSheet(
            QStringLiteral("QToolButton#waitCancel { color: %1; background: transparent; border: none; }")
                .arg(textColour.name(QColor::HexArgb)));
        cancel->setAutoRaise(true);
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setAccessibleName(QString::fromStdString(t().comeback()));
        cancel_ = cancel;
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QToolButton::clicked, this, [this, onCancel = std::move(onCancel)]() {
            logError("OP Canceled by user", kLogTag);
            emit canceled();
            if (onCancel)
                onCancel();
        });
    }
}

}  // namespace vek::ui
