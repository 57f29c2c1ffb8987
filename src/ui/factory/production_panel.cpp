#include "ui/factory/production_panel.h"

#include "core/i18n/locale_settings.h"
#include "core/i18n/translations.h"
#include "core/log/debug_console.h"
#include "logic/factory/factory_settings.h"
#include "ui/factory/factory_prompts.h"
#include "ui/factory/factory_words.h"
#include "ui/factory/production_lists.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace vek::ui {
namespace {

const QColor kGreen(0x4C, 0xAF, 0x50);

QComboBox* listBox(const std::vector<ProductionListEntry>& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const auto& entry : entries)
        box->addItem(entry.label, entry.value);
    return box;
}

QSpinBox* numberBox(int min, int max, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

QFrame* divider(int thickness, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(thickness);
    line->setStyleSheet(QStringLiteral("background: black;"));
    return line;
}

QString counterText(int counter)
{
    return QString::fromStdString(ProductionBarcode::counterText(counter));
}

Phrase counterPhrase(int counter)
{
    return Phrase::plain(ProductionBarcode::counterText(counter));
}

}  // namespace

ProductionPanel::ProductionPanel(ProductionProgrammer& programmer, FactoryPrompts& prompts,
                                 const CustomDefaults& flavor, std::function<CalendarDate()> today,
                                 QSettings* remembered, QWidget* parent)
    : QWidget(parent),
      programmer_(programmer),
      prompts_(prompts),
      flavor_(flavor),
      today_(std::move(today)),
      remembered_(remembered)
{
    setObjectName(QStringLiteral("productionPanel"));
    auto* outer = new QHBoxLayout(this);
    auto* strip = new QFrame(this);
    strip->setFixedWidth(8);
    strip->setStyleSheet(QStringLiteral("background: %1;").arg(kGreen.name()));
    outer->addWidget(strip);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);

    ProductionChoice initial = programmer_.choice();
    if (remembered_)
        initial = RememberedProductionChoice::load(*remembered_, initial);
    auto* form = new QFormLayout;
    tester_ = listBox(productionTesters(), this);
    bench_ = listBox(productionBenches(), this);
    customer_ = listBox(productionCustomers(), this);
    product_ = listBox(productionProducts(), this);
    // The lists start on the choice in force (a code no list has leaves the first).
    for (const auto& [box, value] : {std::pair{tester_, initial.tester}, std::pair{bench_, initial.bench},
                                     std::pair{customer_, initial.customer}, std::pair{product_, initial.product}})
        box->setCurrentIndex(std::max(0, box->findData(QString::fromStdString(value))));
    form->addRow(factoryText(t().fac_tester()), tester_);
    form->addRow(factoryText(t().fac_bench()), bench_);
    form->addRow(factoryText(t().fac_customer()), customer_);
    form->addRow(factoryText(t().fac_product()), product_);
    hw_ = numberBox(10, 99, initial.hw, this);
    fw_ = numberBox(10, 99, initial.fw, this);
    form->addRow(QStringLiteral("HW: "), hw_);
    form->addRow(QStringLiteral("FW: "), fw_);
    column->addLayout(form);
    column->addWidget(divider(4, this));

    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new QLabel(factoryText(t().fac_serial_label()), this));
    counter_ = numberBox(0, ProductionCounter::kMax, initial.counter, this);
    counter_->setAccessibleName(factoryText(t().fac_serial_name()));
    serialRow->addWidget(counter_, 1);
    column->addLayout(serialRow);

    auto* stepGrid = new QGridLayout;
    const std::vector<std::vector<int>> rows = {{1, -1}, {10000, 1000, 100, 10}, {-10000, -1000, -100, -10}};
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const int delta = rows[r][c];
            auto* button =
                new QPushButton((delta > 0 ? QStringLiteral("+") : QString()) + QString::number(delta), this);
            if (r == 0) {
                QFont big = button->font();
                big.setPointSize(big.pointSize() + 6);
                button->setFont(big);
                stepGrid->addWidget(button, r, c * 2, 1, 2);
            } else {
                stepGrid->addWidget(button, r, c);
            }
            connect(button, &QPushButton::clicked, this, [this, delta] {
                programmer_.counter().set(counter_->value());
                programmer_.counter().step(delta);
                counter_->setValue(programmer_.counter().value());
            });
            steps_.emplace_back(delta, button);
        }
    column->addLayout(stepGrid);
    column->addWidget(divider(1, this));
    column->addWidget(new QLabel(factoryText(t().fac_barcode_label()), this));
    barcode_ = new QLabel(this);
    barcode_->setObjectName(QStringLiteral("barcode"));
    QFont big = barcode_->font();
    big.setPointSize(24);
    barcode_->setFont(big);
    barcode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(barcode_);
    password_ = new QLabel(QStringLiteral("GBL_PSW: ***"), this);
    column->addWidget(password_);
    column->addWidget(divider(1, this));

    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton(factoryText(t().fac_send_serial()), this);
    factoryTest_ = new QPushButton(factoryText(t().fac_start_test()), this);
    buttons->addWidget(send_);
    buttons->addWidget(factoryTest_);
    column->addLayout(buttons);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    column->addWidget(status_);
    column->addStretch(1);

    const auto choose = [this](QComboBox* box, const char* line) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, line] {
            logInfo(std::string(line) + box->currentData().toString().toStdString(), kLogTag);
            applyChoice();
        });
    };
    choose(tester_, "COLLAUDATORE = ");
    choose(bench_, "BANCO = ");
    choose(customer_, "BRAND = ");
    choose(product_, "PRODOTTO = ");
    for (QSpinBox* box : {hw_, fw_, counter_})
        connect(box, &QSpinBox::valueChanged, this, &ProductionPanel::applyChoice);
    connect(send_, &QPushButton::clicked, this, &ProductionPanel::sendSerial);
    connect(factoryTest_, &QPushButton::clicked, this, &ProductionPanel::sendFactoryTest);
    connect(&programmer_, &ProductionProgrammer::finished, this, &ProductionPanel::onFinished);
    applyChoice();
}

