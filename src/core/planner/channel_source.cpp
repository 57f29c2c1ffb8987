#include "core/planner/channel_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace vek {

namespace {

struct NearChannel {
    int index = 0;
    double offsetKHz = 0;
};

// The band run's channel whose centre is nearest `hz`, if within tolerance.
std::optional<NearChannel> nearestInBand(const BandPlan& band, double hz)
{
    if (band.upper < band.lower)
        return std::nullopt;
    const long long last = band.upper - band.lower;
    long long k = 0;
    if (band.freqStep > 0) {
        const double steps = (hz / 1e6 - band.freqStart) / band.freqStep;
        // Far outside the run: clamp before rounding so llround never overflows.
        k = std::llround(std::clamp(steps, -1.0, static_cast<double>(last) + 1.0));
        k = std::clamp<long long>(k, 0, last);
    }
    const double centreHz = (band.freqStart + static_cast<double>(k) * band.freqStep) * 1e6;
    // Whole hertz: 490.167 MHz typed gives +167 kHz, not 166.99999999.
    const double offsetHz = std::round(hz - centreHz);
    if (std::fabs(offsetHz) > kChannelCentreToleranceKHz * 1000.0)
        return std::nullopt;
    return NearChannel{band.lower + static_cast<int>(k), offsetHz / 1000.0};
}

std::optional<NearChannel> nearestChannel(const Plan& plan, double hz)
{
    if (!std::isfinite(hz))
        return std::nullopt;
    const auto uhf = nearestInBand(plan.uhf, hz);
    const auto vhf = nearestInBand(plan.vhf, hz);
    if (uhf && vhf)
        return std::fabs(uhf->offsetKHz) <= std::fabs(vhf->offsetKHz) ? uhf : vhf;
    return uhf ? uhf : vhf;
}

bool insideDabBand(const Plan& plan, double hz)
{
    const auto& v = plan.dab.values;
    return v.size() >= 2 && hz >= v[0] * 1e6 && hz <= v[1] * 1e6;
}

// Collects channels (first mention wins) and problems.
class Collector {
public:
    void addChannel(int index, std::string_view label, double offsetKHz)
    {
        channels_.try_emplace(index, WantedChannel{index, std::string(label), offsetKHz});
    }

    void addProblem(std::string_view item, SourceProblem::Kind kind, double value)
    {
        result_.problems.push_back(SourceProblem{std::string(item), kind, value});
    }

    void addFrequency(const Plan& plan, std::string_view label, double hz)
    {
        if (const auto near = nearestChannel(plan, hz))
            addChannel(near->index, label, near->offsetKHz);
        else if (insideDabBand(plan, hz))
            addProblem(label, SourceProblem::Kind::DabEntry, hz / 1e6);
        else
            addProblem(label, SourceProblem::Kind::NoChannelNear, hz / 1e6);
    }

