// A dynamic programme along the channel axis. At each channel the state
// says, for every line, whether a filter of that line passes the channel, how
// many channels it still passes after it, and whether it is converted; each
// state keeps the best cost for every number of filters used so far, so the
// shared budget is kept exactly. Filters start only where they pass a wanted
// channel, and are converted only where another line's filter or a kept
// filter could send on the same channels: other choices never lower the cost.

#include "core/planner/cover_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

constexpr int kMaxLines = 8;
constexpr int kMaxWidth = 120;

// One byte per line: 0 no filter over the channel, else
// 1 + 2 * (channels the filter passes after this one) + converted.
using StateKey = std::uint64_t;

int codeOf(StateKey key, int line)
{
    return static_cast<int>((key >> (8 * line)) & 0xffU);
}

StateKey withCode(StateKey key, int line, int code)
{
    key &= ~(StateKey{0xffU} << (8 * line));
    return key | (static_cast<StateKey>(code) << (8 * line));
}

int codeFor(int remaining, bool converted)
{
    return 1 + 2 * remaining + (converted ? 1 : 0);
}

int remainingOf(int code)
{
    return (code - 1) / 2;
}

bool convertedOf(int code)
{
    return (code - 1) % 2 == 1;
}

struct PartialCost {
    int unplaced = 0;
    int unwanted = 0;
    int conversions = 0;

    friend auto operator<=>(const PartialCost&, const PartialCost&) = default;
};

struct Cell {
    bool reached = false;
    PartialCost cost;
    StateKey previous = 0;
    int previousFilters = 0;
    unsigned startedLines = 0;  // lines whose filter starts at this channel
};

using Layer = std::map<StateKey, std::vector<Cell>>;

struct Option {
    int code = 0;
    bool started = false;
};

class Search {
public:
    explicit Search(const CoverProblem& p) : p_(p)
    {
        check();
        for (int w : p_.widths)
            maxWidth_ = std::max(maxWidth_, w);
    }

    CoverSolution run()
    {
        CoverSolution solution;
        if (p_.channels == 0) {
            return solution;
        }
        layers_.assign(static_cast<std::size_t>(p_.channels), Layer{});
        Layer start;
        start[0] = cells();
        start[0][0].reached = true;
        const Layer* previous = &start;
        for (int c = 0; c < p_.channels; ++c) {
            step(*previous, c);
            previous = &layers_[static_cast<std::size_t>(c)];
        }
        return best(*previous);
    }

private:
    void check() const
    {
        const auto n = static_cast<std::size_t>(p_.channels);
        if (p_.channels < 0 || p_.runOf.size() != n || p_.outputTaken.size() != n)
            throw std::invalid_argument("cover problem: channel lists do not match the channel count");
        if (p_.lines.size() > static_cast<std::size_t>(kMaxLines))
            throw std::invalid_argument("cover problem: more than 8 lines");
        for (const CoverLine& line : p_.lines) {
            if (line.wanted.size() != n || line.allowed.size() != n)
                throw std::invalid_argument("cover problem: a line's lists do not match the channel count");
        }
        for (int w : p_.widths) {
            if (w < 1 || w > kMaxWidth)
                throw std::invalid_argument("cover problem: filter width outside 1.." + std::to_string(kMaxWidth));
        }
    }

    std::vector<Cell> cells() const { return std::vector<Cell>(static_cast<std::size_t>(p_.budget) + 1); }

    bool wanted(int line, int c) const
    {
        const CoverLine& l = p_.lines[static_cast<std::size_t>(line)];
        const auto i = static_cast<std::size_t>(c);
        return c >= 0 && c < p_.channels && l.wanted[i] && l.allowed[i];
    }

    bool canStart(int line, int c, int w) const
    {
        if (c + w > p_.channels || p_.runOf[static_cast<std::size_t>(c)] < 0)
            return false;
        const CoverLine& l = p_.lines[static_cast<std::size_t>(line)];
        bool passesWanted = false;
        for (int x = c; x < c + w; ++x) {
            const auto i = static_cast<std::size_t>(x);
            if (p_.runOf[i] != p_.runOf[static_cast<std::size_t>(c)] || !l.allowed[i])
                return false;
            passesWanted = passesWanted || l.wanted[i];
        }
        return passesWanted;
    }

