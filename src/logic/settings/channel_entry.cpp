/*
 * Resolves typed text to a channel's table index by trying looser readings in turn: the whole
 * name, then a bare whole number against the digits that end each name, then a frequency. Table
 * names pass through the same normalisation as the typed text, so case and blanks differ on
 * neither side. Text that is neither a name nor a plain number gives nothing.
 */
#include "logic/settings/channel_entry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vek {
namespace {

constexpr double kHalfChannelMhz = 4.0;

std::string normalised(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The number at the end of a channel's name ("E41" -> 41), if any.
std::optional<int> trailingNumber(const std::string& name)
{
    std::size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // At most four digits are taken, which keeps std::stoi from overflowing.
    if (start == name.size() || name.size() - start > 4)
        return std::nullopt;
    return std::stoi(name.substr(start));
}

std::optional<double> numberOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so the end check turns down "634X"
    // and "634,5".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> nearestByFrequency(double mhz, const std::vector<LookUpTableElement>& table)
{
    std::optional<int> best;
    // Starting at half a channel makes it the limit: for a centre of 634, 638 matches and 638.5
    // does not. On a tie the later entry wins.
    double distance = kHalfChannelMhz;
    for (const LookUpTableElement& entry : table) {
        const double d = std::fabs(entry.frequency - mhz);
        if (d <= distance) {
            distance = d;
            best = entry.index;
        }
    }
    return best;
}

}  // namespace

std::optional<int> channelIndexOf(const std::string& text, const std::vector<LookUpTableElement>& table)
{
    std::string key = normalised(text);
    if (key.empty())
        return std::nullopt;
    for (const LookUpTableElement& entry : table)
        if (normalised(entry.name) == key)
            return entry.index;
    bool megahertz = false;
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "MHZ") == 0) {
        key.resize(key.size() - 3);
        megahertz = true;
    }
    const std::optional<double> number = numberOf(key);
    if (!number)
        return std::nullopt;
    // "41 MHz" and "634.5" skip this step and are read as frequencies.
    if (!megahertz && std::floor(*number) == *number)
        for (const LookUpTableElement& entry : table)
            if (trailingNumber(normalised(entry.name)) == static_cast<int>(*number))
                return entry.index;
    return nearestByFrequency(*number, table);
}

}  // namespace vek