    ChannelSource take()
    {
        result_.channels.clear();
        for (auto& [index, channel] : channels_)
            result_.channels.push_back(std::move(channel));
        return std::move(result_);
    }

private:
    std::map<int, WantedChannel> channels_;
    ChannelSource result_;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isSeparator(char c)
{
    return isBlank(c) || c == ',' || c == ';';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool endsWithMhz(std::string_view s)
{
    return s.size() >= 3 && upper(s.substr(s.size() - 3)) == "MHZ";
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Splits at separators, then joins neighbours parted by blanks only where the
// blanks sit inside a range ("35 - 37") or before a unit ("482 MHz").
std::vector<std::string_view> tokens(std::string_view text)
{
    std::vector<Span> raw;
    std::vector<bool> blankGapBefore;  // gap before raw[i] holds blanks only
    std::size_t i = 0;
    bool hardSeparator = false;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            hardSeparator = hardSeparator || !isBlank(text[i]);
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        blankGapBefore.push_back(!raw.empty() && !hardSeparator);
        raw.push_back({begin, i});
        hardSeparator = false;
    }

    std::vector<std::string_view> out;
    for (std::size_t t = 0; t < raw.size(); ++t) {
        Span joined = raw[t];
        while (t + 1 < raw.size() && blankGapBefore[t + 1]) {
            const std::string_view current = text.substr(joined.begin, joined.end - joined.begin);
            const std::string_view next = text.substr(raw[t + 1].begin, raw[t + 1].end - raw[t + 1].begin);
            const bool range = current.back() == '-' || next.front() == '-';
            const bool unit =
                upper(next) == "MHZ" && !endsWithMhz(current) && (isDigit(current.back()) || current.back() == '.');
            if (!range && !unit)
                break;
            joined.end = raw[t + 1].end;
            ++t;
        }
        out.push_back(text.substr(joined.begin, joined.end - joined.begin));
    }
    return out;
}

std::string withoutBlanks(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!isBlank(c))
            out.push_back(c);
    return out;
}

// "474", "474.", "474.25", ".5": MHz. No sign, no exponent.
std::optional<double> parseMhz(std::string_view s)
{
    int digits = 0;
    int dots = 0;
    for (char c : s) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return std::nullopt;
    }
    if (digits == 0 || dots > 1)
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

bool knownPrefix(const Plan& plan, const std::string& prefix)
{
    static constexpr std::string_view kCommon[] = {"C", "CH", "E", "K", "R"};
    return prefix.empty() || prefix == upper(plan.uhf.prefix) || prefix == upper(plan.vhf.prefix) ||
           std::find(std::begin(kCommon), std::end(kCommon), prefix) != std::end(kCommon);
}

// "23", "C23", "ch23": the number, if the prefix is one we know.
std::optional<double> parseChannelNumber(const Plan& plan, std::string_view s)
{
    std::size_t letters = 0;
    while (letters < s.size() && isLetter(s[letters]))
        ++letters;
    if (!knownPrefix(plan, upper(s.substr(0, letters))))
        return std::nullopt;
    const std::string_view digits = s.substr(letters);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<int> indexInBand(const BandPlan& band, double number)
{
    const double k = band.lower + (number - band.floor);
    if (k < band.lower || k > band.upper)
        return std::nullopt;
    return static_cast<int>(k);
}

// UHF first: a number the UHF run has is a UHF channel.
std::optional<int> indexOfNumber(const Plan& plan, double number)
{
    if (const auto k = indexInBand(plan.uhf, number))
        return k;
    return indexInBand(plan.vhf, number);
}

void addRange(const Plan& plan, std::string_view token, double from, double to, Collector& out)
{
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    for (const BandPlan* band : {&plan.vhf, &plan.uhf}) {
        for (int k = band->lower; k <= band->upper; ++k) {
            const double number = band->floor + (k - band->lower);
            // A number both runs have belongs to UHF only.
            if (number >= lo && number <= hi && indexOfNumber(plan, number) == k)
                out.addChannel(k, token, 0);
        }
    }
    if (!indexOfNumber(plan, lo))
        out.addProblem(token, SourceProblem::Kind::OutsidePlan, lo);
    if (hi != lo && !indexOfNumber(plan, hi))
        out.addProblem(token, SourceProblem::Kind::OutsidePlan, hi);
}

void addToken(const Plan& plan, std::string_view token, Collector& out)
{
    using Kind = SourceProblem::Kind;
    const std::string compact = withoutBlanks(token);
    if (upper(compact) == "DAB") {
        out.addProblem(token, Kind::DabEntry, 0);
        return;
    }
    if (endsWithMhz(compact) || compact.find('.') != std::string::npos) {
        const std::string_view number =
            endsWithMhz(compact) ? std::string_view(compact).substr(0, compact.size() - 3) : compact;
        if (const auto mhz = parseMhz(number))
            out.addFrequency(plan, token, *mhz * 1e6);
        else
            out.addProblem(token, Kind::NotANumber, 0);
        return;
    }
    if (const auto dash = compact.find('-'); dash != std::string::npos) {
        const auto from = parseChannelNumber(plan, std::string_view(compact).substr(0, dash));
        const auto to = parseChannelNumber(plan, std::string_view(compact).substr(dash + 1));
        if (from && to)
            addRange(plan, token, *from, *to, out);
        else
            out.addProblem(token, Kind::NotANumber, 0);
        return;
    }
    const auto number = parseChannelNumber(plan, compact);
    if (!number)
        out.addProblem(token, Kind::NotANumber, 0);
    else if (const auto k = indexOfNumber(plan, *number))
        out.addChannel(*k, token, 0);
    else
        out.addProblem(token, Kind::OutsidePlan, *number);
}

}  // namespace

ChannelSource channelsFromTransmissions(const Plan& plan, const std::vector<Transmission>& transmissions)
{
    Collector out;
    for (const auto& t : transmissions)
        out.addFrequency(plan, t.name, t.frequencyHz);
    return out.take();
}

ChannelSource channelsFromTypedList(const Plan& plan, std::string_view text)
{
    Collector out;
    for (const auto token : tokens(text))
        addToken(plan, token, out);
    return out.take();
}

}  // namespace vek
