/*
 * Keeps the choice of global password rule in the settings and turns it into a rule object; load
 * and save take any text, and only makeRule checks it.
 */
#include "factory/factory_settings.h"

#include "factory/keyed_global_password_rule.h"

#include <QSettings>

#include <stdexcept>

namespace vek {
namespace {

const QString kRuleKey = QStringLiteral("production/passwordRule");
const QString kKeyFileKey = QStringLiteral("production/passwordKeyFile");

}  // namespace

PasswordRuleChoice PasswordRuleChoice::load(const QSettings& settings)
{
    PasswordRuleChoice choice;
    // Without a stored value the standard rule applies; a missing key file reads as empty text.
    choice.rule = settings.value(kRuleKey, QString::fromLatin1(kStandard)).toString();
    choice.keyFile = settings.value(kKeyFileKey).toString();
    return choice;
}

void PasswordRuleChoice::save(QSettings& settings) const
{
    settings.setValue(kRuleKey, rule);
    settings.setValue(kKeyFileKey, keyFile);
}

std::unique_ptr<GlobalPasswordRule> PasswordRuleChoice::makeRule() const
{
    if (rule == QLatin1String(kStandard))
        return std::make_unique<StandardGlobalPasswordRule>();
    if (rule == QLatin1String(kKeyed)) {
        // An empty path is refused before any file is opened, with no fall back to the standard
        // rule.
        if (keyFile.isEmpty())
            throw PasswordKeyError("the keyed password rule is chosen but no key file is set");
        return std::make_unique<KeyedGlobalPasswordRule>(KeyedGlobalPasswordRule::fromKeyFile(keyFile));
    }
    throw std::invalid_argument("unknown global password rule \"" + rule.toStdString() + "\" (standard or keyed)");
}

}  // namespace vek
