#include "ui/factory/production_lists.h"

#include "core/i18n/locale_settings.h"
#include "ui/factory/factory_words.h"

namespace vek::ui {
namespace {

std::vector<ProductionListEntry> coded(std::initializer_list<std::pair<const char*, QString>> entries)
{
    std::vector<ProductionListEntry> out;
    for (const auto& [code, name] : entries)
        out.push_back({QStringLiteral("[%1] %2").arg(QLatin1String(code), name), QString::fromLatin1(code)});
    return out;
}

}  // namespace

std::vector<ProductionListEntry> productionTesters()
{
    // The guest is named in the language; the testers by their own names.
    return coded({{"X", factoryText(t().fac_guest())},
                  {"B", QStringLiteral("BERTOLDI")},
                  {"L", QStringLiteral("LANZA")},
                  {"A", QStringLiteral("ARDUINI")},
                  {"C", QStringLiteral("CORSINI")},
                  {"E", QStringLiteral("EMILIANI")},
                  {"F", QStringLiteral("FANTONI")},
                  {"R", QStringLiteral("RIGHETTI")},
                  {"G", QStringLiteral("GUERRINI")},
                  {"M", QStringLiteral("MAZZONI")}});
}

std::vector<ProductionListEntry> productionBenches()
{
    std::vector<ProductionListEntry> out;
    for (int bench = 1; bench <= 7; ++bench)
        out.push_back({QStringLiteral("[%1]").arg(bench), QString::number(bench)});
    return out;
}

std::vector<ProductionListEntry> productionCustomers()
{
    return coded({{"V", QStringLiteral("VEK")},
                  {"A", QStringLiteral("ALTAIR")},
                  {"N", QStringLiteral("NORDA")},
                  {"S", QStringLiteral("SIRIO")},
                  {"T", QStringLiteral("TERRA")},
                  {"P", QStringLiteral("POLARIS")}});
}

std::vector<ProductionListEntry> productionProducts()
{
    return coded({{"BF", QStringLiteral("VX-11")},
                  {"BG", QStringLiteral("VX-7Q")},
                  {"BC", QStringLiteral("VX-PRG/N")},
                  {"BE", QStringLiteral("VX-12")},
                  {"BD", QStringLiteral("VX-8Q")},
                  {"BN", QStringLiteral("VX-PRG/60N")}});
}

}  // namespace vek::ui
