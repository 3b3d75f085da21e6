// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharehistory.h"

#include "drawrules.h"

#include <algorithm>
#include <cmath>

namespace {

// The union of the runs' ranges, from the lowest lowest to the highest highest. It needs at least
// one run, since it starts from front(): recount checks for an empty store, and update reaches it
// only with runsTaken below runs.size().
NumberRange spanOf(std::span<const LineStore::Run> runs)
{
    NumberRange span = runs.front().range;
    for (const LineStore::Run &run : runs)
        span = { std::min(span.lowest, run.range.lowest),
            std::max(span.highest, run.range.highest) };
    return span;
}

// The normal quantile of a two-sided 95 % band; halfBand multiplies the standard deviation by it.
constexpr double band95 = 1.96;

} // namespace

ShareHistory::ShareHistory(Measure measure)
    : kind(measure)
{
    // MeanRunLength keeps this one group for good, since setGroups runs only for Shares.
    if (kind == Measure::MeanRunLength)
        groupList = { Group { 0, 0 } };
}

void ShareHistory::setGroups(NumberRange range)
{
    span = range;
    // Computed in 64 bits, so that a range such as 0..65535 gives 65536 without overflow.
    const std::int64_t size = std::int64_t(range.highest) - range.lowest + 1;
    std::int64_t width = 1;
    // Up to maxGroups numbers get a group each. Wider ranges take the smallest power of ten from
    // 10 up that gives at most 10 groups: 1..13 gives width 10 and groups 1–10 and 11–13, while
    // 1..500 tries 10 (50 groups), then takes 100 (5 groups).
    if (size > maxGroups) {
        width = 10;
        while ((size + width - 1) / width > 10)
            width *= 10;
    }
    groupList.clear();
    // The loop runs in 64 bits, so that lowest can step past the top of the range without wrapping
    // and the loop still ends; the last group is cut at range.highest.
    for (std::int64_t lowest = range.lowest; lowest <= range.highest; lowest += width) {
        const std::int64_t highest = std::min<std::int64_t>(range.highest, lowest + width - 1);
        groupList.push_back({ std::uint16_t(lowest), std::uint16_t(highest) });
    }
}

void ShareHistory::recount(const LineStore &store)
{
    kept.clear();
    now = {};
    nextKept = 1;
    runsTaken = 0;
    mixedDice = false;
    if (kind == Measure::Shares) {
        groupList.clear();
        if (!store.runs().empty())
            setGroups(spanOf(store.runs()));
    }
    // With runsTaken at 0, update sets the groups from the same span once more and then takes
    // every run.
    update(store);
}

void ShareHistory::update(const LineStore &store)
{
    const auto runs = store.runs();
    if (runsTaken >= runs.size())
        return;
    if (kind == Measure::Shares) {
        // The groups follow from the span of all runs: a run that widens it regroups the lines.
        NumberRange wanted = spanOf(runs.subspan(runsTaken));
        if (runsTaken > 0)
            wanted
                = { std::min(span.lowest, wanted.lowest), std::max(span.highest, wanted.highest) };
        if (runsTaken == 0) {
            setGroups(wanted);
        } else if (wanted != span) {
            recount(store);
            // The recount's own update has already taken every run.
            return;
        }
    }
    for (; runsTaken < runs.size(); ++runsTaken)
        takeRun(store, runsTaken);
}

void ShareHistory::count(
    std::span<const std::uint16_t> numbers, std::array<std::int64_t, maxGroups> &hits) const
{
    // Group by group over pieces that stay in the cache: a comparison per number that the
    // compiler does many at a time, rather than a counter per number, where neighbours of the
    // same group wait for each other.
    constexpr std::size_t piece = 4096;
    for (std::size_t start = 0; start < numbers.size(); start += piece) {
        const auto part = numbers.subspan(start, std::min(piece, numbers.size() - start));
        for (std::size_t g = 0; g < groupList.size(); ++g) {
            const std::uint16_t lowest = groupList[g].lowest;
            const std::uint16_t width = groupList[g].highest - lowest;
            std::uint32_t inside = 0;
            for (const std::uint16_t number : part)
                inside += std::uint16_t(number - lowest) <= width;
            hits[g] += inside;
        }
    }
}

