#pragma once
// Sends the special values of the extra-values screen to a unit, one NFC
// session each: a single value, the upgrade test block (its two steps one
// after the other, the second only once the unit confirmed the first), or
// the temperature request, whose reading is taken only from the unit's real
// answer (command 107, direction 170 or 1; present temperature in payload
// byte 0, the highest in byte 1).

#include "factory/factory_frames.h"
#include "factory/special_command_exchange.h"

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

    bool confirmed() const { return exchange.confirmed(); }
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
    std::optional<std::string> send(SpecialValue kind, long long number, const std::string& text, int globalPassword);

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
};

}  // namespace vek

Q_DECLARE_METATYPE(vek::SpecialValueResult)