QPushButton* ProductionPanel::stepButton(int delta) const
{
    for (const auto& [d, button] : steps_)
        if (d == delta)
            return button;
    return nullptr;
}

void ProductionPanel::applyChoice()
{
    ProductionChoice choice;
    choice.tester = tester_->currentData().toString().toStdString();
    choice.bench = bench_->currentData().toString().toStdString();
    choice.customer = customer_->currentData().toString().toStdString();
    choice.product = product_->currentData().toString().toStdString();
    choice.hw = hw_->value();
    choice.fw = fw_->value();
    choice.counter = counter_->value();
    programmer_.setChoice(choice);
    if (remembered_)
        RememberedProductionChoice::save(*remembered_, choice);
    refresh();
}

void ProductionPanel::refresh()
{
    try {
        const std::string barcode = programmer_.barcodeFor(today_());
        barcode_->setText(QString::fromStdString(barcode));
        logDebug("<BUILD2> barcode = " + barcode + " serial = " + counterText(counter_->value()).toStdString(),
                 kLogTag);
    } catch (const BarcodeError& e) {
        barcode_->setText(QStringLiteral("?"));
        showStatus(said(Phrase(&Translations::fac_barcode_not_composed, {Phrase::plain(e.what())})), false);
    }
    for (const auto& [delta, button] : steps_)
        button->setEnabled(!programmer_.busy() && programmer_.counter().stepApplies(delta));
}

void ProductionPanel::setLocked(bool locked)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{tester_, bench_, customer_, product_, hw_, fw_, counter_, send_, factoryTest_})
        w->setEnabled(!locked);
    for (const auto& [delta, button] : steps_)
        button->setEnabled(!locked && programmer_.counter().stepApplies(delta));
}

