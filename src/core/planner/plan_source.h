#pragma once
// Where the channels an input should receive come from: a transmitter of the
// installed tables, a channel file (a transmitter file or a site scan), or a
// list typed by the installer. The tables and files are read by the platform
// layer behind PlanSources; the front ends hold one and never open the files
// themselves.

#include "core/planner/channel_source.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

struct Plan;

struct PlanSource {
    enum class Kind { Transmitter, ChannelFile, TypedList };
    Kind kind = Kind::TypedList;
    std::string name;        // the transmitter's name, the file's path, or the text typed
    std::string tablesDate;  // a transmitter's: the date its table gives ("" when none)
    int entries = 0;         // multiplexes read from the table or file
    int notTerrestrial = 0;  // entries of the file that are not terrestrial (left out)
    ChannelSource channels;
};

class PlanSourceError : public std::runtime_error {
public:
    enum class Kind {
        NoSuchTransmitter,  // no installed table of that name (or the tables are not installed)
        CannotOpen,         // the file does not exist or cannot be read
        NotAChannelFile,    // a file in none of the channel-file formats
        NoTerrestrial,      // a channel file without one terrestrial multiplex
        NothingGiven,       // neither a transmitter, a file nor one channel
    };
    PlanSourceError(Kind kind, std::string item, const std::string& what)
        : std::runtime_error(what), kind_(kind), item_(std::move(item))
    {
    }
    Kind kind() const { return kind_; }
    const std::string& item() const { return item_; }

private:
    Kind kind_;
    std::string item_;
};

class PlanSources {
public:
    virtual ~PlanSources() = default;

    virtual bool tablesInstalled() const = 0;
    // Where the tables come from, for a message when they are missing.
    virtual std::string tablesOrigin() const = 0;
    virtual std::vector<std::string> countries() const = 0;
    // The transmitters of a country code ("uk"), by name ("uk-CrystalPalace").
    virtual std::vector<std::string> transmitters(const std::string& country) const = 0;
    // Throw PlanSourceError.
    virtual PlanSource transmitter(const std::string& name, const Plan& plan) const = 0;
    virtual PlanSource channelFile(const std::string& path, const Plan& plan) const = 0;

    // A typed list ("21, 26, 35-37", "482 MHz"); PlanSourceError NothingGiven
    // when it holds no channel and nothing that could be one.
    static PlanSource typed(const std::string& text, const Plan& plan);

    // What the command line gives: a file when a file of that name exists or
    // the text names a folder ("./scan.conf", "/tmp/x"), else a transmitter
    // when the tables have one of that name, else a typed list. A text that
    // reads as a transmitter's name ("uk-CrystalPalce") but is none is
    // refused as NoSuchTransmitter, not read as channels.
    PlanSource resolve(const std::string& text, const Plan& plan) const;
};

}  // namespace vek
