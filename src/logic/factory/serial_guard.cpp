/*
 * Puts a log line around each write of a serial, in two steps that must come in pairs. admit()
 * appends a "sent" line and remembers it in pending_; record() swaps that line for the outcome and
 * frees the guard for the next unit. In between, further requests are refused as busy. The phrases
 * for the operator are built from the log's own entry of the serial.
 */
#include "logic/factory/serial_guard.h"

#include "core/factory/production_barcode.h"

namespace vek {

SerialGuard::SerialGuard(QString logFolder) : log_(std::move(logFolder)) {}

std::optional<SerialRefusal> SerialGuard::admit(int serial, const std::string& barcode, bool reprogram)
{
    if (pending_)
        return SerialRefusal{SerialRefusal::Kind::busy, Phrase(&Translations::fac_busy_unit), {}};
    try {
        // With `reprogram` the lookup is skipped, and the same serial gets a second line marked as
        // re-programmed.
        if (!reprogram)
            if (const auto given = log_.givenEntryOf(serial))
                return SerialRefusal{SerialRefusal::Kind::alreadyGiven, alreadyGiven(serial, *given), {}};
        ProductionLogEntry sent;
        sent.time = QDateTime::currentDateTimeUtc();
        sent.serial = serial;
        sent.barcode = barcode;
        sent.result = std::string(ProductionLogEntry::kSent) + (reprogram ? ProductionLogEntry::kReprogrammed : "");
        log_.append(sent);
        // Set only once append() has returned: if it throws, nothing is pending and the guard can
        // be asked again.
        pending_ = sent;
        reprogram_ = reprogram;
    } catch (const ProductionLogError& e) {
        // Reached when the log cannot be read as well as when it cannot be written, since
        // givenEntryOf() throws the same error.
        return SerialRefusal{SerialRefusal::Kind::logUnwritable, Phrase(&Translations::fac_nothing_sent, {e.reason()}),
                             e.reason()};
    }
    return std::nullopt;
}

// Only the confirmed texts keep a serial taken. A result such as "not confirmed: ..." matches
// neither confirmed() nor sentOnly(), so the serial may be admitted again.
std::string SerialGuard::outcomeOf(const ExchangeResult& exchange, bool reprogram)
{
    if (exchange.confirmed())
        return std::string(ProductionLogEntry::kConfirmed) + (reprogram ? ProductionLogEntry::kReprogrammed : "");
    return (exchange.frameWritten ? "not confirmed: " : "not sent: ") + exchange.message.english();
}

std::optional<Phrase> SerialGuard::record(const ExchangeResult& exchange, bool unitReprogrammed)
{
    if (!pending_)
        return std::nullopt;
    ProductionLogEntry entry = *pending_;
    // Freed before the log is touched, so a failed replacement does not leave the guard busy for
    // good.
    pending_.reset();
    entry.time = QDateTime::currentDateTimeUtc();
    entry.result = outcomeOf(exchange, reprogram_ || unitReprogrammed);
    try {
        // Finds the line by serial and "sent" state, so the new time and result do not matter to
        // the search.
        log_.replaceSent(entry);
    } catch (const ProductionLogError& e) {
        return e.reason();
    }
    return std::nullopt;
}

Phrase SerialGuard::carriedBy(const UnitSerial& unit) const
{
    if (!unit.known())
        return Phrase(&Translations::fac_carried_unreadable, {unit.why});
    const Phrase serial = Phrase::plain(ProductionBarcode::counterText(unit.serial));
    try {
        if (const auto given = log_.givenEntryOf(unit.serial)) {
            const Phrase when = Phrase::plain(given->time.toString(Qt::ISODate).toStdString());
            if (given->barcode.empty())
                return Phrase(&Translations::fac_carries_given, {serial, when});
            return Phrase(&Translations::fac_carries_given_barcode, {serial, when, Phrase::plain(given->barcode)});
        }
    } catch (const ProductionLogError& e) {
        // An unreadable log becomes part of the answer, so the operator still learns the serial
        // read from the unit.
        return Phrase(&Translations::fac_carries_log_unreadable, {serial, e.reason()});
    }
    return Phrase(&Translations::fac_carries_not_listed, {serial});
}

Phrase SerialGuard::alreadyGiven(int serial, const ProductionLogEntry& given)
{
    const Phrase number = Phrase::plain(ProductionBarcode::counterText(serial));
    const Phrase when = Phrase::plain(given.time.toString(Qt::ISODate).toStdString());
    if (given.barcode.empty())
        return Phrase(&Translations::fac_already_given, {number, when});
    return Phrase(&Translations::fac_already_given_barcode, {number, when, Phrase::plain(given.barcode)});
}

}  // namespace vek
