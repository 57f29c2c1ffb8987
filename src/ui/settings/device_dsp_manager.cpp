#include "ui/settings/device_dsp_manager.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/settings/extras_dsp_widget.h"
#include "ui/settings/group_header.h"
#include "ui/settings/info_dsp_widget.h"
#include "ui/settings/input_dsp_widget.h"
#include "ui/settings/output_dsp_widget.h"
#include "ui/settings/settings_entries.h"
#include "ui/settings/slot_dab_widget.h"
#include "ui/settings/slot_dsp_widget.h"

#include <QElapsedTimer>
#include <QTimer>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

// Time given to building tiles before the window may draw again: the first
// batch fills the window, the later ones keep well within a frame.
constexpr int kFirstBatchMs = 2;
constexpr int kBatchMs = 3;

}  // namespace

DeviceDspManager::DeviceDspManager(std::shared_ptr<VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                                   std::shared_ptr<const CFG_versions> cfgversions, const CustomDefaults* customValues,
                                   std::shared_ptr<const SettingsEditors> editors, Navigator* navigator,
                                   std::shared_ptr<SettingsEditLog> editLog, QWidget* parent)
    : QWidget(parent),
      device_(std::move(device)),
      plans_(std::move(plans)),
      cfgversions_(std::move(cfgversions)),
      customValues_(customValues),
      editors_(std::move(editors)),
      navigator_(navigator),
      editLog_(std::move(editLog))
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
    area_->setAccessibleName(QString::fromStdString(t().acc_settings_list()));
    sticky_ = new StickyGroupHeader(area_);
    build(true);
}

void DeviceDspManager::refreshSlotsList()
{
    logInfo("REFRESH SLOTs", kLogTag);
    area_->setAccessibleName(QString::fromStdString(t().acc_settings_list()));
    if (updateInPlace()) {
        emit refreshed();
        return;
    }
    // Whole at once: the scroll position must find its tile again.
    build(false);
}

void DeviceDspManager::showDescription(std::shared_ptr<VekDeviceDsp> device, std::shared_ptr<const Channel_Plans> plans,
                                       std::shared_ptr<const CFG_versions> cfgversions)
{
    if (!device || !plans)
        throw std::invalid_argument("DeviceDspManager needs a description and its channel plans");
    device_ = std::move(device);
    plans_ = std::move(plans);
    cfgversions_ = std::move(cfgversions);
    refreshSlotsList();
}

SettingsContext DeviceDspManager::makeContext() const
{
    SettingsContext context;
    context.device = device_;
    context.plans = plans_;
    context.plan = device_->currentPlan();
    if (context.plan)
        context.table = context.plan->buildLookUpTable();
    context.flavor = customValues_;
    context.navigator = navigator_;
    context.editors = editors_;
    context.editLog = editLog_;
    context.refresh = [self = QPointer<DeviceDspManager>(const_cast<DeviceDspManager*>(this))] {
        if (self)
            self->refreshSlotsList();
    };
    return context;
}

bool DeviceDspManager::updateInPlace()
{
    finish();
    device_->setChannelPlans(plans_);
    std::vector<SettingsEntry> entries = getSettings(*device_);
    if (entries.size() != entries_.size() || static_cast<qsizetype>(entries.size()) != tiles_.size())
        return false;
    const Plan* plan = device_->currentPlan();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SettingsEntry& now = entries[i];
        const SettingsEntry& shown = entries_[i];
        if (now.group != shown.group || now.item.index() != shown.item.index() || now.id != shown.id)
            return false;
        // A filter going into or out of the DAB set changes its tile's kind.
        if (const auto* slot = std::get_if<Slot*>(&now.item)) {
            const bool hiddenNow = isSlotHidden(*device_, **slot, plan);
            if (hiddenNow != (qobject_cast<SlotDabWidget*>(tiles_[static_cast<qsizetype>(i)]) != nullptr))
                return false;
        }
    }
    context_ = makeContext();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QWidget* tile = tiles_[static_cast<qsizetype>(i)];
        std::visit(
            [&](auto* record) {
                using Record = std::remove_pointer_t<decltype(record)>;
                if constexpr (std::is_same_v<Record, Info>)
                    static_cast<InfoDspWidget*>(tile)->show(*record, context_);
                else if constexpr (std::is_same_v<Record, Input>)
                    static_cast<InputDspWidget*>(tile)->show(*record, context_);
                else if constexpr (std::is_same_v<Record, Output>)
                    static_cast<OutputDspWidget*>(tile)->show(*record, context_);
                else if constexpr (std::is_same_v<Record, Extras>)
                    static_cast<ExtrasDspWidget*>(tile)->show(*record, context_);
                else if (auto* slotTile = qobject_cast<SlotDspWidget*>(tile))
                    slotTile->show(*record, context_);
            },
            entries[i].item);
    }
    entries_ = std::move(entries);
    return true;
}

