#include "ui/widgets/status_toast.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace vek::ui {

namespace {
const char* const kObjectName = "statusToast";
}

StatusToast::StatusToast(QWidget* host, const QString& message, const QColor& colour, const QIcon& icon)
    : QWidget(host), colour_(colour), text_(new QLabel(message, this))
{
    if (StatusToast* previous = current(host)) {
        previous->setObjectName(QString());
        previous->deleteLater();
    }
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(message);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(QSize(30, 30), devicePixelRatioF()));
    QFont font = text_->font();
    font.setPointSize(20);
    font.setWeight(QFont::DemiBold);
    text_->setFont(font);
    text_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // One line when it fits; long messages wrap within a readable width.
    constexpr int kMaxTextWidth = 560;
    const int natural = QFontMetrics(font).horizontalAdvance(message) + 4;
    text_->setWordWrap(natural > kMaxTextWidth);
    text_->setFixedWidth(std::min(natural, kMaxTextWidth));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 16, 28, 16);
    layout->setSpacing(14);
    layout->addWidget(iconLabel, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 1, Qt::AlignVCenter);

    host->installEventFilter(this);
    place();
    show();
    raise();
    QTimer::singleShot(kShowMs, this, &StatusToast::fadeOut);
}

QString StatusToast::message() const
{
    return text_->text();
}

StatusToast* StatusToast::current(QWidget* host)
{
    return host ? host->findChild<StatusToast*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}

bool StatusToast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void StatusToast::place()
{
    auto* host = parentWidget();
    adjustSize();
    QRect area = host->rect();
    move(area.center() - rect().center());
}

void StatusToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow under the panel.
    for (int i = 4; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10 * (5 - i)));
        painter.drawRoundedRect(rect().adjusted(4 - i, 6 - i, i - 4, i - 2), 14, 14);
    }
    painter.setBrush(colour_);
    painter.drawRoundedRect(rect().adjusted(2, 2, -2, -4), 12, 12);
}

void StatusToast::fadeOut()
{
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace vek::ui
