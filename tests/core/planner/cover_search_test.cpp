/*
 * Checks searchCover and placeConversions, which pass each line's wanted channels with a bank of
 * at most budget filters, against a plain enumeration and against costs worked out by hand. For
 * small random problems coversOf lists the filter sets of a line, bruteForce combines the lines'
 * sets with each choice of conversions, and costOf prices a bank or rejects it. checkedCost goes
 * the other way and counts the cost again from the filters the search returned. The order of calls
 * matters: searchCover decides which filters are converted, placeConversions gives those an output
 * channel, and checkedCost reads the outputs after that.
 */
#include "core/planner/cover_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>

using namespace vek;

namespace {

// Starts with one run (0) over all channels and no output taken; the tests then change single
// entries to make gaps and taken channels.
CoverProblem problemOf(int channels, std::vector<int> widths, int budget)
{
    CoverProblem p;
    p.channels = channels;
    p.runOf.assign(static_cast<std::size_t>(channels), 0);
    p.outputTaken.assign(static_cast<std::size_t>(channels), false);
    p.widths = std::move(widths);
    p.budget = budget;
    return p;
}

// The new line may pass every channel until a caller clears entries in allowed. Its lists take
// their length from p.channels, and searchCover throws when one is too short.
void addLine(CoverProblem& p, const std::vector<int>& wanted)
{
    CoverLine line;
    line.wanted.assign(static_cast<std::size_t>(p.channels), false);
    line.allowed.assign(static_cast<std::size_t>(p.channels), true);
    for (int c : wanted)
        line.wanted[static_cast<std::size_t>(c)] = true;
    p.lines.push_back(line);
}

// ---- brute force: every bank of filters, every choice of conversions ----

struct Filter {
    int line;
    int first;
    int width;
};

// Whether the line can have a filter here at all: its channels must lie in one run and be allowed
// for the line. With runs 0 0 -1 1, width 2 fits at 0 but not at 1, and nothing starts at 2. The
// end is tested first, since the loop would otherwise read past the lists.
bool fitsRun(const CoverProblem& p, int line, int first, int width)
{
    if (first + width > p.channels || p.runOf[static_cast<std::size_t>(first)] < 0)
        return false;
    for (int x = first; x < first + width; ++x) {
        const auto i = static_cast<std::size_t>(x);
        if (p.runOf[i] != p.runOf[static_cast<std::size_t>(first)] ||
            !p.lines[static_cast<std::size_t>(line)].allowed[i])
            return false;
    }
    return true;
}

// Every set of non-overlapping filters of one line, with at most `limit` filters.
void coversOf(const CoverProblem& p, int line, int from, int limit, std::vector<Filter>& current,
              std::vector<std::vector<Filter>>& out)
{
    if (from >= p.channels) {
        out.push_back(current);
        return;
    }
    // The branch without a filter at this channel comes before the limit is looked at, because a
    // full set still has to walk to the end to be recorded. It also makes the empty set the first
    // one recorded. With 2 channels, widths 1 and 2 and a limit of 1, the sets come out as {},
    // {1}, {0} and {0-1}.
    coversOf(p, line, from + 1, limit, current, out);
    if (static_cast<int>(current.size()) == limit)
        return;
    for (int w : p.widths) {
        if (!fitsRun(p, line, from, w))
            continue;
        current.push_back(Filter{line, from, w});
        // Going on behind the filter's last channel keeps the filters of a line from overlapping.
        // current is shared by the whole recursion, so each push is undone afterwards.
        coversOf(p, line, from + w, limit, current, out);
        current.pop_back();
    }
}

// Whether the converted filters can all be sent somewhere free.
bool roomFor(const CoverProblem& p, const std::vector<Filter>& converted, std::size_t next, std::vector<bool>& free)
{
    // Depth first over the converted filters: each takes the first place that fits, and gives it
    // back to try the next one when the filters after it find no room. On failure free is as it
    // was; on success the chosen places stay marked.
    if (next == converted.size())
        return true;
    const Filter& f = converted[next];
    for (int o = 0; o + f.width <= p.channels; ++o) {
        bool fits = true;
        for (int x = o; x < o + f.width && fits; ++x) {
            const auto i = static_cast<std::size_t>(x);
            // A converted filter stays in the run it passes from and on channels its own line
            // allows.
            fits = free[i] && p.runOf[i] == p.runOf[static_cast<std::size_t>(f.first)] &&
                   p.lines[static_cast<std::size_t>(f.line)].allowed[i];
        }
        if (!fits)
            continue;
        for (int x = o; x < o + f.width; ++x)
            free[static_cast<std::size_t>(x)] = false;
        if (roomFor(p, converted, next + 1, free))
            return true;
        for (int x = o; x < o + f.width; ++x)
            free[static_cast<std::size_t>(x)] = true;
    }
    return false;
}

// The cost of a bank with the given filters converted; nothing when the
// bank breaks a rule.
std::optional<CoverCost> costOf(const CoverProblem& p, const std::vector<Filter>& bank, unsigned convertedMask)
{
    const auto n = static_cast<std::size_t>(p.channels);
    // Outputs taken beforehand count as sent from the start, so an unconverted filter on one of
    // them is rejected just as a second filter there would be.
    std::vector<bool> sent(p.outputTaken);
    std::vector<Filter> converted;
    CoverCost cost;
    cost.filters = static_cast<int>(bank.size());
    if (cost.filters > p.budget)
        return std::nullopt;
    std::vector<std::vector<bool>> passed(p.lines.size(), std::vector<bool>(n, false));
    for (std::size_t k = 0; k < bank.size(); ++k) {
        const Filter& f = bank[k];
        for (int x = f.first; x < f.first + f.width; ++x)
            passed[static_cast<std::size_t>(f.line)][static_cast<std::size_t>(x)] = true;
        // Bit k of the mask converts filter k: mask 5 converts the first and third of three
        // filters. A converted filter still passes its channels but claims no output here; roomFor
        // looks for one once the unconverted filters have theirs.
        if ((convertedMask >> k) & 1U) {
            converted.push_back(f);
            ++cost.conversions;
            continue;
        }
        for (int x = f.first; x < f.first + f.width; ++x) {
            if (sent[static_cast<std::size_t>(x)])
                return std::nullopt;
            sent[static_cast<std::size_t>(x)] = true;
        }
    }
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        for (std::size_t x = 0; x < n; ++x) {
            const bool wanted = p.lines[l].wanted[x];
            // Counted for each line on its own: a channel that two lines want and neither passes
            // adds two to unplaced.
            cost.unplaced += wanted && !passed[l][x] ? 1 : 0;
            cost.unwanted += !wanted && passed[l][x] ? 1 : 0;
        }
    }
    std::vector<bool> free(n);
    for (std::size_t x = 0; x < n; ++x) {
        bool wantedSomewhere = false;
        for (const CoverLine& line : p.lines)
            wantedSomewhere = wantedSomewhere || line.wanted[x];
        // Converted filters keep off wanted channels even when the bank leaves those unplaced, the
        // same rule checkedCost applies to the outputs of the search.
        free[x] = p.runOf[x] >= 0 && !sent[x] && !wantedSomewhere;
    }
    if (!roomFor(p, converted, 0, free))
        return std::nullopt;
    return cost;
}

