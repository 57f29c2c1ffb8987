#pragma once
// Programming units at the end of production: serial number, global
// password and barcode in one NFC special command, and the factory-test
// enable. The serial and the barcode are taken when the tester presses the
// button; the unit must confirm the write (its answer read back from the
// tag) before the counter moves on, and the counter stops at 65535.
//
// Each unit's line is written to the production log before its serial is
// sent (nothing is sent while the log cannot be written) and then takes the
// outcome; the counter resumes after a restart past the highest serial a
// unit may hold, and such a serial is never sent again.
// The global password comes from the rule in force and is never logged.
//
// The unit's serial is read back before anything is sent, in the same
// session: a unit that already carries one (pressed twice, a unit back from
// the line), or whose memory does not tell, is held back untouched until the
// operator says to re-program it, and its line then says so.

#include "core/factory/global_password_rule.h"
#include "core/factory/production_barcode.h"
#include "core/factory/production_counter.h"
#include "logic/factory/production_log.h"
#include "logic/factory/serial_guard.h"
#include "logic/factory/special_command_exchange.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace vek {

struct ProductionSetup {
    std::shared_ptr<NfcTagService> service;
    int customerId = 0;
    std::shared_ptr<const GlobalPasswordRule> rule;
    QString logFolder;
    ExchangeTimings timings;
    // The layouts of the models a unit's configuration may name (read on the
    // reader's thread); without them only a unit's answer to its last serial
    // tells what it carries.
    ModelLayoutLookup layoutOf;
};

struct ProductionResult {
    enum class Action { serialAndBarcode, factoryTest };
    Action action = Action::serialAndBarcode;
    ExchangeResult exchange;
    int serial = 0;       // the serial sent (serial and barcode)
    std::string barcode;  // the barcode sent
    // The counter is spent: the unit took 65535, no serial is left.
    bool counterSpent = false;
    // Why the production log could not be written, when it could not.
    Phrase logError;

    bool confirmed() const { return exchange.confirmed(); }
    // Nothing was sent: the unit already carries a serial, or its memory does
    // not tell (exchange.unit says which); the operator may re-program it.
    bool heldBack() const { return exchange.outcome == ExchangeOutcome::heldBack; }
};

class ProductionProgrammer : public QObject {
    Q_OBJECT
public:
    // The counter starts one past the highest serial confirmed in the log
    // (1 on an empty log). Throws ProductionLogError when the log exists but
    // cannot be read: production must not start without knowing the serials
    // given.
    explicit ProductionProgrammer(ProductionSetup setup, QObject* parent = nullptr);

    ProductionChoice choice() const;  // counter included
    void setChoice(const ProductionChoice& choice);
    ProductionCounter& counter() { return counter_; }
    const ProductionCounter& counter() const { return counter_; }

    // The barcode the next unit gets today, or why it cannot be composed.
    std::string barcodeFor(const CalendarDate& date) const;

    // Sends serial (the counter now), global password and barcode (of
    // `date`) to the next unit presented. Refused, with the reason and
    // nothing sent, while an exchange runs, when the barcode cannot be
    // composed or when a unit already confirmed this serial. A unit that
    // carries a serial is held back unless `reprogram` is what it was found
    // carrying when it was held back (the operator's explicit word).
    std::optional<Phrase> sendSerialAndBarcode(const CalendarDate& date,
                                               std::optional<UnitSerial> reprogram = std::nullopt);

    // What a held-back unit carries, in the words of the question put to the
    // operator: "the unit already carries serial 00042 (…)".
    Phrase heldBackReason(const UnitSerial& unit) const;
    std::optional<Phrase> sendFactoryTestEnable();

    // Gives up the wait for a unit (a dismissed dialog).
    void cancel();
    bool busy() const { return exchange_.running(); }

    const ProductionLog& log() const { return guard_.log(); }
    // Why the production log cannot be written (nothing is sent meanwhile),
    // or nothing when it can.
    const std::optional<Phrase>& logProblem() const { return logProblem_; }
    // No serial is left: a unit took 65535.
    bool spent() const { return spent_; }
    const GlobalPasswordRule& rule() const { return *setup_.rule; }

Q_SIGNALS:
    void finished(vek::ProductionResult result);

private:
    void onExchangeFinished(const ExchangeResult& exchange);

    ProductionSetup setup_;
    SerialGuard guard_;
    ProductionChoice choice_;
    ProductionCounter counter_;
    SpecialCommandExchange exchange_;
    std::optional<ProductionResult> pending_;
    std::optional<Phrase> logProblem_;
    bool spent_ = false;
};

}  // namespace vek

Q_DECLARE_METATYPE(vek::ProductionResult)
