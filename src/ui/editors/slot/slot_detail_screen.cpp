#include "ui/editors/slot/slot_detail_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "logic/settings/channel_entry.h"
#include "ui/editors/common/confirm_clear_bar.h"
#include "ui/editors/common/editor_card.h"
#include "ui/editors/common/range_slider.h"
#include "ui/editors/common/toggle_switch.h"
#include "ui/editors/slot/slot_channel_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace vek::ui {

namespace {

const QColor kSliderBlue{0x21, 0x96, 0xF3};
const QColor kWarningRed{0xF4, 0x43, 0x36};

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

Page* SlotDetailScreen::create(const Slot& slot, const SettingsContext& context)
{
    if (!context.device || !context.plan) {
        logError("Filter " + std::to_string(slot.id + 1) + ": no description or channel plan to edit", kLogTag);
        return nullptr;
    }
    return new SlotDetailScreen(slot, context);
}

SlotDetailScreen::SlotDetailScreen(const Slot& slot, SettingsContext context, QWidget* parent)
    : DetailPage(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("slotDetailScreen"));
    state_.emplace(slot, *context_.device, *context_.plan);
    buildRows();
    retranslate();
}

void SlotDetailScreen::buildRows()
{
    mainCard_ = new EditorCard;
    column()->addWidget(mainCard_);

    enableSwitch_ = new ToggleSwitch;
    enableSwitch_->setObjectName(QStringLiteral("enableSwitch"));
    enableLabel_ = mainCard_->addRow(enableSwitch_);
    connect(enableSwitch_, &ToggleSwitch::toggled, this, [this](bool on) {
        state_->setEnabled(on);
        refresh();
    });

    inputMenu_ = new QComboBox;
    inputMenu_->setObjectName(QStringLiteral("inputMenu"));
    inputMenu_->setMinimumWidth(180);
    inputLabel_ = mainCard_->addRow(inputMenu_);
    connect(inputMenu_, &QComboBox::activated, this, [this](int position) {
        state_->chooseInput(inputMenu_->itemText(position).toStdString());
        refresh();
    });

    widthSlider_ = new RangeSlider;
    widthSlider_->setObjectName(QStringLiteral("widthSlider"));
    widthLabel_ = mainCard_->addRow(widthSlider_, true);
    connect(widthSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveWidth(value);
        refresh();
    });

    channelCard_ = new EditorCard;
    column()->addWidget(channelCard_);
    inSlider_ = new RangeSlider;
    inSlider_->setObjectName(QStringLiteral("inputChannelSlider"));
    inEntry_ = new QLineEdit;
    inLabel_ = channelCard_->addRow(channelRow(inSlider_, inEntry_, true), true);
    connect(inSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveInputChannel(value);
        refresh();
    });
    outSlider_ = new RangeSlider;
    outSlider_->setObjectName(QStringLiteral("outputChannelSlider"));
    outEntry_ = new QLineEdit;
    outLabel_ = channelCard_->addRow(channelRow(outSlider_, outEntry_, false), true);
    connect(outSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveOutputChannel(value);
        refresh();
    });

    shiftCard_ = new EditorCard;
    column()->addWidget(shiftCard_);
    bwSlider_ = new RangeSlider;
    bwSlider_->setObjectName(QStringLiteral("bandwidthShiftSlider"));
    bwLabel_ = shiftCard_->addRow(bwSlider_, true);
    connect(bwSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveBandwidthShift(value);
        refresh();
    });
    freqSlider_ = new RangeSlider;
    freqSlider_->setObjectName(QStringLiteral("frequencyShiftSlider"));
    freqLabel_ = shiftCard_->addRow(freqSlider_, true);
    connect(freqSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveFrequencyShift(value);
        refresh();
    });
    levSlider_ = new RangeSlider;
    levSlider_->setObjectName(QStringLiteral("levelShiftSlider"));
    levLabel_ = shiftCard_->addRow(levSlider_, true);
    connect(levSlider_, &RangeSlider::moved, this, [this](double value) {
        state_->moveLevelShift(value);
        refresh();
    });

    buttons_ = new ConfirmClearBar;
    column()->addWidget(buttons_);
    connect(buttons_, &ConfirmClearBar::confirmed, this, &SlotDetailScreen::confirm);
    connect(buttons_, &ConfirmClearBar::cleared, this, &SlotDetailScreen::clear);
    column()->addStretch(1);
}

void SlotDetailScreen::fillInputMenu()
{
    const QSignalBlocker block(inputMenu_);
    inputMenu_->clear();
    for (const std::string& name : state_->inputMenu())
        inputMenu_->addItem(qs(name));
    // A filter fed by an input that cannot be chosen (a BAND input, an input
    // the model does not have) shows it greyed at the top of the menu.
    const Input* current = state_->input();
    const QString currentName = current ? qs(current->name) : QStringLiteral("?");
    int index = inputMenu_->findText(currentName);
    if (index < 0) {
        inputMenu_->insertItem(0, currentName);
        if (auto* model = qobject_cast<QStandardItemModel*>(inputMenu_->model()))
            model->item(0)->setEnabled(false);
        index = 0;
    }
    inputMenu_->setCurrentIndex(index);
}

