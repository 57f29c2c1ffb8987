#include "ui/editors/input/input_detail_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/device/write_preview.h"
#include "logic/settings/display_texts.h"
#include "logic/settings/input_setup.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/editor_card.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/settings/slot_dsp_widget.h"
#include "ui/widgets/round_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

constexpr int kAddDiameter = 64;
const QColor kAddGreen{0x4C, 0xAF, 0x50};

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QIcon plusIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 12), QPointF(32, 52));
    p.drawLine(QPointF(12, 32), QPointF(52, 32));
    return QIcon(pixmap);
}

}  // namespace

Page* InputDetailScreen::create(const Input& input, const SettingsContext& context)
{
    if (!context.device || !context.plan) {
        logError("Input " + std::to_string(input.id) + ": no description or channel plan to edit", kLogTag);
        return nullptr;
    }
    return new InputDetailScreen(input, context);
}

InputDetailScreen::InputDetailScreen(const Input& input, SettingsContext context, QWidget* parent)
    : DetailPage(parent),
      state_(input, *context.device),
      context_(std::move(context)),
      pending_(std::make_shared<VekDeviceDsp>(detachedCopy(*context_.device))),
      openingBank_(detachedCopy(*context_.device).slotBank())
{
    setObjectName(QStringLiteral("inputDetailScreen"));
    buildRows();
    retranslate();
}

void InputDetailScreen::buildRows()
{
    card_ = new EditorCard;
    column()->addWidget(card_);

    dcSwitch_ = new ToggleSwitch;
    dcSwitch_->setObjectName(QStringLiteral("dcSwitch"));
    dcLabel_ = card_->addRow(dcSwitch_);
    connect(dcSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setDc(on);
        refresh();
    });

    // ONOFF attenuations are a switch, the other types a slider: one row holds both.
    auto* attControls = new QWidget;
    auto* attLayout = new QHBoxLayout(attControls);
    attLayout->setContentsMargins(0, 0, 0, 0);
    attSlider_ = new RangeSlider(attControls);
    attSlider_->setObjectName(QStringLiteral("attenuationSlider"));
    attSwitch_ = new ToggleSwitch(attControls);
    attSwitch_->setObjectName(QStringLiteral("attenuationSwitch"));
    attLayout->addWidget(attSlider_, 1);
    attLayout->addWidget(attSwitch_, 0, Qt::AlignRight);
    attLabel_ = card_->addRow(attControls, true);
    connect(attSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveAttenuation(value);
        refresh();
    });
    connect(attSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setAttenuationSwitch(on);
        refresh();
    });

    dabSwitch_ = new ToggleSwitch;
    dabSwitch_->setObjectName(QStringLiteral("dabSwitch"));
    dabLabel_ = card_->addRow(dabSwitch_);
    connect(dabSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setDab(on);
        refresh();
    });

    thresSlider_ = new RangeSlider;
    thresSlider_->setObjectName(QStringLiteral("thresholdSlider"));
    thresLabel_ = card_->addRow(thresSlider_, true);
    connect(thresSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveThreshold(value);
        refresh();
    });

    lteMenu_ = new QComboBox;
    lteMenu_->setObjectName(QStringLiteral("lteMenu"));
    lteMenu_->setMinimumWidth(160);
    for (const std::string& choice : state_.lteChoices())
        lteMenu_->addItem(qs(choice));
    lteLabel_ = card_->addRow(lteMenu_);
    connect(lteMenu_, &QComboBox::activated, this, [this](int position) {
        state_.chooseLte(position);
        refresh();
    });

    card_->setRowVisible(dcLabel_, state_.offersDc());
    card_->setRowVisible(attLabel_, state_.offersAttenuation());
    attSlider_->setVisible(!state_.attenuationIsSwitch());
    attSwitch_->setVisible(state_.attenuationIsSwitch());
    card_->setRowVisible(dabLabel_, state_.offersDabSwitch());
    card_->setRowVisible(thresLabel_, state_.offersThreshold());
    card_->setRowVisible(lteLabel_, state_.offersLte());

    buttons_ = new ConfirmClearBar;
    column()->addWidget(buttons_);
    connect(buttons_, &ConfirmClearBar::confirmed, this, &InputDetailScreen::confirm);
    connect(buttons_, &ConfirmClearBar::cleared, this, &InputDetailScreen::clear);

    filtersHeader_ = new QLabel;
    filtersHeader_->setObjectName(QStringLiteral("filtersHeader"));
    QFont headerFont = filtersHeader_->font();
    headerFont.setPixelSize(20);
    headerFont.setBold(true);
    filtersHeader_->setFont(headerFont);
    filtersHeader_->setAlignment(Qt::AlignCenter);
    column()->addSpacing(8);
    column()->addWidget(filtersHeader_);
    filtersHost_ = new QWidget;
    filtersColumn_ = new QVBoxLayout(filtersHost_);
    filtersColumn_->setContentsMargins(0, 0, 0, 0);
    filtersColumn_->setSpacing(8);
    column()->addWidget(filtersHost_);
    // Room under the last filter for the floating add button.
    column()->addSpacing(kAddDiameter + 16);
    column()->addStretch(1);

    addButton_ = new RoundButton(plusIcon(), 34, kAddGreen, kAddDiameter, this);
    addButton_->setObjectName(QStringLiteral("addFilterButton"));
    connect(addButton_, &RoundButton::clicked, this, &InputDetailScreen::addFilter);

    const bool filters = state_.offersFilters();
    filtersHeader_->setVisible(filters);
    filtersHost_->setVisible(filters);
    addButton_->setVisible(filters);
    placeAddButton();
}