    // Whether anything else could send on the channels c .. c + w - 1.
    bool conversionCanHelp(int line, int c, int w) const
    {
        for (int x = c; x < c + w; ++x) {
            if (p_.outputTaken[static_cast<std::size_t>(x)])
                return true;
        }
        for (int other = 0; other < static_cast<int>(p_.lines.size()); ++other) {
            if (other == line)
                continue;
            for (int y = c - (maxWidth_ - 1); y < c + w + (maxWidth_ - 1); ++y) {
                if (wanted(other, y))
                    return true;
            }
        }
        return false;
    }

    std::vector<Option> optionsOf(int line, int previousCode, int c) const
    {
        if (previousCode != 0 && remainingOf(previousCode) > 0)
            return {Option{codeFor(remainingOf(previousCode) - 1, convertedOf(previousCode)), false}};
        std::vector<Option> options{Option{0, false}};
        for (int w : p_.widths) {
            if (!canStart(line, c, w))
                continue;
            options.push_back(Option{codeFor(w - 1, false), true});
            if (conversionCanHelp(line, c, w))
                options.push_back(Option{codeFor(w - 1, true), true});
        }
        return options;
    }

    struct Choice {
        StateKey key = 0;
        unsigned started = 0;
        int filters = 0;
        int sendingHere = 0;  // unconverted filters sending on this channel
        PartialCost delta;
    };

    void step(const Layer& previous, int c)
    {
        Layer& layer = layers_[static_cast<std::size_t>(c)];
        const int lines = static_cast<int>(p_.lines.size());
        for (const auto& entry : previous) {
            // Named copies: a lambda may not capture a structured binding (clang 14).
            const StateKey key = entry.first;
            const std::vector<Cell>& previousCells = entry.second;
            std::vector<std::vector<Option>> options;
            for (int line = 0; line < lines; ++line)
                options.push_back(optionsOf(line, codeOf(key, line), c));
            Choice choice;
            choice.sendingHere = p_.outputTaken[static_cast<std::size_t>(c)] ? 1 : 0;
            combine(options, 0, c, choice, [&](const Choice& made) {
                std::vector<Cell>* target = nullptr;
                for (int f = 0; f <= p_.budget; ++f) {
                    const Cell& from = previousCells[static_cast<std::size_t>(f)];
                    const int filters = f + made.filters;
                    if (!from.reached || filters > p_.budget)
                        continue;
                    const PartialCost cost{from.cost.unplaced + made.delta.unplaced,
                                           from.cost.unwanted + made.delta.unwanted,
                                           from.cost.conversions + made.delta.conversions};
                    if (target == nullptr) {
                        auto [it, inserted] = layer.try_emplace(made.key, cells());
                        target = &it->second;
                    }
                    Cell& to = (*target)[static_cast<std::size_t>(filters)];
                    if (to.reached && !(cost < to.cost))
                        continue;
                    to = Cell{true, cost, key, f, made.started};
                }
            });
        }
    }

    template <typename Visit>
    void combine(const std::vector<std::vector<Option>>& options, int line, int c, Choice& choice,
                 const Visit& visit) const
    {
        if (line == static_cast<int>(options.size())) {
            visit(choice);
            return;
        }
        for (const Option& option : options[static_cast<std::size_t>(line)]) {
            Choice next = choice;
            next.key = withCode(next.key, line, option.code);
            const bool passes = option.code != 0;
            const bool converted = passes && convertedOf(option.code);
            if (passes && !converted && ++next.sendingHere > 1)
                continue;
            if (option.started) {
                next.started |= 1U << line;
                ++next.filters;
                next.delta.conversions += converted ? 1 : 0;
            }
            const bool isWanted = wanted(line, c);
            next.delta.unwanted += passes && !isWanted ? 1 : 0;
            next.delta.unplaced += !passes && isWanted ? 1 : 0;
            combine(options, line + 1, c, next, visit);
        }
    }

    CoverSolution best(const Layer& last) const
    {
        StateKey bestKey = 0;
        int bestFilters = -1;
        CoverCost bestCost;
        for (const auto& [key, lastCells] : last) {
            for (int f = 0; f <= p_.budget; ++f) {
                const Cell& cell = lastCells[static_cast<std::size_t>(f)];
                if (!cell.reached)
                    continue;
                const CoverCost cost{cell.cost.unplaced, cell.cost.unwanted, cell.cost.conversions, f};
                if (bestFilters < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestKey = key;
                    bestFilters = f;
                }
            }
        }
        CoverSolution solution;
        solution.cost = bestCost;
        StateKey key = bestKey;
        int filters = bestFilters;
        for (int c = p_.channels - 1; c >= 0 && bestFilters >= 0; --c) {
            const Cell& cell = layers_[static_cast<std::size_t>(c)].at(key)[static_cast<std::size_t>(filters)];
            for (int line = 0; line < static_cast<int>(p_.lines.size()); ++line) {
                if ((cell.startedLines & (1U << line)) == 0)
                    continue;
                const int code = codeOf(key, line);
                solution.filters.push_back(CoverFilter{line, c, remainingOf(code) + 1, convertedOf(code), -1});
            }
            key = cell.previous;
            filters = cell.previousFilters;
        }
        std::sort(solution.filters.begin(), solution.filters.end(), [](const CoverFilter& a, const CoverFilter& b) {
            return a.line != b.line ? a.line < b.line : a.first < b.first;
        });
        for (CoverFilter& f : solution.filters) {
            if (!f.converted)
                f.out = f.first;
        }
        return solution;
    }

