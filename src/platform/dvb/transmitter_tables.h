#pragma once
// The DVB-T transmitter tables installed on this system: one dvbv5 file per
// transmitter, named "<country code>-<place>" (uk-CrystalPalace). Every call
// reads the directory afresh; nothing is kept between calls.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// Where Debian puts them, and the package that brings them (for the message
// that tells the user what to install).
inline constexpr const char* kTransmitterTablesDirectory = "/usr/share/dvb/dvb-t";
inline constexpr const char* kTransmitterTablesPackage = "dtv-scan-tables";

class TransmitterTables {
public:
    explicit TransmitterTables(std::filesystem::path directory = kTransmitterTablesDirectory);

    const std::filesystem::path& directory() const { return directory_; }

    // The directory holds at least one table.
    bool installed() const;
    // The codes before the first "-" of the tables' names, sorted, each once.
    // Names without "-" belong to no country and are left out.
    std::vector<std::string> countries() const;
    // Names of the tables of `country` (exact code), sorted.
    std::vector<std::string> transmitters(std::string_view country) const;
    // The path of the table `name`, if it is one: the exact file name of a
    // regular file in the directory. Names that could lead elsewhere (see
    // isTableName) are refused before anything is looked up.
    std::optional<std::string> pathOf(std::string_view name) const;
    // The "# date (yyyy-mm-dd)    : 2018-08-30" line of the table's header
    // comments, as "2018-08-30"; nullopt when the table has none.
    std::optional<std::string> tablesDate(std::string_view name) const;

    // Non-empty, only [A-Za-z0-9_.+-], not starting with "." and no "..":
    // a name that can only be a file of the directory itself.
    static bool isTableName(std::string_view name);

private:
    std::vector<std::string> names() const;

    std::filesystem::path directory_;
};

}  // namespace vek
