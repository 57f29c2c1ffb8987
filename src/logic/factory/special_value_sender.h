#pragma once
// Sends the special values of the extra-values screen to a unit, one NFC
// session each: a single value, the upgrade test block (its two steps one
// after the other, the second only once the unit confirmed the first), or
// the temperature request, whose reading is taken only from the unit's real
// answer (command 107, direction 170 or 1; present temperature in payload
// byte 0, the highest in byte 1).
//
// With a production log, SERIAL and BARCODE keep the production panel's
// rule (SerialGuard): the unit's line is written first, and a serial a unit
// may already hold (for a barcode, the one of its counter) is sent only when
// the operator chose to re-program the unit. The unit's own serial is read
// back first, in the same session: a unit that carries another serial, or
// whose memory does not tell, is held back untouched until the operator says
// to re-program it.

#include "core/factory/factory_frames.h"
#include "logic/factory/serial_guard.h"
#include "logic/factory/special_command_exchange.h"

#include <QObject>

#include <optional>
#include <string>

namespace vek {

struct TemperatureReading {
    int now = 0;      // °C
    int highest = 0;  // °C
};

struct SpecialValueResult {
    SpecialValue kind = SpecialValue::FactoryTest;
    ExchangeResult exchange;
    std::optional<TemperatureReading> temperature;  // TEMP only, from a confirmed answer
    // SERIAL and BARCODE: why the production log could not take the outcome.
    Phrase logError;

    bool confirmed() const { return exchange.confirmed(); }
    // SERIAL and BARCODE: nothing was sent, the unit carries another serial
    // or does not tell (exchange.unit says which).
    bool heldBack() const { return exchange.outcome == ExchangeOutcome::heldBack; }
};

class SpecialValueSender : public QObject {
    Q_OBJECT
public:
    SpecialValueSender(std::shared_ptr<NfcTagService> service, int customerId, ExchangeTimings timings = {},
                       QObject* parent = nullptr);

    // Sends the row's value (bounded as the row bounds it) to the next unit
    // presented; TEMP asks for the temperature, UPGRADE sends the two steps.
    // Refused with the reason, nothing sent, while an exchange runs or when
    // the value cannot be sent (a barcode that is not 19 characters, the
    // global password row).
    // SERIAL and BARCODE with a production log: refused, with the reason,
    // when a unit may already hold the serial, unless `reprogram`; held back
    // from a unit that carries another serial unless `unit` is what it was
    // found carrying when it was held back (the operator's explicit word).
    std::optional<Phrase> send(SpecialValue kind, long long number, const std::string& text, int globalPassword,
                               bool reprogram = false, std::optional<UnitSerial> unit = std::nullopt);

    // SERIAL and BARCODE go through the production log in `folder` from now
    // on, and look at the unit's serial first (with the models' layouts).
    void keepProductionLog(const QString& folder, ModelLayoutLookup layoutOf = {});
    // Why the value would be refused as given before (a unit may hold its
    // serial, and the production log's line of it), or nothing. Throws
    // ProductionLogError when the log cannot be read.
    std::optional<Phrase> givenBefore(SpecialValue kind, long long number, const std::string& text) const;
    // The serial a SERIAL or BARCODE value gives a unit (a barcode's counter),
    // or why it has none.
    static std::optional<int> serialOf(SpecialValue kind, long long number, const std::string& text);

    void cancel();
    bool busy() const { return exchange_.running(); }

    // The temperature in an answer of the unit, when it is one.
    static std::optional<TemperatureReading> temperatureOf(const NfcBytes& answer);

Q_SIGNALS:
    void finished(vek::SpecialValueResult result);

private:
    int customerId_;
    SpecialCommandExchange exchange_;
    std::optional<SpecialValue> pending_;
    std::optional<SerialGuard> guard_;
    ModelLayoutLookup layoutOf_;
    int sentSerial_ = 0;  // SERIAL and BARCODE: the serial the value gives
};

}  // namespace vek

Q_DECLARE_METATYPE(vek::SpecialValueResult)
