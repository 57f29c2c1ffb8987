#include "platform/dvb/channel_file_reader.h"

#include <libdvbv5/dvb-file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

namespace vek {

namespace {

const char* kindName(ChannelFileErrorKind kind)
{
    switch (kind) {
        case ChannelFileErrorKind::CannotOpen:
            return "cannot open";
        case ChannelFileErrorKind::NotAChannelFile:
            return "not a channel file";
        case ChannelFileErrorKind::NoTerrestrialMultiplex:
            return "no terrestrial multiplex";
    }
    return "?";
}

struct DvbFileDeleter {
    void operator()(dvb_file* f) const { dvb_file_free(f); }
};
using DvbFilePtr = std::unique_ptr<dvb_file, DvbFileDeleter>;

// The library's "no value" (DTV_UNDEFINED style) and 0 both mean unknown.
constexpr uint32_t kUnset = 0xFFFFFFFFu;

std::optional<uint32_t> property(dvb_entry* entry, uint32_t cmd)
{
    uint32_t value = 0;
    if (dvb_retrieve_entry_prop(entry, cmd, &value) != 0 || value == kUnset)
        return std::nullopt;
    return value;
}

bool isTerrestrial(uint32_t system)
{
    switch (system) {
        case SYS_DVBT:
        case SYS_DVBT2:
        case SYS_ISDBT:
        case SYS_ATSC:
        case SYS_DTMB:
            return true;
        default:
            return false;
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The format the first line that is neither blank nor a comment points at.
dvb_file_formats likelyFormat(std::string_view text)
{
    while (!text.empty()) {
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[')
            return FILE_DVBV5;
        // One-line entries start with their system: T, T2, C, S, S2, A...
        const auto word = line.substr(0, std::min(line.find(' '), line.find('\t')));
        if (word.size() <= 2 && word.size() < line.size() &&
            std::string_view("TCSAI").find(word.front()) != std::string_view::npos)
            return FILE_CHANNEL;
        if (line.find(':') != std::string_view::npos)
            return FILE_ZAP;
        return FILE_DVBV5;
    }
    return FILE_DVBV5;
}

// libdvbv5 (1.22) copies a token it does not understand into a small fixed
// buffer for its error message, and glibc aborts the process when the token
// is longer than about 40 characters: an unknown first word of a one-line
// entry, a bad field of one, a bad zap field, a bad dvbv5 value. Real files
// have no token past 20 characters (GUARD_INTERVAL_1_128), so a format is
// only handed over when none of the tokens it may quote passes this.
constexpr std::size_t kLongestToken = 32;

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        out.push_back(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    }
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool wordsFit(std::string_view s)
{
    std::size_t run = 0;
    for (char c : s) {
        run = isBlank(c) ? 0 : run + 1;
        if (run > kLongestToken)
            return false;
    }
    return true;
}

bool safeToParse(dvb_file_formats format, std::string_view text)
{
    for (std::string_view line : lines(text)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        switch (format) {
            case FILE_DVBV5:
                // Section names are never quoted; values are.
                if (line.front() == '[')
                    continue;
                if (!wordsFit(line.substr(line.find('=') == std::string_view::npos ? 0 : line.find('=') + 1)))
                    return false;
                break;
            case FILE_ZAP: {
                // The first field is the service name, never quoted.
                const auto colon = line.find(':');
                std::string_view rest = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
                while (!rest.empty()) {
                    const auto next = rest.find(':');
                    if (trimmed(rest.substr(0, next)).size() > kLongestToken)
                        return false;
                    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
                }
                break;
            }
            default:
                if (!wordsFit(line))
                    return false;
                break;
        }
    }
    return true;
}

// Hands libdvbv5 the bytes that were checked, not the file again (which may
// have changed since): an anonymous in-memory file it opens by its /proc name.
class CheckedCopy {
public:
    CheckedCopy(const std::string& text, const std::string& path) : name_(path)
    {
        fd_ = memfd_create("vek-channel-file", MFD_CLOEXEC);
        if (fd_ < 0)
            return;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        name_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~CheckedCopy()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CheckedCopy(const CheckedCopy&) = delete;
    CheckedCopy& operator=(const CheckedCopy&) = delete;

    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

std::string readAll(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status))
        throw ChannelFileError(ChannelFileErrorKind::CannotOpen, path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ChannelFileError(ChannelFileErrorKind::CannotOpen, path);
    std::string text;
    char buffer[8192];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxChannelFileBytes)
            throw ChannelFileError(ChannelFileErrorKind::NotAChannelFile, path);
    }
    if (in.bad())
        throw ChannelFileError(ChannelFileErrorKind::CannotOpen, path);
    return text;
}

}  // namespace

ChannelFileError::ChannelFileError(ChannelFileErrorKind kind, const std::string& path, int notTerrestrial)
    : std::runtime_error("channel file " + path + ": " + kindName(kind)),
      kind_(kind),
      path_(path),
      notTerrestrial_(notTerrestrial)
{
}

ChannelFileContents readChannelFileContents(const std::string& path)
{
    const std::string text = readAll(path);
    // A text format never holds a NUL; libdvbv5 would cut lines at one.
    if (text.find('\0') != std::string::npos)
        throw ChannelFileError(ChannelFileErrorKind::NotAChannelFile, path);

    const dvb_file_formats first = likelyFormat(text);
    const dvb_file_formats order[] = {first, FILE_DVBV5, FILE_CHANNEL, FILE_ZAP};
    const CheckedCopy copy(text, path);
    bool parsed = false;
    DvbFilePtr file;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        if ((i > 0 && order[i] == first) || !safeToParse(order[i], text))
            continue;
        // The delivery system is what zap lines are read as; the other
        // formats name theirs.
        DvbFilePtr attempt(dvb_read_file_format(copy.name().c_str(), SYS_DVBT, order[i]));
        if (!attempt)
            continue;
        parsed = true;
        if (attempt->first_entry) {
            file = std::move(attempt);
            break;
        }
    }
    if (!parsed)
        throw ChannelFileError(ChannelFileErrorKind::NotAChannelFile, path);

    ChannelFileContents out;
    for (dvb_entry* e = file ? file->first_entry : nullptr; e; e = e->next) {
        if (const auto system = property(e, DTV_DELIVERY_SYSTEM); system && !isTerrestrial(*system)) {
            ++out.notTerrestrial;
            continue;
        }
        const auto frequency = property(e, DTV_FREQUENCY);
        if (!frequency || *frequency == 0) {
            ++out.withoutFrequency;
            continue;
        }
        Transmission t;
        t.name = e->channel ? e->channel : "";
        t.frequencyHz = *frequency;
        t.bandwidthHz = property(e, DTV_BANDWIDTH_HZ).value_or(0);
        out.transmissions.push_back(std::move(t));
    }
    if (out.transmissions.empty())
        throw ChannelFileError(ChannelFileErrorKind::NoTerrestrialMultiplex, path, out.notTerrestrial);
    return out;
}

std::vector<Transmission> readChannelFile(const std::string& path)
{
    return readChannelFileContents(path).transmissions;
}

}  // namespace vek