void DeviceDspManager::build(bool progressive)
{
    logInfo("DeviceDspManager.BUILD", kLogTag);
    logInfo("channel plans: " + std::to_string(plans_->plans.size()) +
                " cfg versions: " + std::to_string(cfgversions_ ? cfgversions_->versions.size() : 0),
            kLogTag);
    const int scroll = area_->verticalScrollBar()->value();
    ++generation_;

    device_->setChannelPlans(plans_);
    context_ = makeContext();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsListContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 0, 16, 16);
    column_->setSpacing(8);
    column_->addStretch();

    headers_.clear();
    tiles_.clear();
    group_.clear();
    entries_ = getSettings(*device_);
    next_ = 0;

    // The old tiles may still be finishing an editor's confirm step.
    if (QWidget* old = area_->takeWidget())
        old->deleteLater();
    // The first tiles, enough to fill the window, are there when it is shown.
    addTiles(progressive ? kFirstBatchMs : -1);
    content->setEnabled(editable_);
    area_->setWidget(content);
    content_ = content;
    content->layout()->activate();
    area_->verticalScrollBar()->setValue(scroll);
    emit refreshed();
}

void DeviceDspManager::setEditable(bool editable)
{
    editable_ = editable;
    if (content_)
        content_->setEnabled(editable);
}

bool DeviceDspManager::openSlotEditor(int slotId)
{
    if (!isEnabled() || !editable_)
        return false;
    for (QWidget* tile : tiles()) {
        auto* slotTile = qobject_cast<SlotDspWidget*>(tile);
        if (slotTile && slotTile->slotId() == slotId) {
            slotTile->tap();
            return true;
        }
    }
    return false;
}

void DeviceDspManager::addTiles(int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    const Plan* plan = context_.plan;
    bool first = next_ == 0;
    while (!complete() && (budgetMs < 0 || spent.elapsed() < budgetMs)) {
        const SettingsEntry& entry = entries_[next_++];
        const QString entryGroup = QString::fromStdString(entry.group);
        // Before the stretch that keeps the tiles at the top.
        const int at = column_->count() - 1;
        if (first || entryGroup != group_) {
            auto* header = new GroupHeader(entryGroup);
            headers_.append(header);
            column_->insertWidget(at, header);
            group_ = entryGroup;
            first = false;
        }
        QWidget* tile = tileFor(entry, context_, plan);
        tiles_.append(tile);
        column_->insertWidget(column_->count() - 1, tile);
    }
    sticky_->setHeaders(headers_);
    if (!complete() && budgetMs >= 0) {
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_)
                addTiles(kBatchMs);
        });
    }
}

void DeviceDspManager::finish() const
{
    if (!complete())
        const_cast<DeviceDspManager*>(this)->addTiles(-1);
}

QList<QWidget*> DeviceDspManager::tiles() const
{
    finish();
    return tiles_;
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
    finish();
    QStringList texts;
    for (const GroupHeader* header : headers_)
        texts << header->text();
    return texts;
}

QString DeviceDspManager::stickyHeaderText() const
{
    finish();
    return sticky_->text();
}

}  // namespace vek::ui
