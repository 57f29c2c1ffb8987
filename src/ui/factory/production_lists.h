#pragma once
// The choices of the production panel: testers, benches, customers and
// products, each an entry shown as "[code] name" with its code as value.

#include <QString>

#include <vector>

namespace vek::ui {

struct ProductionListEntry {
    QString label;
    QString value;
};

std::vector<ProductionListEntry> productionTesters();
std::vector<ProductionListEntry> productionBenches();
std::vector<ProductionListEntry> productionCustomers();
std::vector<ProductionListEntry> productionProducts();

}  // namespace vek::ui