    const CoverProblem& p_;
    int maxWidth_ = 1;
    std::vector<Layer> layers_;
};

class ConversionPlacer {
public:
    ConversionPlacer(const CoverProblem& p, CoverSolution& s) : p_(p), s_(s)
    {
        free_.assign(static_cast<std::size_t>(p_.channels), true);
        for (int x = 0; x < p_.channels; ++x) {
            const auto i = static_cast<std::size_t>(x);
            bool wantedSomewhere = false;
            for (const CoverLine& line : p_.lines)
                wantedSomewhere = wantedSomewhere || line.wanted[i];
            free_[i] = p_.runOf[i] >= 0 && !p_.outputTaken[i] && !wantedSomewhere;
        }
        for (std::size_t k = 0; k < s_.filters.size(); ++k) {
            const CoverFilter& f = s_.filters[k];
            if (f.converted)
                pending_.push_back(static_cast<int>(k));
            else
                mark(f.first, f.width, false);
        }
        // The widest first: they have the fewest places to go.
        std::stable_sort(pending_.begin(), pending_.end(), [&](int a, int b) {
            return s_.filters[static_cast<std::size_t>(a)].width > s_.filters[static_cast<std::size_t>(b)].width;
        });
    }

    std::vector<int> place()
    {
        if (placeFrom(0))
            return {};
        // No way to send every one of them: send those that fit, in order.
        for (int k : pending_)
            s_.filters[static_cast<std::size_t>(k)].out = -1;
        std::vector<int> left;
        for (int k : pending_) {
            const auto spots = candidates(s_.filters[static_cast<std::size_t>(k)]);
            if (spots.empty()) {
                left.push_back(k);
                continue;
            }
            s_.filters[static_cast<std::size_t>(k)].out = spots.front();
            mark(spots.front(), s_.filters[static_cast<std::size_t>(k)].width, false);
        }
        std::sort(left.begin(), left.end());
        return left;
    }

private:
    void mark(int first, int width, bool value)
    {
        for (int x = first; x < first + width; ++x)
            free_[static_cast<std::size_t>(x)] = value;
    }

    std::vector<int> candidates(const CoverFilter& f) const
    {
        const CoverLine& line = p_.lines[static_cast<std::size_t>(f.line)];
        const int run = p_.runOf[static_cast<std::size_t>(f.first)];
        std::vector<int> spots;
        for (int o = 0; o + f.width <= p_.channels; ++o) {
            bool fits = true;
            for (int x = o; x < o + f.width && fits; ++x) {
                const auto i = static_cast<std::size_t>(x);
                fits = free_[i] && p_.runOf[i] == run && line.allowed[i];
            }
            if (fits)
                spots.push_back(o);
        }
        std::stable_sort(spots.begin(), spots.end(),
                         [&](int a, int b) { return std::abs(a - f.first) < std::abs(b - f.first); });
        return spots;
    }

    bool placeFrom(std::size_t next)
    {
        if (next == pending_.size())
            return true;
        if (++tries_ > kTryLimit)
            return false;
        CoverFilter& f = s_.filters[static_cast<std::size_t>(pending_[next])];
        for (int o : candidates(f)) {
            f.out = o;
            mark(o, f.width, false);
            if (placeFrom(next + 1))
                return true;
            mark(o, f.width, true);
            f.out = -1;
        }
        return false;
    }

    static constexpr int kTryLimit = 100000;
    const CoverProblem& p_;
    CoverSolution& s_;
    std::vector<bool> free_;
    std::vector<int> pending_;
    int tries_ = 0;
};

}  // namespace

CoverSolution searchCover(const CoverProblem& problem)
{
    return Search(problem).run();
}

std::vector<int> placeConversions(const CoverProblem& problem, CoverSolution& solution)
{
    return ConversionPlacer(problem, solution).place();
}

}  // namespace vek
