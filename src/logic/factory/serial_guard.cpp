#include "factory/serial_guard.h"

#include "factory/production_barcode.h"

namespace vek {

SerialGuard::SerialGuard(QString logFolder) : log_(std::move(logFolder)) {}

std::optional<SerialRefusal> SerialGuard::admit(int serial, const std::string& barcode, bool reprogram)
{
    if (pending_)
        return SerialRefusal{SerialRefusal::Kind::busy, "another unit is being programmed", {}};
    try {
        if (!reprogram)
            if (const auto given = log_.givenEntryOf(serial))
                return SerialRefusal{SerialRefusal::Kind::alreadyGiven,
                                     "serial " + ProductionBarcode::counterText(serial) +
                                         " was already given to a unit on " +
                                         given->time.toString(Qt::ISODate).toStdString() +
                                         (given->barcode.empty() ? "" : " (barcode " + given->barcode + ")"),
                                     {}};
        ProductionLogEntry sent;
        sent.time = QDateTime::currentDateTimeUtc();
        sent.serial = serial;
        sent.barcode = barcode;
        sent.result = std::string(ProductionLogEntry::kSent) + (reprogram ? ProductionLogEntry::kReprogrammed : "");
        log_.append(sent);
        pending_ = sent;
        reprogram_ = reprogram;
    } catch (const ProductionLogError& e) {
        return SerialRefusal{SerialRefusal::Kind::logUnwritable, std::string(e.what()) + ": nothing sent", e.what()};
    }
    return std::nullopt;
}

std::string SerialGuard::outcomeOf(const ExchangeResult& exchange, bool reprogram)
{
    if (exchange.confirmed())
        return std::string(ProductionLogEntry::kConfirmed) + (reprogram ? ProductionLogEntry::kReprogrammed : "");
    return (exchange.frameWritten ? "not confirmed: " : "not sent: ") + exchange.message;
}

std::optional<std::string> SerialGuard::record(const ExchangeResult& exchange, bool unitReprogrammed)
{
    if (!pending_)
        return std::nullopt;
    ProductionLogEntry entry = *pending_;
    pending_.reset();
    entry.time = QDateTime::currentDateTimeUtc();
    entry.result = outcomeOf(exchange, reprogram_ || unitReprogrammed);
    try {
        log_.replaceSent(entry);
    } catch (const ProductionLogError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

std::string SerialGuard::carriedBy(const UnitSerial& unit) const
{
    if (!unit.known())
        return "the serial this unit carries cannot be read (" + unit.why + ")";
    const std::string text = "the unit already carries serial " + ProductionBarcode::counterText(unit.serial);
    try {
        if (const auto given = log_.givenEntryOf(unit.serial))
            return text + ", given on " + given->time.toString(Qt::ISODate).toStdString() +
                   (given->barcode.empty() ? "" : " with barcode " + given->barcode);
    } catch (const ProductionLogError& e) {
        return text + " (the production log cannot be read: " + e.what() + ")";
    }
    return text + ", which this production log does not list";
}

}  // namespace vek
