#include "core/models/last_channel_plans.h"

#include <mutex>

namespace vek {
namespace {

std::mutex& plansMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<const Channel_Plans>& remembered()
{
    static std::shared_ptr<const Channel_Plans> plans;
    return plans;
}

}  // namespace

std::shared_ptr<const Channel_Plans> lastChannelPlans()
{
    std::lock_guard lock(plansMutex());
    return remembered();
}

void setLastChannelPlans(std::shared_ptr<const Channel_Plans> plans)
{
    std::lock_guard lock(plansMutex());
    remembered() = std::move(plans);
}

}  // namespace vek