void SlotDetailScreen::refresh()
{
    const SlotEditorState& s = *state_;
    const Slot& w = s.working();
    const auto& table = context_.table;
    const bool shown = s.settingsShown();

    enableLabel_->setText(qs(t().enable() + ":"));
    {
        const QSignalBlocker block(enableSwitch_);
        enableSwitch_->setChecked(w.enable);
    }

    mainCard_->setRowVisible(inputLabel_, shown);
    const Input* input = s.input();
    inputLabel_->setText(qs(t().input() + ": " + (input ? input->name : std::string("?"))));
    fillInputMenu();

    mainCard_->setRowVisible(widthLabel_, shown && s.offersWidth());
    const auto channels = s.widthChannels();
    widthLabel_->setText(qs("BW: " + (channels ? std::to_string(*channels) : std::string("?")) + " " + t().mux()));
    widthSlider_->configure(s.widthSlider());

    channelCard_->setVisible(shown);
    // Which row receives and which sends: the two channel texts alike would
    // not say it.
    inLabel_->setText(qs(t().chart_receives(slotChannelText(w.inIndex, w.bandIndex, table))));
    inSlider_->configure(s.inputChannelSlider());
    inEntry_->setEnabled(s.inputChannelSlider().active);
    inEntry_->setPlaceholderText(qs(t().channel_entry_hint()));
    inEntry_->setAccessibleName(qs(t().channel_entry_receives()));
    if (inEntry_->styleSheet().isEmpty())
        inEntry_->setToolTip(qs(t().channel_entry_receives()));
    outLabel_->setText(qs(t().chart_sends(slotChannelText(w.outIndex, w.bandIndex, table))));
    outSlider_->configure(s.outputChannelSlider());
    outEntry_->setEnabled(s.outputChannelSlider().active);
    outEntry_->setPlaceholderText(qs(t().channel_entry_hint()));
    outEntry_->setAccessibleName(qs(t().channel_entry_sends()));
    if (outEntry_->styleSheet().isEmpty())
        outEntry_->setToolTip(qs(t().channel_entry_sends()));

    shiftCard_->setVisible(shown && s.offersShiftSliders());
    const auto bw = s.bandwidthShift();
    shiftCard_->setRowVisible(bwLabel_, bw.present);
    bwLabel_->setText(qs(t().bwadj() + ": " + bw.valueText));
    bwSlider_->configure(bw.slider);
    const auto freq = s.frequencyShift();
    shiftCard_->setRowVisible(freqLabel_, freq.present);
    freqLabel_->setText(qs(t().freqadj() + ": " + freq.valueText));
    freqSlider_->configure(freq.slider);
    const auto lev = s.levelShift();
    shiftCard_->setRowVisible(levLabel_, lev.present);
    levLabel_->setText(qs(t().levadj() + ": " + lev.valueText));
    levSlider_->configure(lev.slider);
    levSlider_->setAccent(lev.warning ? kWarningRed : kSliderBlue);
}

QWidget* SlotDetailScreen::channelRow(RangeSlider* slider, QLineEdit* entry, bool input)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 1);
    entry->setObjectName(input ? QStringLiteral("inputChannelEntry") : QStringLiteral("outputChannelEntry"));
    entry->setFixedWidth(150);
    entry->setClearButtonEnabled(true);
    layout->addWidget(entry);
    // Enter takes the typed channel (see eventFilter); on an empty entry it
    // confirms the editor, as everywhere in it.
    entry->installEventFilter(this);
    connect(entry, &QLineEdit::textEdited, entry, [entry] { entry->setStyleSheet(QString()); });
    return row;
}

void SlotDetailScreen::takeTypedChannel(QLineEdit* entry, bool input)
{
    const std::optional<int> index = channelIndexOf(entry->text().toStdString(), context_.table);
    const SliderRange range = input ? state_->inputChannelSlider() : state_->outputChannelSlider();
    if (!index || !range.active || *index < range.min || *index > range.max) {
        entry->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #F44336; }"));
        entry->setToolTip(qs(t().channel_entry_unknown()));
        logWarning("Filter " + std::to_string(state_->working().id + 1) + ": typed channel \"" +
                       entry->text().toStdString() + "\" is not one it can take",
                   kLogTag);
        return;
    }
    if (input)
        state_->moveInputChannel(*index);
    else
        state_->moveOutputChannel(*index);
    entry->clear();
    entry->setStyleSheet(QString());
    refresh();
}

bool SlotDetailScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Return in a channel entry is the entry's: it does not confirm the editor too.
    if ((watched == inEntry_ || watched == outEntry_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* entry = static_cast<QLineEdit*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !entry->text().isEmpty()) {
            takeTypedChannel(entry, entry == inEntry_);
            return true;
        }
    }
    return DetailPage::eventFilter(watched, event);
}

void SlotDetailScreen::retranslate()
{
    setTitle(qs(t().slot() + " " + std::to_string(state_->working().id + 1)));
    buttons_->retranslate();
    refresh();
}

void SlotDetailScreen::confirm()
{
    logInfo("Filter " + std::to_string(state_->working().id + 1) + " confirmed", kLogTag);
    closeWith(std::any(state_->working()));
}

void SlotDetailScreen::clear()
{
    state_->clear();
    refresh();
}

QStringList SlotDetailScreen::rowTexts() const
{
    QStringList texts;
    for (const QLabel* label :
         {enableLabel_, inputLabel_, widthLabel_, inLabel_, outLabel_, bwLabel_, freqLabel_, levLabel_}) {
        if (label->isVisibleTo(this))
            texts << label->text();
    }
    return texts;
}

}  // namespace vek::ui
