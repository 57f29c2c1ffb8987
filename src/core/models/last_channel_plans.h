#pragma once
// The channel-plan table most recently seen attached to a description being
// decoded. Process-wide on purpose: the DAB remapping of a decoded image
// still needs a plan table when the description it fills has none attached
// yet (a fresh description straight from its asset).

#include "core/plans/channel_plans.h"

#include <memory>

namespace vek {

std::shared_ptr<const Channel_Plans> lastChannelPlans();
// Replaces the remembered table; nullptr forgets it.
void setLastChannelPlans(std::shared_ptr<const Channel_Plans> plans);

}  // namespace vek
