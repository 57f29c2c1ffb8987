#include "ui/settings/slot_dsp_widget.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/slot_setup.h"
#include "ui/settings/slot_tile_words.h"
#include "ui/settings/tile_icons.h"
#include "ui/shell/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <any>

namespace vek::ui {

namespace {

constexpr const char* kTag = "SlotDspWidget";
constexpr int kBadgeSize = 40;

QString badgeColour(SlotTileSummary::BadgeColour colour)
{
    switch (colour) {
        case SlotTileSummary::BadgeColour::Conflict:
            return QStringLiteral("#F44336");
        case SlotTileSummary::BadgeColour::Enabled:
            return QStringLiteral("#03A9F4");
        case SlotTileSummary::BadgeColour::Disabled:
            break;
    }
    return QStringLiteral("#9E9E9E");
}

}  // namespace

SlotDspWidget::SlotDspWidget(Slot& slot, SettingsContext context, QWidget* parent)
    : TappableCard(parent), slot_(&slot), context_(std::move(context))
{
    setObjectName(QStringLiteral("slotTile"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(16);

    leading_ = new QLabel(this);
    leading_->setObjectName(QStringLiteral("slotLeading"));
    leading_->setFixedWidth(110);
    leading_->setAlignment(Qt::AlignCenter);
    leading_->setWordWrap(true);
    QFont bold = leading_->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    leading_->setFont(bold);
    layout->addWidget(leading_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("slotTitle"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(15);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::RichText);
    texts->addWidget(title_);
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("slotSubtitle"));
    QFont subFont = subtitle_->font();
    subFont.setPixelSize(13);
    subtitle_->setFont(subFont);
    texts->addWidget(subtitle_);
    layout->addLayout(texts, 1);

    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("slotBadge"));
    badge_->setFixedSize(kBadgeSize, kBadgeSize);
    badge_->setAlignment(Qt::AlignCenter);
    QFont badgeFont = badge_->font();
    badgeFont.setPixelSize(14);
    badgeFont.setBold(true);
    badge_->setFont(badgeFont);
    layout->addWidget(badge_);

    connect(this, &TappableCard::tapped, this, [this] { setup(); });
    rebuild();
}

void SlotDspWidget::show(Slot& slot, SettingsContext context)
{
    slot_ = &slot;
    context_ = std::move(context);
    rebuild();
}

void SlotDspWidget::rebuild()
{
    static const std::vector<LookUpTableElement> kNoChannels;
    static const Plan kNoPlan;
    const Plan& plan = context_.plan ? *context_.plan : kNoPlan;
    SlotTileSummary summary =
        slotTileSummary(*slot_, *context_.device, plan, context_.table.empty() ? kNoChannels : context_.table);
    const Translations& texts = t();
    // After READ, WRITE or LOAD most filters show what they showed before.
    if (shown_ && summary == summary_ && texts.locale() == shownLocale_) {
        describe();
        return;
    }
    summary_ = std::move(summary);
    shownLocale_ = texts.locale();
    shown_ = true;
    describe();

    const bool enabled = summary_.enabled;
    // A new style sheet restyles the whole tile: set it only when it changes.
    const QString style = QStringLiteral(
                              "#slotTile { background: %1; border: 1px solid #E0E0E0; border-radius: 10px; }"
                              "#slotTile:hover { border: 1px solid #2196F3; }"
                              "#slotTile:focus { border: 2px solid #2196F3; }"
                              "QLabel { background: transparent; color: %2; }"
                              "#slotBadge { background: %3; color: white; border-radius: %4px; }")
                              .arg(enabled ? QStringLiteral("white") : QStringLiteral("#E0E0E0"),
                                   enabled ? QStringLiteral("#212121") : QStringLiteral("#616161"),
                                   badgeColour(summary_.badgeColour), QString::number(kBadgeSize / 2));
    if (style != styleSheet())
        setStyleSheet(style);

    leading_->setText(QString::fromStdString(summary_.leading));
    QStringList lines;
    const std::vector<std::string> titleLines = slotTitleLines(summary_, texts);
    for (std::size_t i = 0; i < titleLines.size(); ++i) {
        const QString line = QString::fromStdString(titleLines[i]).toHtmlEscaped();
        lines << (i == 0 ? QStringLiteral("<b>%1</b>").arg(line) : line);
    }
    title_->setText(lines.join(QStringLiteral("<br>")));
    subtitle_->setText(QString::fromStdString(slotSubtitle(summary_, texts)));
    if (summary_.warning) {
        badge_->setPixmap(shippedIcon(QStringLiteral("warning"), 24, Qt::white));
        badge_->setAccessibleName(QString::fromStdString(t().rep_conflict_word()));
    } else {
        badge_->setPixmap(QPixmap());
        badge_->setText(QString::fromStdString(summary_.badge));
        badge_->setAccessibleName(QString::fromStdString(summary_.badge));
    }
}

void SlotDspWidget::describe()
{
    // "Filter 3", then what the tile shows: its input, channels, band and
    // whether it conflicts.
    setAccessibleName(QString::fromStdString(t().slot() + " " + std::to_string(slot_->id + 1)));
    const Translations& texts = t();
    QStringList parts{QString::fromStdString(summary_.leading)};
    for (const std::string& line : slotTitleLines(summary_, texts))
        parts << QString::fromStdString(line);
    parts << QString::fromStdString(slotSubtitle(summary_, texts));
    if (summary_.warning)
        parts << QString::fromStdString(t().rep_conflict_word());
    parts.removeAll(QString());
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

QCoro::Task<void> SlotDspWidget::setup()
{
    logInfo("Slot " + std::to_string(slot_->id) + " tapped: enable=" + (slot_->enable ? "true" : "false") +
                " inNum=" + std::to_string(slot_->inNum) + " inIndex=" + std::to_string(slot_->inIndex) +
                " outIndex=" + std::to_string(slot_->outIndex) + " bandIndex=" + std::to_string(slot_->bandIndex),
            kTag);
    const SettingsContext context = context_;
    Slot& slot = *slot_;
    if (!context.editors || !context.editors->slot || !context.navigator) {
        logInfo("Filter editor not available", kTag);
        co_return;
    }
    Page* editor = context.editors->slot(slot, context);
    if (!editor)
        co_return;
    // The shift values change the bank at once, so a cancelled editor may
    // have changed something too: both ways end in the edit log.
    const auto before = context.editLog ? context.editLog->snapshot() : nullptr;
    const std::string what = t().slot() + " " + std::to_string(slot.id + 1);
    const std::any result = co_await context.navigator->push(editor);
    const auto* edited = std::any_cast<Slot>(&result);
    if (!edited) {
        logError("Slot modifications canceled", kTag);
        if (context.editLog)
            context.editLog->edited(before, what);
        co_return;
    }
    applySlotSetup(slot, *edited, *context.device);
    if (context.editLog)
        context.editLog->edited(before, what);
    if (context.refresh)
        context.refresh();
}

}  // namespace vek::ui
