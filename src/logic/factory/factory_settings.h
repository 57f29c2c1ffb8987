#pragma once
// The factory tool's settings that decide how units are programmed: which
// global-password rule is in force and, for the keyed rule, where its key
// file lies, and the production panel's choices. Kept in the tool's
// QSettings; the key itself never is.

#include "core/factory/global_password_rule.h"
#include "core/factory/production_barcode.h"

#include <QString>

#include <memory>

class QSettings;

namespace vek {

struct PasswordRuleChoice {
    static constexpr const char* kStandard = "standard";
    static constexpr const char* kKeyed = "keyed";

    QString rule = QString::fromLatin1(kStandard);
    QString keyFile;  // for the keyed rule

    // Reads "production/passwordRule" and "production/passwordKeyFile".
    static PasswordRuleChoice load(const QSettings& settings);
    void save(QSettings& settings) const;

    // The rule chosen. Throws PasswordKeyError when the keyed rule's key
    // file is missing or unfit, std::invalid_argument for an unknown rule:
    // production never falls back silently to another rule.
    std::unique_ptr<GlobalPasswordRule> makeRule() const;
};

// The production panel's choices (tester, bench, customer, product, hardware
// and firmware release), remembered between runs under "production/...".
// The counter is not: it follows the production log.
struct RememberedProductionChoice {
    // The choices stored, each in place of the one of `defaults` (a value
    // stored but unfit, as a release outside 10..99, is left out).
    static ProductionChoice load(const QSettings& settings, ProductionChoice defaults);
    static void save(QSettings& settings, const ProductionChoice& choice);
};

}  // namespace vek
