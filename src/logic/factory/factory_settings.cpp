#include "logic/factory/factory_settings.h"

#include "logic/factory/keyed_global_password_rule.h"

#include <QSettings>

#include <stdexcept>

namespace vek {
namespace {

const QString kRuleKey = QStringLiteral("production/passwordRule");
const QString kKeyFileKey = QStringLiteral("production/passwordKeyFile");

const QString kTesterKey = QStringLiteral("production/tester");
const QString kBenchKey = QStringLiteral("production/bench");
const QString kCustomerKey = QStringLiteral("production/customer");
const QString kProductKey = QStringLiteral("production/product");
const QString kHwKey = QStringLiteral("production/hardwareRelease");
const QString kFwKey = QStringLiteral("production/firmwareRelease");

void loadText(const QSettings& settings, const QString& key, std::size_t length, std::string& into)
{
    const QString value = settings.value(key).toString();
    if (!value.isEmpty() && static_cast<std::size_t>(value.size()) == length)
        into = value.toStdString();
}

void loadRelease(const QSettings& settings, const QString& key, int& into)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    if (ok && value >= 10 && value <= 99)
        into = value;
}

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

ProductionChoice RememberedProductionChoice::load(const QSettings& settings, ProductionChoice defaults)
{
    ProductionChoice choice = std::move(defaults);
    loadText(settings, kTesterKey, 1, choice.tester);
    loadText(settings, kBenchKey, 1, choice.bench);
    loadText(settings, kCustomerKey, 1, choice.customer);
    loadText(settings, kProductKey, 2, choice.product);
    loadRelease(settings, kHwKey, choice.hw);
    loadRelease(settings, kFwKey, choice.fw);
    return choice;
}

void RememberedProductionChoice::save(QSettings& settings, const ProductionChoice& choice)
{
    settings.setValue(kTesterKey, QString::fromStdString(choice.tester));
    settings.setValue(kBenchKey, QString::fromStdString(choice.bench));
    settings.setValue(kCustomerKey, QString::fromStdString(choice.customer));
    settings.setValue(kProductKey, QString::fromStdString(choice.product));
    settings.setValue(kHwKey, choice.hw);
    settings.setValue(kFwKey, choice.fw);
}

std::unique_ptr<GlobalPasswordRule> PasswordRuleChoice::makeRule() const
{
    if (rule == QLatin1String(kStandard))
        return std::make_unique<StandardGlobalPasswordRule>();
    if (rule == QLatin1String(kKeyed)) {
        if (keyFile.isEmpty())
            throw PasswordKeyError(Phrase(&Translations::fac_key_not_set));
        return std::make_unique<KeyedGlobalPasswordRule>(KeyedGlobalPasswordRule::fromKeyFile(keyFile));
    }
    throw std::invalid_argument("unknown global password rule \"" + rule.toStdString() + "\" (standard or keyed)");
}

}  // namespace vek
