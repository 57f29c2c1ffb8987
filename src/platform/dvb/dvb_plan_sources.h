#pragma once
// The plan sources of this system: the installed DVB-T transmitter tables
// and channel files read with libdvbv5.

#include "core/planner/plan_source.h"
#include "platform/dvb/transmitter_tables.h"

namespace vek {

class DvbPlanSources : public PlanSources {
public:
    explicit DvbPlanSources(TransmitterTables tables = TransmitterTables{});

    bool tablesInstalled() const override;
    std::string tablesOrigin() const override;
    std::vector<std::string> countries() const override;
    std::vector<std::string> transmitters(const std::string& country) const override;
    PlanSource transmitter(const std::string& name, const Plan& plan) const override;
    PlanSource channelFile(const std::string& path, const Plan& plan) const override;

private:
    PlanSource read(const std::string& path, PlanSource::Kind kind, const std::string& name, const Plan& plan) const;

    TransmitterTables tables_;
};

}  // namespace vek