void InputDetailScreen::refresh()
{
    const Input& w = state_.working();
    dcLabel_->setText(QStringLiteral("DC: ") + onOff(w.dc.value));
    {
        const QSignalBlocker block(dcSwitch_);
        dcSwitch_->setChecked(w.dc.value);
    }
    attLabel_->setText(qs(attenuationLabel(w.att, t()) + attenuationVisualValue(w.att, t())));
    if (state_.attenuationIsSwitch()) {
        const QSignalBlocker block(attSwitch_);
        attSwitch_->setChecked(state_.attenuationSwitchOn());
    } else {
        attSlider_->configure(state_.attenuationSlider());
    }
    dabLabel_->setText(QStringLiteral("DAB: ") + onOff(state_.dabOn()));
    {
        const QSignalBlocker block(dabSwitch_);
        dabSwitch_->setChecked(state_.dabOn());
    }
    thresLabel_->setText(qs(t().thres() + ": " + thresholdVisualValue(w.thres)));
    thresSlider_->configure(state_.thresholdSlider());
    lteLabel_->setText(qs("LTE: " + state_.lteText()));
    {
        const QSignalBlocker block(lteMenu_);
        const int choice = state_.lteChoice();
        lteMenu_->setCurrentIndex(choice >= 0 && choice < lteMenu_->count() ? choice : -1);
    }
}

void InputDetailScreen::retranslate()
{
    setTitle(qs(t().input() + " " + state_.working().name));
    buttons_->retranslate();
    filtersHeader_->setText(qs(t().slotsText()));
    addButton_->setToolTip(qs(t().tip_addslot()));
    addButton_->setAccessibleName(qs(t().addslot()));
    refresh();
    rebuildFilters();
}

void InputDetailScreen::rebuildFilters()
{
    if (!state_.offersFilters())
        return;
    // A tile may be the one whose confirm step asked for this rebuild: the
    // old tiles go once control is back in the event loop.
    for (SlotDspWidget* tile : tiles_) {
        tile->hide();
        tile->deleteLater();
    }
    tiles_.clear();

    // The filters are edited in the screen's own bank; the description only
    // takes it on CONFIRM, as one edit with the rest of the screen.
    SettingsContext tileContext = context_;
    tileContext.device = pending_;
    tileContext.editLog = nullptr;
    tileContext.refresh = [self = QPointer<InputDetailScreen>(this)] {
        if (!self)
            return;
        logInfo("Filters of input " + std::to_string(self->state_.working().id) + " changed", kLogTag);
        self->pending_->checkSlotsOverlap();
        self->rebuildFilters();
    };
    for (Slot* slot : pending_->getSlotsOfInput(state_.working())) {
        auto* tile = new SlotDspWidget(*slot, tileContext, filtersHost_);
        filtersColumn_->addWidget(tile);
        tiles_.append(tile);
    }
    const bool free = hasFreeSlot(*pending_);
    addButton_->setEnabled(free);
    addButton_->setOpacity(free ? 1.0 : 0.4);
}

void InputDetailScreen::addFilter()
{
    const std::optional<int> added = addFilterTo(state_.working(), *pending_);
    if (!added)
        return;
    rebuildFilters();
    // Show the new filter once the list has its new size.
    QTimer::singleShot(0, this, [this, id = *added] {
        for (SlotDspWidget* tile : tiles_) {
            if (tile->slotId() == id) {
                scrollArea()->ensureWidgetVisible(tile, 0, 24);
                return;
            }
        }
    });
}

void InputDetailScreen::confirm()
{
    logInfo("Input " + std::to_string(state_.working().id) + " confirmed", kLogTag);
    closeWith(std::any(InputEditResult{state_.working(), pending_->slotBank()}));
}

bool InputDetailScreen::edited() const
{
    if (state_.edited())
        return true;
    const std::vector<Slot>& bank = pending_->slotBank();
    if (bank.size() != openingBank_.size())
        return true;
    // The conflict marks are recomputed with every edit: they are no edit.
    for (std::size_t i = 0; i < bank.size(); ++i) {
        Slot now = Slot::from(bank[i]);
        Slot opened = Slot::from(openingBank_[i]);
        now.overlap = opened.overlap = std::nullopt;
        if (!(now == opened))
            return true;
    }
    return false;
}

void InputDetailScreen::clear()
{
    state_.clear();
    // Every edit of this screen goes, the filters added or changed included.
    std::vector<Slot> bank = openingBank_;
    for (Slot& slot : bank)
        if (slot.flags)
            slot.flags = std::make_shared<Flags>(*slot.flags);
    pending_->slotBank() = std::move(bank);
    pending_->checkSlotsOverlap();
    refresh();
    rebuildFilters();
}

QStringList InputDetailScreen::rowTexts() const
{
    QStringList texts;
    for (const QLabel* label : {dcLabel_, attLabel_, dabLabel_, thresLabel_, lteLabel_}) {
        if (label->isVisibleTo(this))
            texts << label->text();
    }
    return texts;
}

void InputDetailScreen::resizeEvent(QResizeEvent* event)
{
    DetailPage::resizeEvent(event);
    placeAddButton();
}

void InputDetailScreen::placeAddButton()
{
    if (!addButton_)
        return;
    addButton_->move(width() - addButton_->width() - 24, height() - addButton_->height() - 20);
    addButton_->raise();
}

}  // namespace vek::ui
