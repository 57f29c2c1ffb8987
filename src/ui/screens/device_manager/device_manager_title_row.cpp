#include "ui/screens/device_manager/device_manager_title_row.h"

#include "core/i18n/locale_settings.h"

#include "ui/settings/tile_icons.h"
#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vek::ui {

namespace {
const QColor kAttached(0x8B, 0xC3, 0x4A);     // light green
const QColor kNotAttached(0xC8, 0x32, 0x00);  // orange-red
constexpr int kMarkSize = 28;
constexpr int kManualSize = 30;
constexpr int kChartSize = 28;
const QString kButtonStyle = QStringLiteral(
    "QToolButton { border: none; background: transparent; }"
    "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 40); border-radius: 6px; }");
}  // namespace

DeviceManagerTitleRow::DeviceManagerTitleRow(const QColor& iconColour, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceManagerTitleRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    mark_ = new QLabel(this);
    mark_->setObjectName(QStringLiteral("presenceMark"));
    mark_->setFixedSize(kMarkSize, kMarkSize);
    mark_->hide();
    row->addWidget(mark_);
    chart_ = new QToolButton(this);
    chart_->setObjectName(QStringLiteral("channelChartButton"));
    chart_->setIcon(icons::icon(QStringLiteral("chart"), iconColour));
    chart_->setIconSize(QSize(kChartSize, kChartSize));
    chart_->setAutoRaise(true);
    chart_->setCursor(Qt::PointingHandCursor);
    chart_->setStyleSheet(kButtonStyle);
    row->addWidget(chart_);
    connect(chart_, &QToolButton::clicked, this, &DeviceManagerTitleRow::chartRequested);
    manual_ = new QToolButton(this);
    manual_->setObjectName(QStringLiteral("manualButton"));
    manual_->setIcon(icons::icon(QStringLiteral("help-circle"), iconColour));
    manual_->setIconSize(QSize(kManualSize, kManualSize));
    manual_->setAutoRaise(true);
    manual_->setCursor(Qt::PointingHandCursor);
    manual_->setFocusPolicy(Qt::TabFocus);
    manual_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 6px; }"
                       "QToolButton:focus { background: rgba(255, 255, 255, 70); border-radius: 6px; }"));
    row->addWidget(manual_);
    connect(manual_, &QToolButton::clicked, this, &DeviceManagerTitleRow::manualRequested);
    retranslate();
}

void DeviceManagerTitleRow::setPresence(std::optional<bool> attached)
{
    presence_ = attached;
    if (!attached) {
        mark_->hide();
        return;
    }
    mark_->setPixmap(*attached ? shippedIcon(QStringLiteral("check-circle"), kMarkSize, kAttached)
                               : shippedIcon(QStringLiteral("cancel-circle"), kMarkSize, kNotAttached));
    mark_->setToolTip(QString::fromStdString(*attached ? t().tip_connected() : t().tip_notconnected()));
    mark_->setAccessibleName(mark_->toolTip());
    mark_->show();
}

void DeviceManagerTitleRow::retranslate()
{
    manual_->setAccessibleName(QString::fromStdString(t().acc_manual()));
    manual_->setToolTip(QString::fromStdString(t().tip_manual()));
    chart_->setAccessibleName(QString::fromStdString(t().channelchart()));
    chart_->setAccessibleDescription(QString::fromStdString(t().channelchart_tip()));
    setPresence(presence_);
}

}  // namespace vek::ui