CoverCost bruteForce(const CoverProblem& p)
{
    std::vector<std::vector<std::vector<Filter>>> covers(p.lines.size());
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        std::vector<Filter> current;
        coversOf(p, static_cast<int>(l), 0, p.budget, current, covers[l]);
    }
    std::optional<CoverCost> best;
    // Counts like an odometer with one digit per line: lines with 2 and 3 covers give 6 banks, the
    // first line's digit turning fastest. A digit that runs over goes back to 0 and carries into
    // the next, and a carry out of the last line ends the loop.
    std::vector<std::size_t> pick(p.lines.size(), 0);
    while (true) {
        std::vector<Filter> bank;
        for (std::size_t l = 0; l < p.lines.size(); ++l)
            bank.insert(bank.end(), covers[l][pick[l]].begin(), covers[l][pick[l]].end());
        // Each line's set keeps to the budget, but the lines together may exceed it. The test also
        // bounds the shift below: randomProblem gives budgets up to 4, so a bank has at most 16
        // masks, while a much larger budget could shift past the width of unsigned.
        if (static_cast<int>(bank.size()) <= p.budget) {
            for (unsigned mask = 0; mask < (1U << bank.size()); ++mask) {
                const auto cost = costOf(p, bank, mask);
                if (cost && (!best || *cost < *best))
                    best = cost;
            }
        }
        std::size_t l = 0;
        while (l < pick.size() && ++pick[l] == covers[l].size())
            pick[l++] = 0;
        if (l == pick.size())
            break;
    }
    return *best;  // the empty bank always fits
}

