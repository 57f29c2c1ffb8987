#include "factory/production_programmer.h"

#include "factory/factory_frames.h"
#include "log/debug_console.h"

namespace vek {
namespace {

constexpr const char* kTag = "ZorbelWidget";
constexpr const char* kAlert = "AVVICINATI";

}  // namespace

ProductionProgrammer::ProductionProgrammer(ProductionSetup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      log_(setup_.logFolder),
      counter_(1),
      exchange_(setup_.service, setup_.timings)
{
    qRegisterMetaType<vek::ProductionResult>();
    if (!setup_.rule)
        setup_.rule = std::make_shared<StandardGlobalPasswordRule>();
    if (const auto last = log_.lastConfirmedSerial()) {
        counter_.set(*last);
        counter_.advance();
    }
    if (log_.skippedLines() > 0)
        logWarning("the production log " + log_.path().toStdString() + " has " + std::to_string(log_.skippedLines()) +
                       " unreadable lines: they were skipped",
                   kTag);
    connect(&exchange_, &SpecialCommandExchange::finished, this, &ProductionProgrammer::onExchangeFinished);
}

ProductionChoice ProductionProgrammer::choice() const
{
    ProductionChoice out = choice_;
    out.counter = counter_.value();
    return out;
}

void ProductionProgrammer::setChoice(const ProductionChoice& choice)
{
    choice_ = choice;
    counter_.set(choice.counter);
}

std::string ProductionProgrammer::barcodeFor(const CalendarDate& date) const
{
    return ProductionBarcode::compose(choice(), date);
}

std::optional<std::string> ProductionProgrammer::sendSerialAndBarcode(const CalendarDate& date)
{
    if (busy())
        return "another unit is being programmed";
    const int serial = counter_.value();
    std::string barcode;
    try {
        barcode = barcodeFor(date);
    } catch (const BarcodeError& e) {
        return std::string("the barcode cannot be composed: ") + e.what();
    }
    try {
        if (const auto given = log_.confirmedEntryOf(serial))
            return "serial " + ProductionBarcode::counterText(serial) + " was already given to a unit on " +
                   given->time.toString(Qt::ISODate).toStdString() + " (barcode " + given->barcode +
                   "): choose another";
    } catch (const ProductionLogError& e) {
        return e.what();
    }
    const int password = setup_.rule->passwordFor(serial);
    const FactoryFrame frame = FactoryFrames(setup_.customerId).serialAndBarcode(serial, password, barcode);
    logInfo("Actual NFC: serial=" + ProductionBarcode::counterText(serial) + ", barcode=" + barcode, kTag);
    logDebug("all: " + frame.loggable(), kTag);

    ProductionResult result;
    result.action = ProductionResult::Action::serialAndBarcode;
    result.serial = serial;
    result.barcode = barcode;
    pending_ = result;
    exchange_.start({ExchangeStep{frame}}, kAlert);
    return std::nullopt;
}

std::optional<std::string> ProductionProgrammer::sendFactoryTestEnable()
{
    if (busy())
        return "another unit is being programmed";
    const FactoryFrame frame = FactoryFrames(setup_.customerId).factoryTestEnable();
    logDebug("all: " + frame.loggable(), kTag);
    ProductionResult result;
    result.action = ProductionResult::Action::factoryTest;
    pending_ = result;
    exchange_.start({ExchangeStep{frame}}, kAlert);
    return std::nullopt;
}

void ProductionProgrammer::cancel()
{
    exchange_.cancel();
}

void ProductionProgrammer::onExchangeFinished(const ExchangeResult& exchange)
{
    if (!pending_)
        return;
    ProductionResult result = *pending_;
    pending_.reset();
    result.exchange = exchange;

    if (result.action == ProductionResult::Action::serialAndBarcode) {
        if (exchange.confirmed()) {
            // The unit holds this serial now: the next unit gets the next one.
            counter_.set(result.serial);
            result.counterSpent = !counter_.advance();
            logInfo(
                "New NFC: serial=" + ProductionBarcode::counterText(counter_.value()) + ", barcode=" + result.barcode,
                kTag);
        } else {
            logWarning("serial " + ProductionBarcode::counterText(result.serial) +
                           " not confirmed: " + exchange.message + "; the counter stays",
                       kTag);
        }
        // A unit the frame reached is on record, whatever its answer.
        if (exchange.frameWritten || exchange.confirmed()) {
            ProductionLogEntry entry;
            entry.time = QDateTime::currentDateTimeUtc();
            entry.serial = result.serial;
            entry.barcode = result.barcode;
            entry.result = exchange.confirmed() ? ProductionLogEntry::kConfirmed : "not confirmed: " + exchange.message;
            try {
                log_.append(entry);
            } catch (const ProductionLogError& e) {
                result.logError = e.what();
                logError(result.logError, kTag);
            }
        }
    } else if (!exchange.confirmed()) {
        logWarning("factory test not confirmed: " + exchange.message, kTag);
    }
    Q_EMIT finished(result);
}

}  // namespace vek
