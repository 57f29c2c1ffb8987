#pragma once
// Reads the multiplexes of a DVB channel file with libdvbv5: the dvbv5 files
// of the transmitter tables and of dvbv5-scan, the older one-line tuning
// files ("T 474000000 8MHz 2/3 NONE QAM64 8k 1/32 NONE") and zap
// channels.conf lines. Only terrestrial entries become transmissions.

#include "core/planner/channel_source.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

enum class ChannelFileErrorKind {
    // Missing, not a regular file, or not readable.
    CannotOpen,
    // Binary, larger than kMaxChannelFileBytes, or no format libdvbv5 knows.
    NotAChannelFile,
    // Read, but no terrestrial entry with a frequency (empty, comments only,
    // or satellite and cable entries only: see notTerrestrial()).
    NoTerrestrialMultiplex,
};

// what() is for logs; screens choose their words from kind().
class ChannelFileError : public std::runtime_error {
public:
    ChannelFileError(ChannelFileErrorKind kind, const std::string& path, int notTerrestrial = 0);

    ChannelFileErrorKind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    // Entries of a non-terrestrial system that were skipped (NoTerrestrialMultiplex).
    int notTerrestrial() const { return notTerrestrial_; }

private:
    ChannelFileErrorKind kind_;
    std::string path_;
    int notTerrestrial_;
};

struct ChannelFileContents {
    std::vector<Transmission> transmissions;  // in file order, at least one
    int notTerrestrial = 0;                   // satellite, cable... entries skipped
    int withoutFrequency = 0;                 // terrestrial entries without a frequency, skipped
};

// Transmitter tables are a few kilobytes; scan output of a whole country a few
// hundred. Past this the file is not read.
inline constexpr std::uintmax_t kMaxChannelFileBytes = 4u * 1024u * 1024u;

// Tries the format the file looks like first, then the others (dvbv5, one-line,
// zap). Zap lines carry no delivery system and are read as DVB-T. Entries
// without a delivery system count as terrestrial; DVB-T, DVB-T2, ISDB-T, ATSC
// and DTMB are terrestrial. A bandwidth the file leaves out or to "auto" is 0.
// libdvbv5 reports a format it could not parse on stderr and has no way to
// silence that; trying the likely format first keeps a good file quiet.
// Throws ChannelFileError.
ChannelFileContents readChannelFileContents(const std::string& path);

// readChannelFileContents(path).transmissions.
std::vector<Transmission> readChannelFile(const std::string& path);

}  // namespace vek
