#include "ui/editors/extras/extras_detail_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/editor_card.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/settings/extras_dab_state.h"
#include "ui/settings/plan_words.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/icons.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

const QColor kQuestionIcon{0xFF, 0x98, 0x00};

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QComboBox* menuOf(const std::vector<std::string>& choices, const char* objectName)
{
    auto* menu = new QComboBox;
    menu->setObjectName(QString::fromLatin1(objectName));
    menu->setMinimumWidth(200);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const std::string& choice : choices)
        menu->addItem(qs(choice));
    return menu;
}

// Shows `position` in the menu; a position the menu has not got shows blank.
void showChoice(QComboBox* menu, int position)
{
    const QSignalBlocker block(menu);
    menu->setCurrentIndex(position >= 0 && position < menu->count() ? position : -1);
}

void showSwitch(ToggleSwitch* toggle, bool on)
{
    const QSignalBlocker block(toggle);
    toggle->setChecked(on);
}

}  // namespace

Page* ExtrasDetailScreen::create(const Extras& extras, const SettingsContext& context)
{
    if (!context.device) {
        logError("Extras: no description to edit", kLogTag);
        return nullptr;
    }
    return new ExtrasDetailScreen(extras, context.device, computeExtrasDabState(*context.device));
}

ExtrasDetailScreen::ExtrasDetailScreen(const Extras& extras, std::shared_ptr<VekDeviceDsp> device, ExtrasDabState dab,
                                       QWidget* parent)
    : DetailPage(parent), device_(std::move(device)), dab_(dab), state_(extras, *device_, dab.managed, dab.on)
{
    setObjectName(QStringLiteral("extrasDetailScreen"));
    build();
    retranslate();
}

ExtrasDetailScreen::~ExtrasDetailScreen()
{
    // Left without confirming: DAB mode is what it was when the editor opened.
    if (!confirmed_)
        dab_.on = state_.dabResetValue();
}

void ExtrasDetailScreen::build()
{
    card_ = new EditorCard;
    column()->addWidget(card_);

    remoteMenu_ = menuOf(state_.remoteSupplyChoices(), "remoteSupplyMenu");
    remoteLabel_ = card_->addRow(remoteMenu_);
    connect(remoteMenu_, &QComboBox::activated, this, [this](int position) {
        state_.chooseRemoteSupply(position);
        refresh();
    });

    lteMenu_ = menuOf(state_.lteChoices(), "lteMenu");
    lteLabel_ = card_->addRow(lteMenu_);
    connect(lteMenu_, &QComboBox::activated, this, [this](int position) {
        state_.chooseLte(position);
        refresh();
    });

    thresSlider_ = new RangeSlider;
    thresSlider_->setObjectName(QStringLiteral("thresholdSlider"));
    thresLabel_ = card_->addRow(thresSlider_, true);
    connect(thresSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveThreshold(value);
        refresh();
    });

    agcSwitch_ = new ToggleSwitch;
    agcSwitch_->setObjectName(QStringLiteral("fastAgcSwitch"));
    agcLabel_ = card_->addRow(agcSwitch_);
    connect(agcSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setFastAgc(on);
        refresh();
    });

    monitorSwitch_ = new ToggleSwitch;
    monitorSwitch_->setObjectName(QStringLiteral("monitorSwitch"));
    monitorLabel_ = card_->addRow(monitorSwitch_);
    connect(monitorSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setMonitor(on);
        refresh();
    });

    firMenu_ = menuOf(state_.filterShapeChoices(), "filterShapeMenu");
    firLabel_ = card_->addRow(firMenu_);
    connect(firMenu_, &QComboBox::activated, this, [this](int position) { chooseFilterShape(position); });

    planMenu_ = menuOf(state_.planChoices(), "planMenu");
    planLabel_ = card_->addRow(planMenu_);
    connect(planMenu_, &QComboBox::activated, this, [this](int position) {
        state_.choosePlan(position);
        refresh();
    });

    dabSwitch_ = new ToggleSwitch;
    dabSwitch_->setObjectName(QStringLiteral("dabSwitch"));
    dabLabel_ = card_->addRow(dabSwitch_);
    connect(dabSwitch_, &ToggleSwitch::toggled, this, &ExtrasDetailScreen::setDab);

    card_->setRowVisible(remoteLabel_, state_.offersRemoteSupply());
    card_->setRowVisible(lteLabel_, state_.offersLte());
    card_->setRowVisible(thresLabel_, state_.offersThreshold());
    card_->setRowVisible(agcLabel_, state_.offersFastAgc());
    card_->setRowVisible(monitorLabel_, state_.offersMonitor());
    card_->setRowVisible(firLabel_, state_.offersFilterShape());
    card_->setRowVisible(planLabel_, state_.offersPlan());
    card_->setRowVisible(dabLabel_, state_.offersDab());

    buttons_ = new ConfirmClearBar;
    column()->addWidget(buttons_);
    column()->addStretch(1);
    connect(buttons_, &ConfirmClearBar::confirmed, this, &ExtrasDetailScreen::confirm);
    connect(buttons_, &ConfirmClearBar::cleared, this, &ExtrasDetailScreen::clear);
}

