#include "ui/editors/output/output_detail_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/display_texts.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/editor_card.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

Page* OutputDetailScreen::create(const Output& output, const SettingsContext&)
{
    return new OutputDetailScreen(output);
}

OutputDetailScreen::OutputDetailScreen(const Output& output, QWidget* parent) : DetailPage(parent), state_(output)
{
    setObjectName(QStringLiteral("outputDetailScreen"));
    logInfo("Output " + std::to_string(output.id) + " " + output.name + " opened", kLogTag);
    build();
    retranslate();
}

void OutputDetailScreen::build()
{
    // ONOFF attenuations are a switch, the other types a slider: one row holds both.
    attCard_ = new EditorCard;
    auto* attControls = new QWidget;
    auto* attLayout = new QHBoxLayout(attControls);
    attLayout->setContentsMargins(0, 0, 0, 0);
    attSlider_ = new RangeSlider(attControls);
    attSlider_->setObjectName(QStringLiteral("outputAttenuationSlider"));
    attSwitch_ = new ToggleSwitch(attControls);
    attSwitch_->setObjectName(QStringLiteral("outputAttenuationSwitch"));
    attLayout->addWidget(attSlider_, 1);
    attLayout->addWidget(attSwitch_, 0, Qt::AlignRight);
    attLabel_ = attCard_->addRow(attControls, true);
    attSlider_->setVisible(!state_.attenuationIsSwitch());
    attSwitch_->setVisible(state_.attenuationIsSwitch());
    connect(attSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveAttenuation(value);
        refresh();
    });
    connect(attSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_.setAttenuationSwitch(on);
        refresh();
    });

    slopeCard_ = new EditorCard;
    slopeSlider_ = new RangeSlider;
    slopeSlider_->setObjectName(QStringLiteral("slopeSlider"));
    slopeLabel_ = slopeCard_->addRow(slopeSlider_, true);
    connect(slopeSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveSlope(value);
        refresh();
    });

    vhfCard_ = new EditorCard;
    vhfSlider_ = new RangeSlider;
    vhfSlider_->setObjectName(QStringLiteral("vhfAttenuationSlider"));
    vhfLabel_ = vhfCard_->addRow(vhfSlider_, true);
    connect(vhfSlider_, &RangeSlider::moved, this, [this](double value) {
        state_.moveVhfAttenuation(value);
        refresh();
    });

    for (EditorCard* card : {attCard_, slopeCard_, vhfCard_})
        column()->addWidget(card);
    attCard_->setVisible(state_.offersAttenuation());
    slopeCard_->setVisible(state_.offersSlope());
    vhfCard_->setVisible(state_.offersVhfAttenuation());

    buttons_ = new ConfirmClearBar;
    column()->addWidget(buttons_);
    column()->addStretch(1);
    connect(buttons_, &ConfirmClearBar::confirmed, this, &OutputDetailScreen::confirm);
    connect(buttons_, &ConfirmClearBar::cleared, this, &OutputDetailScreen::clear);

    // Tab runs through the controls top to bottom, then the two buttons.
    QWidget* previous = nullptr;
    for (QWidget* next : std::initializer_list<QWidget*>{attSlider_, attSwitch_, slopeSlider_, vhfSlider_,
                                                         buttons_->confirmButton(), buttons_->clearButton()}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
}

void OutputDetailScreen::refresh()
{
    const Output& w = state_.working();
    attLabel_->setText(qs(attenuationHeader(w.att, t()) + attenuationVisualValue(w.att)));
    if (state_.attenuationIsSwitch()) {
        const QSignalBlocker block(attSwitch_);
        attSwitch_->setChecked(state_.attenuationSwitchOn());
    } else {
        attSlider_->configure(state_.attenuationSlider());
    }
    slopeLabel_->setText(qs(t().slope() + ": " + slopeVisualValue(w.slope)));
    slopeSlider_->configure(state_.slopeSlider());
    vhfLabel_->setText(qs(t().vhfatt() + ": " + attenuationVhfVisualValue(w.attvhf)));
    vhfSlider_->configure(state_.vhfAttenuationSlider());
}

void OutputDetailScreen::retranslate()
{
    setTitle(qs(t().output() + " " + state_.working().name));
    buttons_->retranslate();
    refresh();
}

void OutputDetailScreen::confirm()
{
    logInfo("Output " + std::to_string(state_.working().id) + " confirmed", kLogTag);
    closeWith(std::any(state_.working()));
}

void OutputDetailScreen::clear()
{
    state_.clear();
    refresh();
}

QStringList OutputDetailScreen::rowTexts() const
{
    const std::pair<const EditorCard*, const QLabel*> cards[] = {
        {attCard_, attLabel_}, {slopeCard_, slopeLabel_}, {vhfCard_, vhfLabel_}};
    QStringList texts;
    for (const auto& [card, label] : cards) {
        if (card->isVisibleTo(this))
            texts << label->text();
    }
    return texts;
}

}  // namespace vek::ui
