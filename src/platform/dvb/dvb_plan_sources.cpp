/*
 * Answers the planner's questions about where channels can come from by forwarding them to the
 * table directory or to the channel file parser. A transmitter name is first resolved to a path, a
 * channel file is taken by path as given, and both then go through one shared read step. That step
 * parses the file, turns parser errors into planner errors, and maps the transmissions onto the
 * caller's plan.
 */
#include "platform/dvb/dvb_plan_sources.h"

#include "platform/dvb/channel_file_reader.h"

namespace vek {

DvbPlanSources::DvbPlanSources(TransmitterTables tables) : tables_(std::move(tables)) {}

bool DvbPlanSources::tablesInstalled() const
{
    return tables_.installed();
}

std::string DvbPlanSources::tablesOrigin() const
{
    return std::string("the Debian package ") + kTransmitterTablesPackage + " (" + tables_.directory().string() + ")";
}

std::vector<std::string> DvbPlanSources::countries() const
{
    return tables_.countries();
}

std::vector<std::string> DvbPlanSources::transmitters(const std::string& country) const
{
    return tables_.transmitters(country);
}

// The lookup gives no path for a malformed name as well as for a missing file, so both end in the
// same error. Its wording depends on whether any table is installed, because with none the user
// needs the package and not another name.
PlanSource DvbPlanSources::transmitter(const std::string& name, const Plan& plan) const
{
    const auto path = tables_.pathOf(name);
    if (!path) {
        const std::string where = tables_.installed()
                                      ? "the installed transmitter tables"
                                      : "any transmitter table: none are installed; they come from " + tablesOrigin();
        throw PlanSourceError(PlanSourceError::Kind::NoSuchTransmitter, name,
                              "no transmitter " + name + " in " + where);
    }
    PlanSource source = read(*path, PlanSource::Kind::Transmitter, name, plan);
    // The date is read from the file separately, after parsing has succeeded. A table without a
    // usable date leaves an empty string here and is not an error.
    source.tablesDate = tables_.tablesDate(name).value_or("");
    return source;
}

PlanSource DvbPlanSources::channelFile(const std::string& path, const Plan& plan) const
{
    return read(path, PlanSource::Kind::ChannelFile, path, plan);
}

// `name` is what the result and the errors carry: the table name for a transmitter, the path for a
// channel file.
PlanSource DvbPlanSources::read(const std::string& path, PlanSource::Kind kind, const std::string& name,
                                const Plan& plan) const
{
    ChannelFileContents contents;
    try {
        contents = readChannelFileContents(path);
    } catch (const ChannelFileError& e) {
        switch (e.kind()) {
            case ChannelFileErrorKind::CannotOpen:
                throw PlanSourceError(PlanSourceError::Kind::CannotOpen, name, "cannot read " + path);
            case ChannelFileErrorKind::NotAChannelFile:
                throw PlanSourceError(PlanSourceError::Kind::NotAChannelFile, name,
                                      path + " is not a channel file (dvbv5, one-line tuning or channels.conf)");
            case ChannelFileErrorKind::NoTerrestrialMultiplex:
                // With 12 skipped satellite or cable entries the message ends in "(12 other
                // entries)"; with none the bracket is left out.
                throw PlanSourceError(
                    PlanSourceError::Kind::NoTerrestrial, name,
                    path + " holds no terrestrial multiplex" +
                        (e.notTerrestrial() > 0 ? " (" + std::to_string(e.notTerrestrial()) + " other entries)"
                                                : std::string()));
        }
        // Reached only for a kind that no case above handles; the original exception then goes on
        // unchanged.
        throw;
    }
    PlanSource source;
    source.kind = kind;
    source.name = name;
    source.entries = static_cast<int>(contents.transmissions.size());
    source.notTerrestrial = contents.notTerrestrial;
    source.channels = channelsFromTransmissions(plan, contents.transmissions);
    return source;
}

}  // namespace vek
