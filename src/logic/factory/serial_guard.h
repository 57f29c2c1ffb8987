#pragma once
// The rule of every write that gives a unit its serial or its barcode, the
// production panel's and the extra values' alike: the production log comes
// first (the unit's line is written, "sent", before anything goes out, and
// nothing is sent while the log cannot be written), a serial that a unit may
// already hold is not given again unless the operator says so (a unit
// re-programmed, which its line says), and the line then takes the outcome.

#include "logic/factory/production_log.h"
#include "logic/factory/special_command_exchange.h"
#include "logic/factory/unit_serial_reading.h"

#include <QString>

#include <optional>
#include <string>

namespace vek {

struct SerialRefusal {
    enum class Kind {
        busy,          // a line is waiting for its outcome
        alreadyGiven,  // a unit may hold the serial: the operator may still
                       // re-program a unit with it, explicitly
        logUnwritable  // the production log cannot be written
    };
    Kind kind = Kind::busy;
    Phrase reason;
    Phrase logProblem;  // logUnwritable: why the log cannot be written

    bool alreadyGiven() const { return kind == Kind::alreadyGiven; }
};

class SerialGuard {
public:
    explicit SerialGuard(QString logFolder);

    const ProductionLog& log() const { return log_; }

    // The entry of a unit that may already hold `serial`, if any. Throws
    // ProductionLogError when the log cannot be read.
    std::optional<ProductionLogEntry> givenEntryOf(int serial) const { return log_.givenEntryOf(serial); }

    // Before `serial` (and `barcode`, empty when none is sent) goes to a
    // unit: refused with the reason, nothing written, when a unit may
    // already hold the serial (unless `reprogram`) or when the log cannot be
    // written; otherwise the unit's line is written as sent.
    std::optional<SerialRefusal> admit(int serial, const std::string& barcode, bool reprogram = false);

    // The admitted line takes the outcome of its exchange. Returns why the
    // log could not take it (the line then stays "sent": the serial counts
    // as given), or nothing.
    // `unitReprogrammed`: the unit carried another serial and the operator
    // chose to re-program it, which a confirmed line then says.
    std::optional<Phrase> record(const ExchangeResult& exchange, bool unitReprogrammed = false);

    // What a unit held back carries, in the words put to the operator: "the
    // unit already carries serial 00042, given on … with barcode …".
    Phrase carriedBy(const UnitSerial& unit) const;

    // Why `serial` is not given again: the unit's line of `given` says a
    // unit may hold it ("serial 00042 was already given to a unit on …").
    static Phrase alreadyGiven(int serial, const ProductionLogEntry& given);

    bool pending() const { return pending_.has_value(); }
    // The outcome a line takes for an exchange (the log's English).
    static std::string outcomeOf(const ExchangeResult& exchange, bool reprogram);

private:
    ProductionLog log_;
    std::optional<ProductionLogEntry> pending_;
    bool reprogram_ = false;
};

}  // namespace vek
