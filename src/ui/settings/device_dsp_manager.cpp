#include "settings/device_dsp_manager.h"

#include "log/debug_console.h"
#include "settings/extras_dsp_widget.h"
#include "settings/group_header.h"
#include "settings/info_dsp_widget.h"
#include "settings/input_dsp_widget.h"
#include "settings/output_dsp_widget.h"
#include "settings/settings_entries.h"
#include "settings/slot_dab_widget.h"
#include "settings/slot_dsp_widget.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>


namespace vek::ui {

DeviceDspManager::DeviceDspManager(std::shared_ptr<VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                                   std::shared_ptr<const CFG_versions> cfgversions, const CustomDefaults* customValues,
                                   std::shared_ptr<const SettingsEditors> editors, Navigator* navigator,
                                   QWidget* parent)
    : QWidget(parent),
      device_(std::move(device)),
      plans_(std::move(plans)),
      cfgversions_(std::move(cfgversions)),
      customValues_(customValues),
      editors_(std::move(editors)),
      navigator_(navigator)
{
    if (!device_ || !plans_)
        throw std::invalid_argument("DeviceDspManager needs a description and its channel plans");
    setObjectName(QStringLiteral("deviceDspManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("settingsList"));
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(area_);
    sticky_ = new StickyGroupHeader(area_);
    build();
}

void DeviceDspManager::refreshSlotsList()
{
    logInfo("REFRESH SLOTs", kLogTag);
    build();
}

void DeviceDspManager::build()
{
    logInfo("DeviceDspManager.BUILD", kLogTag);
    logInfo("channel plans: " + std::to_string(plans_->plans.size()) +
                " cfg versions: " + std::to_string(cfgversions_ ? cfgversions_->versions.size() : 0),
            kLogTag);
    const int scroll = area_->verticalScrollBar()->value();

    device_->setChannelPlans(plans_);
    const Plan* plan = device_->currentPlan();

    SettingsContext context;
    context.device = device_;
    context.plans = plans_;
    context.plan = plan;
    if (plan)
        context.table = plan->buildLookUpTable();
    context.flavor = customValues_;
    context.navigator = navigator_;
    context.editors = editors_;
    context.refresh = [self = QPointer<DeviceDspManager>(this)] {
        if (self)
            self->refreshSlotsList();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsListContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(8);

    headers_.clear();
    tiles_.clear();
    QString group;
    bool first = true;
    for (const SettingsEntry& entry : getSettings(*device_)) {
        const QString entryGroup = QString::fromStdString(entry.group);
        if (first || entryGroup != group) {
            auto* header = new GroupHeader(entryGroup, content);
            headers_.append(header);
            column->addWidget(header);
            group = entryGroup;
            first = false;
        }
        QWidget* tile = tileFor(entry, context, plan);
        tiles_.append(tile);
        column->addWidget(tile);
    }
    column->addStretch();

    // The old tiles may still be finishing an editor's confirm step.
    if (QWidget* old = area_->takeWidget())
        old->deleteLater();
    area_->setWidget(content);
    content->layout()->activate();
    area_->verticalScrollBar()->setValue(scroll);
    sticky_->setHeaders(headers_);
}

QWidget* DeviceDspManager::tileFor(const SettingsEntry& entry, const SettingsContext& context, const Plan* plan)
{
    return std::visit(
        [&](auto* record) -> QWidget* {
            using Record = std::remove_pointer_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, Info>) {
                return new InfoDspWidget(*record, context);
            } else if constexpr (std::is_same_v<Record, Input>) {
                return new InputDspWidget(*record, context);
            } else if constexpr (std::is_same_v<Record, Output>) {
                return new OutputDspWidget(*record, context);
            } else if constexpr (std::is_same_v<Record, Extras>) {
                return new ExtrasDspWidget(*record, context);
            } else {
                if (isSlotHidden(*device_, *record, plan))
                    return new SlotDabWidget(record->id);
                return new SlotDspWidget(*record, context);
            }
        },
        entry.item);
}

QStringList DeviceDspManager::groupHeaders() const
{
    QStringList texts;
    for (const GroupHeader* header : headers_)
        texts << header->text();
    return texts;
}

QString DeviceDspManager::stickyHeaderText() const
{
    return sticky_->text();
}

}  // namespace vek::ui
