/*
 * Lists, checks and dates the transmitter tables by scanning their directory. One private scan
 * yields the sorted valid names, and the installed check, the country list and the per-country
 * list are all derived from it. Path lookup tests a single name directly, and the date lookup goes
 * through it before opening the file. File system errors show up as empty results, not as
 * exceptions.
 */
#include "platform/dvb/transmitter_tables.h"

#include <algorithm>
#include <fstream>

namespace vek {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool nameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '.' || c == '+' ||
           c == '-';
}

// "uk-CrystalPalace" gives "uk"; a name without a dash, or starting with one, gives an empty view.
// The view points into `name`, so it must not outlive that string.
std::string_view countryOf(std::string_view name)
{
    const auto dash = name.find('-');
    return dash == std::string_view::npos ? std::string_view() : name.substr(0, dash);
}

void skipBlanks(std::string_view& s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
}

// Consumes `word` from the front of `s` and leaves `s` untouched when it does not match. An input
// shorter than `word` simply compares unequal.
bool take(std::string_view& s, std::string_view word)
{
    if (s.substr(0, word.size()) != word)
        return false;
    s.remove_prefix(word.size());
    return true;
}

// "# date (yyyy-mm-dd)    : 2018-08-30" -> "2018-08-30".
std::optional<std::string> dateOfLine(std::string_view line)
{
    // Files with CRLF line ends leave a carriage return after getline, which would spoil the
    // length check below.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (!take(line, "#"))
        return std::nullopt;
    skipBlanks(line);
    if (!take(line, "date"))
        return std::nullopt;
    skipBlanks(line);
    if (!take(line, "(yyyy-mm-dd)"))
        return std::nullopt;
    skipBlanks(line);
    if (!take(line, ":"))
        return std::nullopt;
    skipBlanks(line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    // Exactly ten characters are required, so the fixed indexes below stay inside the view: dashes
    // at 4 and 7, digits everywhere else.
    if (line.size() != 10 || line[4] != '-' || line[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(line[i]))
            return std::nullopt;
    const int month = (line[5] - '0') * 10 + (line[6] - '0');
    const int day = (line[8] - '0') * 10 + (line[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return std::string(line);
}

}  // namespace

TransmitterTables::TransmitterTables(std::filesystem::path directory) : directory_(std::move(directory)) {}

bool TransmitterTables::isTableName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find("..") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), nameChar);
}

std::vector<std::string> TransmitterTables::names() const
{
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(directory_, ec);
    if (ec)
        return out;
    // The error_code form of increment is used so that a directory failing midway ends the scan
    // with the names found so far instead of throwing.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || statusError)
            continue;
        std::string name = it->path().filename().string();
        if (isTableName(name))
            out.push_back(std::move(name));
    }
    // Directory order is unspecified; transmitters() relies on this sort for its own order.
    std::sort(out.begin(), out.end());
    return out;
}

bool TransmitterTables::installed() const
{
    return !names().empty();
}

std::vector<std::string> TransmitterTables::countries() const
{
    std::vector<std::string> out;
    for (const auto& name : names())
        if (const auto country = countryOf(name); !country.empty())
            out.emplace_back(country);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> TransmitterTables::transmitters(std::string_view country) const
{
    std::vector<std::string> out;
    // Without this check an empty code would match the names that have no dash, since countryOf
    // returns an empty view for them.
    if (country.empty())
        return out;
    for (auto& name : names())
        if (countryOf(name) == country)
            out.push_back(std::move(name));
    return out;
}

std::optional<std::string> TransmitterTables::pathOf(std::string_view name) const
{
    // Joining an absolute path would replace the directory altogether, so the name check, which
    // admits no slash, has to come first.
    if (!isTableName(name))
        return std::nullopt;
    const auto path = directory_ / std::string(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec)
        return std::nullopt;
    return path.string();
}

std::optional<std::string> TransmitterTables::tablesDate(std::string_view name) const
{
    const auto path = pathOf(name);
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    // The date sits in the header: the comments before the first entry.
    for (int lines = 0; lines < 200 && std::getline(in, line); ++lines) {
        std::string_view l = line;
        skipBlanks(l);
        if (l.empty() || l == "\r")
            continue;
        if (l.front() != '#')
            break;
        // A comment that is not a well-formed date is passed over, and the search goes on with the
        // next line.
        if (auto date = dateOfLine(l))
            return date;
    }
    return std::nullopt;
}

}  // namespace vek
