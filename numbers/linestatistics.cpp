// SPDX-License-Identifier: GPL-3.0-or-later
#include "linestatistics.h"

#include "drawrules.h"

#include <algorithm>
#include <cmath>

// The counts table has one entry for each of the 65,536 values a std::uint16_t can hold, so
// counts[number] is in range for any number a line stores.
LineStatistics::LineStatistics()
    : counts(65536, 0)
{ }

void LineStatistics::recount(const LineStore &store)
{
    // Every accumulator is reset, and runCount in particular goes back to 0, so the update below
    // counts the store from its first run.
    std::fill(counts.begin(), counts.end(), 0);
    lineCount = 0;
    total = 0;
    sameRange = true;
    sameDice = true;
    runCount = 0;
    distinctRunCount = 0;
    urnRunCount = 0;
    lengthCounts.clear();
    linesPerRange.clear();
    linesPerDice.clear();
    update(store);
}

void LineStatistics::update(const LineStore &store)
{
    const auto runList = store.runs();
    // Counting starts at runCount, the number of runs already counted, so each call adds only the
    // runs appended since the last one.
    for (auto run = std::size_t(runCount); run < runList.size(); ++run) {
        const int first = runList[run].first;
        const int end = store.endOf(run);
        const NumberRange range = runList[run].range;
        const std::uint8_t dice = runList[run].dice;
        // The first run sets span and firstDice. Later runs widen the span: for example, runs from
        // 1–6 and from 3–10 give a span of 1–10.
        if (run == 0) {
            span = range;
            firstDice = dice;
        } else {
            sameRange = sameRange && range == runList[0].range;
            sameDice = sameDice && dice == firstDice;
            span = { std::min(span.lowest, range.lowest), std::max(span.highest, range.highest) };
        }
        std::uint64_t runSum = 0;
        // smallest and largest start from the first line counted, not from 0, so a list drawn from
        // 5–9 reports a minimum of 5.
        if (lineCount == 0)
            smallest = largest = store.numberAt(first);
        store.visitNumbers(first, end, [&](std::span<const std::uint16_t> numbers) {
            for (const std::uint16_t number : numbers) {
                ++counts[number];
                runSum += number;
                smallest = std::min(smallest, number);
                largest = std::max(largest, number);
            }
        });
        total += runSum;
        lineCount += end - first;
        const std::int64_t length = end - first;
        ++runCount;
        // An urn run counts as a distinct run even when its own withoutRepetition flag is clear.
        if (store.isWithoutRepetition(int(run)) || runList[run].fromUrn)
            ++distinctRunCount;
        if (runList[run].fromUrn)
            ++urnRunCount;
        // Sums of several dice are grouped by their number of dice. Every other run is grouped by
        // its range, packed into one key: 1–49 becomes 65,536 + 49 = 65,585.
        if (dice > 1)
            linesPerDice[dice] += length;
        else
            linesPerRange[std::uint32_t(range.lowest) << 16 | range.highest] += length;
        // For example, two runs of 10 lines leave lengthCounts[10] at 2.
        ++lengthCounts[length];
    }
}

std::optional<double> LineStatistics::mean() const
{
    if (lineCount == 0)
        return std::nullopt;
    return double(total) / double(lineCount);
}

std::optional<double> LineStatistics::standardDeviation() const
{
    if (lineCount < 2)
        return std::nullopt;
    // Over the counts rather than from a sum of squares, which would lose the small deviations
    // of large numbers.
    const double average = *mean();
    double squares = 0;
    // Only the numbers from smallest to largest can have nonzero counts, so the loop skips the
    // rest of the table.
    for (unsigned number = smallest; number <= largest; ++number)
        if (counts[number] != 0) {
            const double deviation = double(number) - average;
            squares += double(counts[number]) * deviation * deviation;
        }
    return std::sqrt(squares / double(lineCount - 1));
}

std::optional<std::uint16_t> LineStatistics::minimum() const
{
    return lineCount == 0 ? std::nullopt : std::optional(smallest);
}