void ExtrasDetailScreen::refresh()
{
    const Extras& w = state_.working();
    remoteLabel_->setText(qs(t().remotesupp() + ": " + state_.remoteSupplyText()));
    showChoice(remoteMenu_, state_.remoteSupplyChoice());
    lteLabel_->setText(qs("LTE: " + state_.lteText()));
    showChoice(lteMenu_, state_.lteChoice().value_or(-1));
    thresLabel_->setText(qs(t().thres() + ": " + std::to_string(state_.thresholdValue()) + " dBuV"));
    thresSlider_->configure(state_.thresholdSlider());
    agcLabel_->setText(qs(t().fastagc() + ": ") + onOff(w.fastagc.value));
    showSwitch(agcSwitch_, w.fastagc.value);
    monitorLabel_->setText(qs(t().monitor() + ": ") + onOff(w.monitor.value));
    showSwitch(monitorSwitch_, w.monitor.value);
    firLabel_->setText(qs(t().filtershape() + ": " + state_.filterShapeText()));
    showChoice(firMenu_, w.fir.value);
    planLabel_->setText(qs(t().plan() + ": " + planWords(state_.planText(), t())));
    showChoice(planMenu_, w.plans.value);
    dabLabel_->setText(QStringLiteral("DAB: ") + onOff(state_.dabOn()));
    showSwitch(dabSwitch_, state_.dabOn());
}

void ExtrasDetailScreen::retranslate()
{
    setTitle(qs(t().extras()));
    buttons_->retranslate();
    const std::vector<std::string> plans = state_.planChoices();
    for (int i = 0; i < planMenu_->count() && i < static_cast<int>(plans.size()); ++i)
        planMenu_->setItemText(i, qs(planWords(plans[static_cast<std::size_t>(i)], t())));
    refresh();
}

void ExtrasDetailScreen::setDab(bool on)
{
    state_.setDab(on);
    dab_.on = on;
    refresh();
}

QCoro::Task<void> ExtrasDetailScreen::chooseFilterShape(int position)
{
    if (!state_.filterShapeNeedsAnswer(position)) {
        state_.chooseFilterShape(position);
        refresh();
        co_return;
    }
    QPointer<ExtrasDetailScreen> self(this);
    questionOpen_ = true;
    const bool yes = co_await showYesNoAlert(this, qs(t().cancelallbw()), qs(t().tocontinue()), qs(t().yes()),
                                             qs(t().no()), icons::icon(QStringLiteral("warning"), kQuestionIcon));
    // The page may have gone with its window while the question was open.
    if (!self)
        co_return;
    questionOpen_ = false;
    state_.answerBandwidthReset(position, yes);
    refresh();
}

void ExtrasDetailScreen::confirm()
{
    if (questionOpen_)
        return;
    logInfo("Extras confirmed", kLogTag);
    confirmed_ = true;
    dab_.on = state_.dabOn();
    closeWith(std::any(state_.result()));
}

void ExtrasDetailScreen::clear()
{
    state_.clear();
    dab_.on = state_.dabOn();
    refresh();
}

QStringList ExtrasDetailScreen::rowTexts() const
{
    QStringList texts;
    for (const QLabel* label :
         {remoteLabel_, lteLabel_, thresLabel_, agcLabel_, monitorLabel_, firLabel_, planLabel_, dabLabel_}) {
        if (label->isVisibleTo(this))
            texts << label->text();
    }
    return texts;
}

}  // namespace vek::ui