// The cost of what the search returned, worked out again from its filters,
// with the channels placeConversions chose; fails the test on a broken rule.
CoverCost checkedCost(const CoverProblem& p, const CoverSolution& s)
{
    const auto n = static_cast<std::size_t>(p.channels);
    std::vector<bool> sent(p.outputTaken);
    std::vector<std::vector<bool>> passed(p.lines.size(), std::vector<bool>(n, false));
    CoverCost cost;
    cost.filters = static_cast<int>(s.filters.size());
    for (const CoverFilter& f : s.filters) {
        EXPECT_TRUE(fitsRun(p, f.line, f.first, f.width));
        EXPECT_NE(std::find(p.widths.begin(), p.widths.end(), f.width), p.widths.end());
        cost.conversions += f.converted ? 1 : 0;
        // A conversion must really move the filter, and any other filter must stay in place.
        // Outputs have to be settled before this function is called, because the loop over f.out
        // uses them as indices and an unplaced conversion has -1.
        EXPECT_EQ(f.converted, f.out != f.first);
        for (int x = f.first; x < f.first + f.width; ++x) {
            EXPECT_FALSE(passed[static_cast<std::size_t>(f.line)][static_cast<std::size_t>(x)]) << "passed twice";
            passed[static_cast<std::size_t>(f.line)][static_cast<std::size_t>(x)] = true;
        }
        for (int x = f.out; x < f.out + f.width; ++x) {
            EXPECT_FALSE(sent[static_cast<std::size_t>(x)]) << "two filters send on channel " << x;
            sent[static_cast<std::size_t>(x)] = true;
            if (f.converted) {
                for (const CoverLine& line : p.lines)
                    EXPECT_FALSE(line.wanted[static_cast<std::size_t>(x)]) << "converted onto a wanted channel";
            }
        }
    }
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        for (std::size_t x = 0; x < n; ++x) {
            cost.unplaced += p.lines[l].wanted[x] && !passed[l][x] ? 1 : 0;
            cost.unwanted += !p.lines[l].wanted[x] && passed[l][x] ? 1 : 0;
        }
    }
    EXPECT_LE(cost.filters, p.budget);
    return cost;
}

// Text for failed expectations. It gives neither the runs nor the allowed lists, so a case with a
// gap or a limited line needs the seed as well.
std::string describe(const CoverProblem& p)
{
    std::string text = "channels " + std::to_string(p.channels) + " budget " + std::to_string(p.budget) + " widths";
    for (int w : p.widths)
        text += " " + std::to_string(w);
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        text += "; line " + std::to_string(l) + " wants";
        for (int x = 0; x < p.channels; ++x) {
            if (p.lines[l].wanted[static_cast<std::size_t>(x)])
                text += " " + std::to_string(x);
        }
    }
    text += "; taken";
    for (int x = 0; x < p.channels; ++x) {
        if (p.outputTaken[static_cast<std::size_t>(x)])
            text += " " + std::to_string(x);
    }
    return text;
}

// Budgets run from 0 to 4, which keeps the enumeration small. At least 3 channels are needed,
// since the remainder for the gap divides by channels - 2. One more draw from random anywhere in
// here changes the cases that follow it.
CoverProblem randomProblem(std::mt19937& random, int channels, int lines)
{
    const std::vector<std::vector<int>> widthSets{{1}, {1, 2}, {2, 3}, {1, 2, 3}, {1, 3}, {2}};
    CoverProblem p = problemOf(channels, widthSets[random() % widthSets.size()], static_cast<int>(random() % 5));
    // Some problems have two runs with a channel no filter may touch between them.
    if (random() % 3 == 0) {
        // Leaves at least one channel on each side: with 10 channels the gap is one of 1 to 8.
        const int gap = 1 + static_cast<int>(random() % static_cast<unsigned>(channels - 2));
        p.runOf[static_cast<std::size_t>(gap)] = -1;
        for (int x = gap + 1; x < channels; ++x)
            p.runOf[static_cast<std::size_t>(x)] = 1;
    }
    if (random() % 3 == 0)
        p.outputTaken[random() % static_cast<unsigned>(channels)] = true;
    for (int l = 0; l < lines; ++l) {
        std::vector<int> wanted;
        for (int x = 0; x < channels; ++x) {
            if (p.runOf[static_cast<std::size_t>(x)] >= 0 && random() % 3 == 0)
                wanted.push_back(x);
        }
        addLine(p, wanted);
        // A line may pass only part of the axis (a VHF-only or LTE-limited input).
        if (random() % 4 == 0) {
            // The lower half stays allowed: with 10 channels limit is 5 to 9, so one to five
            // channels at the top are closed. wanted is cleared with allowed, so that no line asks
            // for a channel it cannot pass.
            const int limit = channels / 2 + static_cast<int>(random() % static_cast<unsigned>(channels / 2));
            for (int x = limit; x < channels; ++x) {
                p.lines.back().allowed[static_cast<std::size_t>(x)] = false;
                p.lines.back().wanted[static_cast<std::size_t>(x)] = false;
            }
        }
    }
    return p;
}

