#include "core/nfc/known_readers.h"

#include <array>

namespace vek {
namespace {

// PC/SC names as libccid lists these readers ("ACS ACR122U PICC Interface 00 00",
// "ACS ACR1252 1S CL Reader [ACR1252 1S CL Reader(1)] 00 00", ...).
constexpr std::array<KnownReader, 6> kReaders = {{
    {"ACR122U", "ACS ACR122U", false, false},
    {"ACR1252", "ACS ACR1252U", false, false},
    {"ACR1552", "ACS ACR1552U", true, false},
    {"OMNIKEY 5022", "HID OMNIKEY 5022 CL", true, false},
    {"uTrust 3700 F", "Identiv uTrust 3700 F", true, true},
    {"uTrust 3720 F", "Identiv uTrust 3720 F", true, true},
}};

}  // namespace

std::optional<KnownReader> knownReaderOf(std::string_view readerName)
{
    for (const KnownReader& reader : kReaders)
        if (readerName.find(reader.nameContains) != std::string_view::npos)
            return reader;
    return std::nullopt;
}

bool readerCannotSeeIso15693(std::string_view readerName)
{
    const std::optional<KnownReader> reader = knownReaderOf(readerName);
    return reader && !reader->seesIso15693;
}

TagProfile adaptedToReader(TagProfile profile, std::string_view readerName)
{
    const std::optional<KnownReader> reader = knownReaderOf(readerName);
    if (profile.family == TagFamily::iso15693 && reader && reader->iso15693ByOwnCommands) {
        profile.commands = MemoryCommands::identivIso15693;
        profile.maxReadBytes = 4 * profile.blockSize;
    }
    return profile;
}

}  // namespace vek