std::optional<std::uint16_t> LineStatistics::maximum() const
{
    return lineCount == 0 ? std::nullopt : std::optional(largest);
}

std::optional<NumberRange> LineStatistics::range() const
{
    return runCount == 0 ? std::nullopt : std::optional(span);
}

std::optional<int> LineStatistics::dice() const
{
    return runCount == 0 || !sameDice ? std::nullopt : std::optional<int>(firstDice);
}

std::vector<double> LineStatistics::expected(NumberRange wanted) const
{
    // Differences between neighbouring numbers: of the expected count, and of how many ranges
    // hold the number, so that a number no range holds expects exactly 0. With one range the
    // running sum is that range's quotient itself, exactly rounded.
    const std::size_t end = std::size_t(wanted.highest) + 1;
    std::vector<double> steps(end + 1, 0.0);
    std::vector<std::int64_t> coverSteps(end + 1, 0);
    // Each range adds its share at lowest and takes it back after highest. For example, 30 lines
    // from 1–6 give a share of 5: steps[1] gets +5 and steps[7] gets −5, so the running sum is 5
    // for the numbers 1 to 6 and 0 from 7 on.
    for (const auto &[key, lineTotal] : linesPerRange) {
        const std::size_t lowest = key >> 16;
        const std::size_t highest = key & 0xFFFF;
        // A range that starts past wanted.highest adds nothing. The min() below clips highest + 1
        // to end, so every index stays inside steps.
        if (lowest >= end)
            continue;
        const double share = double(lineTotal) / double(highest - lowest + 1);
        steps[lowest] += share;
        ++coverSteps[lowest];
        steps[std::min(highest + 1, end)] -= share;
        --coverSteps[std::min(highest + 1, end)];
    }

    std::vector<double> values;
    values.reserve(end - wanted.lowest);
    double value = 0;
    std::int64_t cover = 0;
    for (std::size_t number = 0; number < end; ++number) {
        value += steps[number];
        cover += coverSteps[number];
        // values holds one figure for each number from wanted.lowest to wanted.highest, so number
        // − wanted.lowest indexes it.
        if (number >= wanted.lowest)
            values.push_back(cover == 0 ? 0.0 : value);
    }

    // Sums of dice: lines · ways / 6^k in whole numbers (below 2^31 · 6^10, well within 64 bits),
    // as the quotient and the remainder's fraction: exact where the figure is a whole number.
    for (const auto &[dice, lineTotal] : linesPerDice) {
        const std::vector<std::uint64_t> ways = DrawRules::diceWays(dice);
        const std::uint64_t outcomes = DrawRules::diceOutcomes(dice);
        for (std::size_t k = 0; k < ways.size(); ++k) {
            // Entry k of ways belongs to the sum dice + k.
            const std::size_t number = std::size_t(dice) + k;
            if (number < wanted.lowest || number >= end)
                continue;
            const std::uint64_t product = std::uint64_t(lineTotal) * ways[k];
            // For example, a product of 216 with 36 outcomes adds 6 + 0/36, exactly 6. Dividing
            // whole numbers first keeps a whole figure exact, even where the product itself is
            // beyond a double's exact range.
            values[number - wanted.lowest]
                += double(product / outcomes) + double(product % outcomes) / double(outcomes);
        }
    }
    return values;
}

std::int64_t LineStatistics::runsOfLength(std::int64_t length) const
{
    const auto found = lengthCounts.find(length);
    // A length that no run has gives 0.
    return found == lengthCounts.end() ? 0 : found->second;
}

std::int64_t LineStatistics::runsOfLengthFrom(std::int64_t length) const
{
    std::int64_t runs = 0;
    // lower_bound finds the first length of at least the one asked for. For example, with lengths
    // {3: 2, 5: 1, 9: 4} and a length of 5, the result is 1 + 4 = 5.
    for (auto at = lengthCounts.lower_bound(length); at != lengthCounts.end(); ++at)
        runs += at->second;
    return runs;
}
