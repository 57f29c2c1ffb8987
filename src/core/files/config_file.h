#pragma once
// Configuration files: the raw configuration image of a description, as the
// device holds it, with no header or trailer. Files move between
// installations and older tools, so the format is exactly that image (the
// layout's end + 1 bytes) under a NAME_YYYYMMDD.txt name, although the
// content is binary. The firmware and hardware releases are stored as 0: a
// file is a set of settings, not a device, and a release of 0 is never
// refused when the file is loaded back.

#include "core/dates/calendar_date.h"
#include "core/layouts/cfg_versions.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Plan;

// A configuration file that cannot be made or used. what() names what is
// wrong in English (for the log and the command line); kind() and values()
// let a window say it in the user's language.
class ConfigFileError : public std::runtime_error {
public:
    enum class Kind {
        unknownLayout,       // values: the model's name, the layout it names
        releaseOutside,      // values: "firmware" or "hardware"
        notEncodable,        // values: the encoder's reason
        wrongEncodedLength,  // values: the bytes made, the bytes of the layout's image
        wrongFileLength,     // values: the file's bytes, the model's name, the bytes of its image
    };

    ConfigFileError(Kind kind, const std::string& what, std::vector<std::string> values)
        : std::runtime_error(what), kind_(kind), values_(std::move(values))
    {
    }

    Kind kind() const { return kind_; }
    // What the message names, in the order of the kind's list above.
    const std::vector<std::string>& values() const { return values_; }

private:
    Kind kind_;
    std::vector<std::string> values_;
};

// The bytes that stand in front of a file's image in the buffer handed to the
// device manager's LoadDevice: they take the place of an NFC frame's 16-byte
// header, so that the loader takes what follows as the image.
inline constexpr std::size_t kConfigFileHeaderLength = 16;

// A device name made fit for a file name: "/" and "\" are dropped (as the
// older tools did with "/"), as are the characters other systems refuse in
// file names (: * ? " < > |) and control characters; blanks and dots at
// either end go too. Nothing left gives "device".
std::string safeFileStem(const std::string& deviceName);

// The suggested file name: safe stem + "_" + YYYYMMDD + ".txt" ("A/B" on
// 5 January 2025: "AB_20250105.txt").
std::string configFileName(const std::string& deviceName, const CalendarDate& date);

// The report's file name: safe stem, "_SN" + the serial when the unit has
// one, "_" + YYYY-MM-DD, ".pdf" ("VX-11 USB", 1101, 3 January 2027:
// "VX-11 USB_SN1101_2027-01-03.pdf").
std::string reportFileName(const std::string& deviceName, int serial, const CalendarDate& date);

// The layout a description names. Unlike the table's lookup, an unknown
// name is refused: a file written or read with another model's layout would
// be a different configuration.
const cfg_version& configLayoutOf(const CFG_versions& layouts, const VekDeviceDsp& device);

// The file content for `device`: its image encoded from a copy whose
// firmware and hardware releases are 0. The description itself is left as
// it is. Throws ConfigFileError when the description cannot be encoded.
ByteImage configFileImage(const VekDeviceDsp& device, const cfg_version& layout, const Plan& plan);

// The LoadDevice buffer for a file's content: the 16 stand-in header values
// 1..16, then the file's bytes with the firmware and hardware releases set
// to 0. A file whose length is not the layout's image length is refused with
// ConfigFileError (it is not a configuration of this model, or it was cut).
ByteImage configBufferFromFile(const ByteImage& file, const cfg_version& layout, const std::string& modelName);

}  // namespace vek
