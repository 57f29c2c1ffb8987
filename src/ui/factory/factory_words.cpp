#include "ui/factory/factory_words.h"

#include "core/i18n/locale_settings.h"

namespace vek::ui {

QString factoryText(const std::string& text)
{
    return QString::fromStdString(text);
}

QString said(const Phrase& phrase)
{
    return QString::fromStdString(phrase.in(t()));
}

QString valueName(const SpecialValueRow& row)
{
    switch (row.kind) {
        case SpecialValue::FactoryTest:
            return factoryText(t().fac_value_factory_test());
        case SpecialValue::Serial:
            return factoryText(t().fac_value_serial());
        case SpecialValue::Barcode:
            return factoryText(t().fac_value_barcode());
        case SpecialValue::Upgrade:
            return factoryText(t().fac_value_upgrade());
        default:
            break;
    }
    return QString::fromStdString(row.header);
}

}  // namespace vek::ui
