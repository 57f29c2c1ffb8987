#include "logic/factory/production_programmer.h"

#include "core/factory/factory_frames.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"

namespace vek {
namespace {

constexpr const char* kTag = "ZorbelWidget";
constexpr const char* kAlert = "AVVICINATI";

}  // namespace

ProductionProgrammer::ProductionProgrammer(ProductionSetup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      guard_(setup_.logFolder),
      counter_(1),
      exchange_(setup_.service, setup_.timings)
{
    qRegisterMetaType<vek::ProductionResult>();
    if (!setup_.rule)
        setup_.rule = std::make_shared<StandardGlobalPasswordRule>();
    // Past every serial a unit may hold: a unit that confirmed it, or one it
    // was sent to when the tool stopped before the outcome was written.
    if (const auto last = guard_.log().lastGivenSerial()) {
        counter_.set(*last);
        spent_ = !counter_.advance();
    }
    try {
        guard_.log().checkWritable();
    } catch (const ProductionLogError& e) {
        logProblem_ = e.reason();
        logError(std::string(e.what()) + ": nothing is sent until it can be", kTag);
    }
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

std::optional<Phrase> ProductionProgrammer::sendSerialAndBarcode(const CalendarDate& date,
                                                                 std::optional<UnitSerial> reprogram)
{
    if (busy())
        return Phrase(&Translations::fac_busy_unit);
    const int serial = counter_.value();
    std::string barcode;
    try {
        barcode = barcodeFor(date);
    } catch (const BarcodeError& e) {
        return Phrase(&Translations::fac_barcode_not_composed, {Phrase::plain(e.what())});
    }
    if (spent_)
        return Phrase(&Translations::fac_no_serial_left);
    // The unit's line comes first: without it no serial is sent, so none
    // can be given twice after a restart.
    if (const auto refused = guard_.admit(serial, barcode)) {
        if (refused->alreadyGiven())
            return Phrase(&Translations::fac_choose_another, {refused->reason});
        if (refused->kind == SerialRefusal::Kind::logUnwritable)
            logProblem_ = refused->logProblem;
        return refused->reason;
    }
    logProblem_.reset();
    const int password = setup_.rule->passwordFor(serial);
    const FactoryFrame frame = FactoryFrames(setup_.customerId).serialAndBarcode(serial, password, barcode);
    logInfo("Actual NFC: serial=" + ProductionBarcode::counterText(serial) + ", barcode=" + barcode, kTag);
    logDebug("all: " + frame.loggable(), kTag);

    ProductionResult result;
    result.action = ProductionResult::Action::serialAndBarcode;
    result.serial = serial;
    result.barcode = barcode;
    pending_ = result;
    UnitCheck check;
    check.layoutOf = setup_.layoutOf ? setup_.layoutOf : [](int) { return std::optional<cfg_version>(); };
    // A blank unit, or the one the operator agreed to re-program as it was found.
    check.admits = [reprogram](const UnitSerial& unit) { return unit.blank() || (reprogram && unit == *reprogram); };
    exchange_.start({ExchangeStep{frame}}, kAlert, std::move(check));
    return std::nullopt;
}

Phrase ProductionProgrammer::heldBackReason(const UnitSerial& unit) const
{
    return guard_.carriedBy(unit);
}

std::optional<Phrase> ProductionProgrammer::sendFactoryTestEnable()
{
    if (busy())
        return Phrase(&Translations::fac_busy_unit);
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
        const bool reprogrammed = exchange.confirmed() && exchange.unit && !exchange.unit->blank();
        if (result.heldBack())
            result.exchange.message = heldBackReason(*exchange.unit);
        else if (reprogrammed)
            logInfo("re-programmed on the operator's word: " + heldBackReason(*exchange.unit).english(), kTag);
        if (exchange.confirmed()) {
            // The unit holds this serial now: the next unit gets the next one.
            counter_.set(result.serial);
            result.counterSpent = !counter_.advance();
            logInfo(
                "New NFC: serial=" + ProductionBarcode::counterText(counter_.value()) + ", barcode=" + result.barcode,
                kTag);
        } else {
            logWarning("serial " + ProductionBarcode::counterText(result.serial) +
                           (exchange.frameWritten ? " not confirmed: " : " not sent: ") +
                           result.exchange.message.english() + "; the counter stays",
                       kTag);
        }
        // The unit's line, written before it was sent, takes the outcome. If
        // it cannot, the line stays "sent": the serial counts as given.
        if (auto problem = guard_.record(result.exchange, reprogrammed)) {
            result.logError = *problem;
            logProblem_ = *problem;
            logError(result.logError.english(), kTag);
        }
        if (exchange.confirmed())
            spent_ = result.counterSpent;
    } else if (!exchange.confirmed()) {
        logWarning("factory test not confirmed: " + exchange.message.english(), kTag);
    }
    Q_EMIT finished(result);
}

}  // namespace vek