// A fixed seed makes a build repeat the same cases on each run. The search's cost is a lower
// bound; once its conversions do find room, its bank is one the enumeration has tried too, so the
// two costs must be equal.
void compareWithBruteForce(int channels, int lines, int cases, unsigned seed, int percentWithRoom)
{
    std::mt19937 random(seed);
    int placedEverywhere = 0;
    for (int i = 0; i < cases; ++i) {
        const CoverProblem p = randomProblem(random, channels, lines);
        CoverSolution s = searchCover(p);
        const bool roomForAll = placeConversions(p, s).empty();
        const CoverCost expected = bruteForce(p);
        // Where converted filters go is left out of the search, so it can
        // only promise less than a bank that also fits them somewhere.
        EXPECT_LE(s.cost, expected) << describe(p);
        // bruteForce rejects a bank whose conversions have no room, so equal costs cannot be asked
        // for here, and checkedCost could not read the missing outputs.
        if (!roomForAll)
            continue;
        ++placedEverywhere;
        EXPECT_EQ(s.cost, expected) << describe(p);
        EXPECT_EQ(checkedCost(p, s), s.cost) << describe(p);
    }
    // Most small cases leave room for their conversions (a crowded axis of
    // three lines less often); the comparison above is about those.
    EXPECT_GE(placedEverywhere, cases * percentWithRoom / 100);
}

}  // namespace

// The number of banks is the product of the lines' filter sets, so the axis gets shorter as lines
// are added: 10, 6 and 4 channels in these three tests. At least 54 of the 60 cases must have
// room.
TEST(CoverSearch, MatchesBruteForceOnOneLine)
{
    compareWithBruteForce(10, 1, 60, 11, 90);
}

// A second line brings channels that are wanted twice, which one line alone cannot have. At least
// 48 of the 60 cases must have room.
TEST(CoverSearch, MatchesBruteForceOnTwoLines)
{
    compareWithBruteForce(6, 2, 60, 23, 80);
}

// Three lines can soon want all 4 channels, and then no conversion finds a place, so 24 cases of
// 40 are enough.
TEST(CoverSearch, MatchesBruteForceOnThreeLines)
{
    compareWithBruteForce(4, 3, 40, 37, 60);
}

// wanted has one list per line, and taken marks outputs in use before the search. Channels count
// from 0 on a single run.
struct HandCase {
    const char* what;
    int channels;
    std::vector<int> widths;
    int budget;
    std::vector<std::vector<int>> wanted;
    std::vector<int> taken;
    CoverCost cost;
};

// GoogleTest finds this by its name and argument type and prints the case's text instead of its
// raw bytes.
void PrintTo(const HandCase& c, std::ostream* os)
{
    *os << c.what;
}

class CoverSearchCase : public ::testing::TestWithParam<HandCase> {};

// Placing a channel weighs more than avoiding unwanted ones: for 1 and 4 with one filter, width 4
// also passes 2 and 3, and {0, 2, 0, 1} is expected rather than {1, 0, 0, 1}. With 3 and 4 wanted
// and output 4 taken, one converted pair costs {0, 0, 1, 1}; sending 3 in place and converting 4
// would take a second filter.
TEST_P(CoverSearchCase, GivesTheCheapestBank)
{
    const HandCase& c = GetParam();
    CoverProblem p = problemOf(c.channels, c.widths, c.budget);
    for (const auto& wanted : c.wanted)
        addLine(p, wanted);
    for (int x : c.taken)
        p.outputTaken[static_cast<std::size_t>(x)] = true;
    CoverSolution s = searchCover(p);
    EXPECT_TRUE(placeConversions(p, s).empty());
    EXPECT_EQ(s.cost, c.cost) << c.what;
    // Counted from the returned filters, so a reported cost that does not belong to them fails as
    // well.
    EXPECT_EQ(checkedCost(p, s), c.cost) << c.what;
}

