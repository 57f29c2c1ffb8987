/*
 * Serves one in-memory text as an asset, and picks a shipped model by filtering the list in its
 * stored order and indexing the survivors.
 */
#include "table_fuzzing.h"

#include <vector>

namespace vek::fuzz {

std::optional<std::string> OneAsset::readText(const std::string& path) const
{
    if (path != path_)
        return std::nullopt;
    return text_;
}

const ShippedModel* pickShippedModel(std::size_t inputSize, std::size_t entry,
                                     const std::function<bool(const ShippedModel&)>& fits)
{
    std::vector<const ShippedModel*> candidates;
    for (const ShippedModel& model : ShippedTables::get().models)
        if (!fits || fits(model))
            candidates.push_back(&model);
    // The empty check must come first, as a modulo by zero is undefined; with 3 candidates, size
    // 10 and entry 4 give 14 % 3 = 2, the last one.
    return candidates.empty() ? nullptr : candidates[(inputSize + entry) % candidates.size()];
}

}  // namespace vek::fuzz
