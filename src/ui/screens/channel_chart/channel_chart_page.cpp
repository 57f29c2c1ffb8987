#include "ui/screens/channel_chart/channel_chart_page.h"

#include "core/i18n/strings.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "ui/chart/channel_chart_texts.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/settings/plan_words.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

constexpr const char* kTag = "channel_chart";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

ChannelChartPage::ChannelChartPage(std::shared_ptr<const VekDeviceDsp> device,
                                   std::shared_ptr<const Channel_Plans> plans, QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("channelChartPage"));
    setHasDrawer(false);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    plan_ = new QLabel(this);
    plan_->setObjectName(QStringLiteral("chartPlan"));
    QFont bold = plan_->font();
    bold.setBold(true);
    plan_->setFont(bold);
    column->addWidget(plan_);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("chartHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    chart_ = new ChannelChartWidget(this);
    column->addWidget(chart_, 1);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("chartDetails"));
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(details_);

    connect(chart_, &ChannelChartWidget::filterActivated, this, [this](int slotId) {
        logInfo("filter " + std::to_string(slotId) + " chosen on the channel chart", kTag);
        emit filterEditRequested(slotId);
    });
    connect(chart_, &ChannelChartWidget::currentFilterChanged, this,
            [this](std::optional<int> slotId) { showDetails(slotId); });
    setFocusProxy(chart_);

    setDescription(std::move(device), std::move(plans));
    retranslate();
}

void ChannelChartPage::setDescription(std::shared_ptr<const VekDeviceDsp> device,
                                      std::shared_ptr<const Channel_Plans> plans)
{
    device_ = std::move(device);
    plans_ = std::move(plans);
    refresh();
}

void ChannelChartPage::refresh()
{
    ChannelChart chart;
    if (device_ && plans_ && !plans_->plans.empty())
        chart = buildChannelChart(*device_, plans_->getPlan(device_->extras.plans.value));
    chart_->setChart(std::move(chart));
    plan_->setText(planText());
    reserveDetailsHeight();
    showDetails(chart_->selectedSlot());
}

void ChannelChartPage::reserveDetailsHeight()
{
    const QFontMetrics metrics(details_->font());
    // The label spans the page's column (its width is not laid out yet
    // while the page is being resized).
    const QMargins column = layout() ? layout()->contentsMargins() : QMargins();
    const int width = std::max(this->width() - column.left() - column.right(), 1);
    int height = metrics.lineSpacing() * 4;
    const ChannelChart& chart = chart_->chart();
    for (const ChartFilter& filter : chart.filters)
        height = std::max(
            height,
            metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, chartFilterDescription(chart, filter))
                .height());
    details_->setFixedHeight(height + details_->contentsMargins().top() + details_->contentsMargins().bottom());
}

void ChannelChartPage::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    reserveDetailsHeight();
}

QString ChannelChartPage::planText() const
{
    return q(t().chart_plan(planWords(chart_->chart().planName, t())));
}

QString ChannelChartPage::detailsText() const
{
    return details_->text();
}

void ChannelChartPage::showDetails(std::optional<int> slotId)
{
    const ChannelChart& chart = chart_->chart();
    const ChartFilter* filter = slotId ? chart.filterOfSlot(*slotId) : nullptr;
    details_->setText(filter ? chartFilterDescription(chart, *filter) : QString());
}

void ChannelChartPage::retranslate()
{
    QString title = q(t().channelchart());
    if (device_)
        title += QStringLiteral(" \u2014 ") + q(device_->name);
    setTitle(title);
    hint_->setText(q(t().channelchart_hint()));
    plan_->setText(planText());
    reserveDetailsHeight();
    showDetails(chart_->selectedSlot());
    chart_->retranslate();
    chart_->update();
}

}  // namespace vek::ui