// Costs: unplaced, unwanted, conversions, filters.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverSearchCase,
    ::testing::Values(
        HandCase{"three adjacent channels, one filter", 12, {1, 2, 3, 4}, 20, {{2, 3, 4}}, {}, {0, 0, 0, 1}},
        HandCase{
            "five adjacent with widths to 4: two filters", 12, {1, 2, 3, 4}, 20, {{2, 3, 4, 5, 6}}, {}, {0, 0, 0, 2}},
        HandCase{"one filter for two far channels passes the gap", 12, {1, 2, 3, 4}, 1, {{1, 4}}, {}, {0, 2, 0, 1}},
        HandCase{"no filter at all: every channel left", 12, {1, 2}, 0, {{1, 4}}, {}, {2, 0, 0, 0}},
        HandCase{"too far apart for one filter: one left", 12, {1, 2, 3, 4}, 1, {{1, 9}}, {}, {1, 0, 0, 1}},
        HandCase{"only wide filters: the narrowest that fits", 12, {3, 4}, 20, {{5}}, {}, {0, 2, 0, 1}},
        HandCase{"two lines want one channel: one converted", 12, {1, 2, 3, 4}, 20, {{3}, {3}}, {}, {0, 0, 1, 2}},
        HandCase{"a kept filter sends there: converted", 12, {1, 2, 3, 4}, 20, {{3, 4}}, {4}, {0, 0, 1, 1}},
        HandCase{"two narrow filters rather than one passing the other line's channel",
                 12,
                 {1, 2, 3, 4},
                 20,
                 {{2, 4}, {3}},
                 {},
                 {0, 0, 0, 3}},
        HandCase{"neighbours of two lines: each its own channels",
                 12,
                 {1, 2, 3, 4},
                 20,
                 {{2, 3}, {4, 5}},
                 {},
                 {0, 0, 0, 2}}));

// The first problem has a line with four allowed entries for five channels; the second has a width
// of 0 and no lines.
TEST(CoverSearch, RefusesListsThatDoNotMatch)
{
    CoverProblem p = problemOf(5, {1}, 2);
    addLine(p, {1});
    p.lines[0].allowed.pop_back();
    EXPECT_THROW(searchCover(p), std::invalid_argument);
    CoverProblem noWidth = problemOf(5, {0}, 2);
    EXPECT_THROW(searchCover(noWidth), std::invalid_argument);
}

TEST(CoverSearch, ConvertedFiltersGoNearTheirChannelsOnFreeOnes)
{
    // Both lines want 5 and 6; line 1 is converted to the nearest two free
    // channels that no line wants: 7 is wanted by line 0, so 8 and 9.
    CoverProblem p = problemOf(12, {1, 2}, 20);
    addLine(p, {5, 6, 7});
    addLine(p, {5, 6});
    CoverSolution s = searchCover(p);
    ASSERT_TRUE(placeConversions(p, s).empty());
    EXPECT_EQ(s.cost, (CoverCost{0, 0, 1, 3}));
    const auto converted =
        std::find_if(s.filters.begin(), s.filters.end(), [](const CoverFilter& f) { return f.converted; });
    ASSERT_NE(converted, s.filters.end());
    EXPECT_EQ(converted->width, 2);
    // Two places are accepted: 3 puts the pair on 3 and 4, just below the wanted channels, and 8
    // puts it on 8 and 9, just above.
    EXPECT_TRUE(converted->out == 3 || converted->out == 8) << converted->out;
}

TEST(CoverSearch, ReportsConversionsThatFindNoRoom)
{
    // Every channel of the run is wanted somewhere: nowhere to convert to.
    CoverProblem p = problemOf(3, {1}, 20);
    addLine(p, {0, 1, 2});
    addLine(p, {1});
    CoverSolution s = searchCover(p);
    // The search still gives a solution, since it does not look for places: channel 1 is passed
    // for both lines, so one of those two filters is converted. placeConversions returns the
    // positions in s.filters of the conversions it could not place.
    const auto left = placeConversions(p, s);
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(s.filters[static_cast<std::size_t>(left[0])].converted);
    EXPECT_EQ(s.filters[static_cast<std::size_t>(left[0])].out, -1);
}
