// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "numberrange.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Counts of a list's lines: how often each number came up, how long the runs are and which
// ranges they were drawn from. They are kept up to date run by run, so a click costs time in
// proportion to its own lines; the sum, the moments and the fairness test follow from them.
class LineStatistics
{
public:
    LineStatistics();

    // Counts the runs the store gained since the last count; the store must not have been
    // emptied in between.
    void update(const LineStore &store);
    // Counts the store afresh, as after it was emptied.
    void recount(const LineStore &store);

    std::int64_t lines() const { return lineCount; }
    std::int64_t runs() const { return runCount; }
    // Exact: at most 65,535 times 2^31 lines.
    std::uint64_t sum() const { return total; }
    // None without lines.
    std::optional<double> mean() const;
    // The sample standard deviation (divisor n - 1); none below two lines.
    std::optional<double> standardDeviation() const;
    std::optional<std::uint16_t> minimum() const;
    std::optional<std::uint16_t> maximum() const;
    std::int64_t count(std::uint16_t number) const { return counts[number]; }

    // From the smallest lowest bound of the runs to the largest highest; none without runs.
    std::optional<NumberRange> range() const;
    // Whether every run was drawn from the same range.
    bool oneRange() const { return sameRange; }
    // How many dice each line of every run sums, where all runs sum the same number (1 for any
    // draw but die rolls); none without runs, or where runs of different numbers of dice mix.
    std::optional<int> dice() const;
    bool mixesDice() const { return !sameDice; }
    // Whether any run was drawn without repetition.
    bool anyWithoutRepetition() const { return distinctRunCount > 0; }
    // Whether any run was drawn from an urn ("Ohne Zurücklegen"): the runs of one urn are one
    // draw without repetition, and each of them is drawn without repetition too.
    bool anyFromUrn() const { return urnRunCount > 0; }
    // How often a fair draw would bring each number of range, lowest first: the sum, over the
    // ranges that hold the number, of all the lines drawn from that range divided by its size,
    // and over the runs of sums of k > 1 dice, of their lines times the number's share of the 6^k
    // outcomes.
    // The lines are summed as whole numbers and divided once per range, so the figures do not
    // depend on how the lines were split into runs: 30 dice are 5 per face exactly, in one click
    // or in three.
    std::vector<double> expected(NumberRange range) const;

    // How many runs have the given number of lines, and how many have at least that many.
    std::int64_t runsOfLength(std::int64_t length) const;
    std::int64_t runsOfLengthFrom(std::int64_t length) const;
    std::int64_t longestRun() const
    {
        return lengthCounts.empty() ? -1 : lengthCounts.rbegin()->first;
    }

private:
    std::vector<std::int64_t> counts;
    std::int64_t lineCount = 0;
    std::uint64_t total = 0;
    std::uint16_t smallest = 0;
    std::uint16_t largest = 0;
    NumberRange span {};
    bool sameRange = true;
    std::uint8_t firstDice = 1;
    bool sameDice = true;
    std::int64_t runCount = 0;
    std::int64_t distinctRunCount = 0;
    std::int64_t urnRunCount = 0;
    // The runs of each length that occurs: a few entries, where a table of every length up to
    // the longest run would take eight bytes for each line of that run.
    std::map<std::int64_t, std::int64_t> lengthCounts;
    // The lines drawn from each range, keyed by lowest * 65536 + highest.
    std::map<std::uint32_t, std::int64_t> linesPerRange;
    // The lines of the runs of sums of more than one die, by the number of dice.
    std::map<int, std::int64_t> linesPerDice;
};
