#include "ui/factory/extra_values_screen.h"

#include "core/factory/production_barcode.h"
#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
#include "core/log/debug_console.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_words.h"
#include "ui/factory/special_value_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vek::ui {
namespace {

constexpr const char* kTag = "_CollaudoDspExtraValuesState";

}  // namespace

ExtraValuesScreen::ExtraValuesScreen(SpecialValueSender& sender, FactoryPrompts& prompts,
                                     std::shared_ptr<const GlobalPasswordRule> rule, const CustomDefaults& flavor,
                                     QWidget* parent)
    : QWidget(parent), sender_(sender), prompts_(prompts), rule_(std::move(rule)), flavor_(flavor)
{
    setObjectName(QStringLiteral("extraValuesScreen"));
    auto* outer = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    outer->addWidget(status_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(4);
    for (const SpecialValueRow& row : specialValueRows(globalPassword_)) {
        auto* widget = new SpecialValueRowWidget(row, body);
        if (row.kind == SpecialValue::Barcode)
            widget->setText(ProductionBarcode::compose(ProductionChoice{}, todayLocal()));
        if (row.kind == SpecialValue::Serial)
            connect(widget, &SpecialValueRowWidget::submitted, this, [this](long long serial) {
                globalPassword_ = rule_->passwordFor(static_cast<int>(serial));
                if (auto* gbl = this->row(SpecialValue::GlobalPassword))
                    gbl->setNumber(globalPassword_);
            });
        connect(widget, &SpecialValueRowWidget::actionRequested, this, [this, widget] { act(widget); });
        column->addWidget(widget);
        rows_.push_back(widget);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    connect(&sender_, &SpecialValueSender::finished, this, &ExtraValuesScreen::onFinished);
}

SpecialValueRowWidget* ExtraValuesScreen::row(SpecialValue kind) const
{
    for (auto* widget : rows_)
        if (widget->row().kind == kind)
            return widget;
    return nullptr;
}

QString ExtraValuesScreen::temperatureText(const TemperatureReading& reading)
{
    return said(Phrase(&Translations::fac_temperature,
                       {Phrase::plain(std::to_string(reading.highest)), Phrase::plain(std::to_string(reading.now))}));
}

void ExtraValuesScreen::act(SpecialValueRowWidget* widget)
{
    // A value typed but not yet entered is taken as it stands.
    if (widget->input() && !widget->input()->text().isEmpty())
        widget->submit();
    const SpecialValueRow& row = widget->row();
    logInfo("[_selectAction] I'm going to set " + row.header, kTag);
    // A serial a unit may already hold goes out only to re-program a unit,
    // when the operator says so.
    std::optional<Phrase> given;
    try {
        given = sender_.givenBefore(row.kind, widget->number(), widget->text());
    } catch (const ProductionLogError& e) {
        refuse(row, Phrase(&Translations::fac_nothing_sent, {e.reason()}));
        return;
    }
    if (!given) {
        start(widget, false);
        return;
    }
    QPointer<SpecialValueRowWidget> asked(widget);
    prompts_.askReprogram(said(*given), [this, asked](bool reprogram) {
        if (!asked)
            return;
        if (reprogram)
            start(asked, true);
        else
            refuse(asked->row(), Phrase(&Translations::fac_cancelled_nothing_sent_short));
    });
}

void ExtraValuesScreen::refuse(const SpecialValueRow& row, const Phrase& reason)
{
    status_->setText(
        said(Phrase(&Translations::fac_value_refused, {Phrase::plain(valueName(row).toStdString()), reason})));
    status_->setStyleSheet(QStringLiteral("color: #C62828;"));
}

void ExtraValuesScreen::start(SpecialValueRowWidget* widget, bool reprogram, std::optional<UnitSerial> unit)
{
    const SpecialValueRow& row = widget->row();
    if (const auto refused =
            sender_.send(row.kind, widget->number(), widget->text(), globalPassword_, reprogram, std::move(unit))) {
        refuse(row, *refused);
        return;
    }
    reprogram_ = reprogram;
    const bool temperature = row.kind == SpecialValue::Temperature;
    WaitingRequest request;
    request.title = QString::fromStdString(t().stayclosetodevice());
    request.message = factoryText(temperature ? t().fac_waiting_data() : t().fac_writing_setting());
    request.background = temperature ? QColor(Qt::white) : QColor(0x21, 0x96, 0xF3);
    request.textColour = temperature ? QColor(Qt::black) : QColor(Qt::white);
    request.imageAsset = QString::fromStdString(flavor_.assetNfcDsp);
    prompts_.showWaiting(request, [this] { sender_.cancel(); });
    setEnabled(false);
}

void ExtraValuesScreen::onFinished(const SpecialValueResult& result)
{
    prompts_.closeWaiting();
    setEnabled(true);
    if (result.heldBack() && result.exchange.unit) {
        askToReprogram(result);
        return;
    }
    SpecialValueRowWidget* widget = row(result.kind);
    const Phrase name = Phrase::plain(widget ? valueName(widget->row()).toStdString() : std::string());
    if (result.kind == SpecialValue::Temperature && result.temperature && widget)
        widget->setMessage(temperatureText(*result.temperature));
    QString text;
    if (result.confirmed() && result.temperature)
        text = said(Phrase(&Translations::fac_value_answered,
                           {name, Phrase::plain(temperatureText(*result.temperature).toStdString())}));
    else if (result.confirmed())
        text = said(Phrase(&Translations::fac_value_confirmed, {name}));
    else if (result.exchange.outcome == ExchangeOutcome::cancelled)
        text = said(Phrase(&Translations::fac_value_cancelled, {name}));
    else
        text = said(Phrase(&Translations::fac_value_failed, {name, result.exchange.message}));
    if (result.kind == SpecialValue::Upgrade)
        text += QLatin1Char(' ') + said(Phrase(&Translations::fac_upgrade_steps,
                                               {Phrase::plain(std::to_string(result.exchange.stepsConfirmed)),
                                                Phrase::plain(std::to_string(FactoryFrames::kUpgradeSteps))}));
    if (!result.logError.empty())
        text += QLatin1Char(' ') + said(Phrase(&Translations::fac_value_log_failed, {result.logError}));
    status_->setText(text);
    status_->setStyleSheet(result.confirmed() && result.logError.empty() ? QStringLiteral("color: #2E7D32;")
                                                                         : QStringLiteral("color: #C62828;"));
}

// The unit on the reader carries another serial, or does not tell: the value
// goes to it only on the operator's explicit word, and only while it is the
// unit that was found.
void ExtraValuesScreen::askToReprogram(const SpecialValueResult& result)
{
    SpecialValueRowWidget* widget = row(result.kind);
    if (!widget)
        return;
    const Phrase& reason = result.exchange.message;
    refuse(widget->row(), Phrase(&Translations::fac_then_nothing_sent, {reason}));
    const QString why = said(reason);
    const QString question = said(
        Phrase(&Translations::fac_send_value, {Phrase::plain(valueName(widget->row()).toStdString()),
                                               Phrase::plain((why.left(1).toUpper() + why.mid(1)).toStdString())}));
    QPointer<SpecialValueRowWidget> asked(widget);
    const UnitSerial unit = *result.exchange.unit;
    const bool reprogram = reprogram_;
    prompts_.askReprogram(question, [this, asked, unit, reprogram](bool yes) {
        if (!asked)
            return;
        if (yes)
            start(asked, reprogram, unit);
        else
            refuse(asked->row(), Phrase(&Translations::fac_cancelled_nothing_sent_short));
    });
}

}  // namespace vek::ui