void ShareHistory::takeRun(const LineStore &store, std::size_t run)
{
    const int first = store.runs()[run].first;
    const int end = store.endOf(run);
    const int dice = store.runs()[run].dice;
    // firstDice comes from run 0; mixedDice stays set once any later run sums a different number
    // of dice.
    if (run == 0)
        firstDice = dice;
    mixedDice = mixedDice || dice != firstDice;
    if (kind == Measure::MeanRunLength) {
        // Each run counts once, and hits[0] adds its lines (rolls until a six), so value() gives
        // the mean run length.
        ++now.count;
        now.hits[0] += end - first;
        if (now.count == nextKept) {
            kept.push_back(now);
            nextKept = nextPoint(nextKept);
        }
        return;
    }

    // Each group's chance in this run: the part of the run's range that lies in it, or for sums
    // of dice the group's ways out of the 6^k outcomes.
    const NumberRange range = store.runs()[run].range;
    const double size = double(range.highest) - range.lowest + 1;
    std::array<double, maxGroups> chance {};
    const std::vector<std::uint64_t> ways
        = dice > 1 ? DrawRules::diceWays(dice) : std::vector<std::uint64_t>();
    for (std::size_t g = 0; g < groupList.size(); ++g) {
        const int lowest = std::max<int>(groupList[g].lowest, range.lowest);
        const int highest = std::min<int>(groupList[g].highest, range.highest);
        // A group outside the run's range keeps chance 0, so it adds nothing to expected or
        // variance.
        if (highest < lowest)
            continue;
        if (dice > 1) {
            std::uint64_t inGroup = 0;
            // Only sums from dice to 6·dice exist, and ways is read at sum minus dice. For two
            // dice and group 1..10, sums 2..10 give 33 ways out of 36.
            for (int sum = std::max(lowest, dice); sum <= std::min(highest, 6 * dice); ++sum)
                inGroup += ways[std::size_t(sum - dice)];
            chance[g] = double(inGroup) / double(DrawRules::diceOutcomes(dice));
        } else {
            // Uniform draws: the overlap's share of the range, so group 1..100 of range 1..500
            // gets 0.2.
            chance[g] = double(highest - lowest + 1) / size;
        }
    }

    for (int row = first; row < end;) {
        // The run's rows are cut at each keep point, so that a point is kept at exactly count
        // nextKept. At count 64, nextKept is 72, so at most 8 rows go before the cut.
        const int stop = int(std::min<std::int64_t>(end, row + (nextKept - now.count)));
        std::array<std::int64_t, maxGroups> hits {};
        store.visitNumbers(
            row, stop, [&](std::span<const std::uint16_t> numbers) { count(numbers, hits); });
        const double length = stop - row;
        for (std::size_t g = 0; g < groupList.size(); ++g) {
            now.hits[g] += hits[g];
            // Each draw is counted as an independent trial with chance p: expected grows by p per
            // row and variance by p(1−p).
            now.expected[g] += length * chance[g];
            now.variance[g] += length * chance[g] * (1.0 - chance[g]);
        }
        now.count += stop - row;
        row = stop;
        if (now.count == nextKept) {
            kept.push_back(now);
            nextKept = nextPoint(nextKept);
        }
    }
}

std::vector<ShareHistory::Point> ShareHistory::points() const
{
    std::vector<Point> all = kept;
    // now is added when it has passed the last kept point; without lines now.count is 0 and no
    // point is added.
    if (now.count > lastKept())
        all.push_back(now);
    return all;
}

double ShareHistory::value(const Point &point, int group, Measure measure)
{
    // For MeanRunLength the group is ignored and hits[0], the lines, is divided by the run count.
    return double(point.hits[std::size_t(measure == Measure::Shares ? group : 0)])
        / double(point.count);
}

double ShareHistory::fairValue(const Point &point, int group, Measure measure)
{
    return measure == Measure::Shares ? point.expected[std::size_t(group)] / double(point.count)
                                      : fairRunLength;
}

double ShareHistory::halfBand(const Point &point, int group, Measure measure)
{
    // For Shares, 1.96·√(Σp(1−p))/n, which for one constant p is 1.96·√(p(1−p)/n). For runs, 30
    // runs give 1.96·√(30/30) = 1.96 around 6.
    return measure == Measure::Shares
        ? band95 * std::sqrt(point.variance[std::size_t(group)]) / double(point.count)
        : band95 * std::sqrt(runLengthVariance / double(point.count));
}
