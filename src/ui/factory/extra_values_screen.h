#pragma once
// The extra-values screen: every special value of a unit as a row, sent to
// the next unit held to the reader, and the unit's temperature read back
// ("[MAX: 41°C][NOW: 35°C]" in the TEMP row). The rows share the global
// password that goes with a serial: a new serial in the SERIAL row derives
// it with the rule in force; it is shown as "***" only.

#include "core/factory/global_password_rule.h"
#include "core/flavor/custom_defaults.h"
#include "logic/factory/special_value_sender.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace vek::ui {

class FactoryPrompts;
class SpecialValueRowWidget;

class ExtraValuesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kReadTemperature = "LEGGI TEMPERATURA";

    ExtraValuesScreen(SpecialValueSender& sender, FactoryPrompts& prompts,
                      std::shared_ptr<const GlobalPasswordRule> rule, const CustomDefaults& flavor,
                      QWidget* parent = nullptr);

    const std::vector<SpecialValueRowWidget*>& rows() const { return rows_; }
    SpecialValueRowWidget* row(SpecialValue kind) const;
    QLabel* statusLabel() const { return status_; }
    int globalPassword() const { return globalPassword_; }

    // The temperature text of a reading.
    static QString temperatureText(const TemperatureReading& reading);

private:
    void act(SpecialValueRowWidget* row);
    void start(SpecialValueRowWidget* row, bool reprogram, std::optional<UnitSerial> unit = std::nullopt);
    void askToReprogram(const SpecialValueResult& result);
    void refuse(const SpecialValueRow& row, const Phrase& reason);
    void onFinished(const SpecialValueResult& result);

    SpecialValueSender& sender_;
    FactoryPrompts& prompts_;
    std::shared_ptr<const GlobalPasswordRule> rule_;
    const CustomDefaults& flavor_;
    int globalPassword_ = StandardGlobalPasswordRule::kFallback;
    std::vector<SpecialValueRowWidget*> rows_;
    QLabel* status_;
    bool reprogram_ = false;  // the word given for the value being sent
};

}  // namespace vek::ui
