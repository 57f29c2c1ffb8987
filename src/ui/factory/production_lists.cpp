#include "factory/production_lists.h"

namespace vek::ui {
namespace {

std::vector<ProductionListEntry> coded(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::vector<ProductionListEntry> out;
    for (const auto& [code, name] : entries)
        out.push_back(
            {QStringLiteral("[%1] %2").arg(QLatin1String(code), QLatin1String(name)), QString::fromLatin1(code)});
    return out;
}

}  // namespace

std::vector<ProductionListEntry> productionTesters()
{
    return coded({{"X", "GUEST"},
                  {"B", "BERTOLDI"},
                  {"L", "LANZA"},
                  {"A", "ARDUINI"},
                  {"C", "CORSINI"},
                  {"E", "EMILIANI"},
                  {"F", "FANTONI"},
                  {"R", "RIGHETTI"},
                  {"G", "GUERRINI"},
                  {"M", "MAZZONI"}});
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
    return coded({{"V", "VEK"}, {"A", "ALTAIR"}, {"N", "NORDA"}, {"S", "SIRIO"}, {"T", "TERRA"}, {"P", "POLARIS"}});
}

std::vector<ProductionListEntry> productionProducts()
{
    return coded(
        {{"BF", "VX-11"}, {"BG", "VX-7Q"}, {"BC", "VX-PRG/N"}, {"BE", "VX-12"}, {"BD", "VX-8Q"}, {"BN", "VX-PRG/60N"}});
}

}  // namespace vek::ui