void ProductionPanel::showStatus(const QString& text, bool ok)
{
    status_->setText(text);
    status_->setStyleSheet(ok ? QStringLiteral("color: #2E7D32;") : QStringLiteral("color: #C62828;"));
}

void ProductionPanel::waitForUnit()
{
    setLocked(true);
    WaitingRequest request;
    request.title = QString::fromStdString(t().stayclosetodevice());
    request.message = factoryText(t().fac_come_closer());
    request.background = kGreen;
    request.textColour = Qt::white;
    request.imageAsset = QString::fromStdString(flavor_.assetNfcDsp);
    prompts_.showWaiting(request, [this] { programmer_.cancel(); });
}

void ProductionPanel::sendSerial()
{
    sendSerialTo(std::nullopt);
}

void ProductionPanel::sendSerialTo(std::optional<UnitSerial> reprogram)
{
    applyChoice();
    if (const auto refused = programmer_.sendSerialAndBarcode(today_(), std::move(reprogram))) {
        showStatus(said(*refused), false);
        return;
    }
    showStatus(said(Phrase(&Translations::fac_waiting_serial, {counterPhrase(programmer_.counter().value()),
                                                               Phrase::plain(barcode_->text().toStdString())})),
               true);
    waitForUnit();
}

void ProductionPanel::sendFactoryTest()
{
    if (const auto refused = programmer_.sendFactoryTestEnable()) {
        showStatus(said(*refused), false);
        return;
    }
    showStatus(factoryText(t().fac_waiting_test()), true);
    waitForUnit();
}

void ProductionPanel::onFinished(const ProductionResult& result)
{
    prompts_.closeWaiting();
    setLocked(false);
    if (result.heldBack() && result.exchange.unit) {
        askToReprogram(result);
        return;
    }
    QString text;
    const Phrase& reason = result.exchange.message;
    const auto more = [&text](const Phrase& sentence) { text += QLatin1Char(' ') + said(sentence); };
    if (result.action == ProductionResult::Action::serialAndBarcode) {
        const Phrase serial = counterPhrase(result.serial);
        if (result.confirmed()) {
            text = said(Phrase(&Translations::fac_programmed, {serial, Phrase::plain(result.barcode)}));
            if (result.counterSpent)
                more(Phrase(&Translations::fac_counter_spent));
        } else if (result.exchange.outcome == ExchangeOutcome::cancelled && !result.exchange.frameWritten) {
            text = said(Phrase(&Translations::fac_cancelled_nothing_sent, {serial}));
        } else {
            text = said(Phrase(&Translations::fac_not_programmed, {reason, serial}));
            if (result.exchange.frameWritten)
                more(Phrase(&Translations::fac_may_hold_serial, {serial}));
        }
        if (!result.logError.empty())
            more(Phrase(&Translations::fac_panel_log_failed, {result.logError}));
        const QSignalBlocker block(counter_);
        counter_->setValue(programmer_.counter().value());
    } else {
        text = result.confirmed() ? factoryText(t().fac_test_enabled_on_unit())
                                  : said(Phrase(&Translations::fac_test_not_enabled, {reason}));
    }
    showStatus(text, result.confirmed() && result.logError.empty());
    applyChoice();
}

// The unit on the reader carries a serial, or does not tell: it gets the
// counter's serial only on the operator's explicit word, and only while it is
// the unit that was found.
void ProductionPanel::askToReprogram(const ProductionResult& result)
{
    const Phrase serial = counterPhrase(result.serial);
    showStatus(said(Phrase(&Translations::fac_not_programmed, {result.exchange.message, serial})), false);
    const QString reason = said(result.exchange.message);
    const UnitSerial unit = *result.exchange.unit;
    QPointer<ProductionPanel> self(this);
    prompts_.askReprogram(
        said(Phrase(&Translations::fac_give_serial,
                    {serial, Phrase::plain((reason.left(1).toUpper() + reason.mid(1)).toStdString())})),
        [self, unit](bool reprogram) {
            if (self && reprogram)
                self->sendSerialTo(unit);
        });
}

}  // namespace vek::ui
