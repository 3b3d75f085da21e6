// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "numberrange.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How a list's figures settled as its lines came: the law of large numbers, point by point.
// - Shares: each number's share of the draws so far, against the number of draws. Ranges of more
//   than 12 numbers are shown in at most 10 groups of 10, 100, 1000 or 10000 numbers, counted
//   from the lowest. Beside each share, the share a fair draw expects and the variance of its
//   count, from each run's own range (for sums of dice, from the exact distribution of the sum:
//   each sum has its own p), so that the 95 % band p ± 1.96·√(p(1−p)/n) follows.
// - MeanRunLength: the mean length of the runs so far (rolls until a six), against the number
//   of runs; a fair die gives 6 with variance 30 per run.
// Points are kept at draw (or run) counts 1, 2, …, 8 and then each an eighth beyond the last,
// about 20 per tenfold, plus the count now: a handful of numbers per point, never one per line.
class ShareHistory
{
public:
    enum class Measure { Shares, MeanRunLength };

    static constexpr int maxGroups = 12;

    struct Group
    {
        std::uint16_t lowest;
        std::uint16_t highest;
    };

    struct Point
    {
        // Draws, or runs, so far.
        std::int64_t count;
        // Per group: how many draws fell in it; for MeanRunLength, group 0: the lines so far.
        std::array<std::int64_t, maxGroups> hits;
        // Per group: the count a fair draw expects and the variance of the count.
        std::array<double, maxGroups> expected;
        std::array<double, maxGroups> variance;
    };

    explicit ShareHistory(Measure measure);

    // Takes in the runs the store gained since the last count; the store must not have been
    // emptied in between.
    void update(const LineStore &store);
    // Counts the store afresh.
    void recount(const LineStore &store);

    Measure measure() const { return kind; }
    // The draw (run) count that follows a point's count.
    static std::int64_t nextPoint(std::int64_t count)
    {
        return count < 8 ? count + 1 : count + count / 8;
    }

    // How many dice each line sums, where every run taken sums the same number (1 for other
    // draws); none without runs or where they mix.
    std::optional<int> dice() const
    {
        return runsTaken == 0 || mixedDice ? std::nullopt : std::optional(firstDice);
    }

    // The groups of numbers, lowest first; for MeanRunLength one, unused.
    const std::vector<Group> &groups() const { return groupList; }
    // The points, by rising count; the last is the count now. Empty without lines.
    std::vector<Point> points() const;
    std::size_t pointCount() const { return kept.size() + (now.count > lastKept() ? 1 : 0); }

    // What a point shows for a group: the share (or mean run length), the fair value, and half
    // the width of the 95 % band around it.
    static double value(const Point &point, int group, Measure measure);
    static double fairValue(const Point &point, int group, Measure measure);
    static double halfBand(const Point &point, int group, Measure measure);

    // The mean run length a fair die gives, and the variance of one run's length.
    static constexpr double fairRunLength = 6.0;
    static constexpr double runLengthVariance = 30.0;

private:
    std::int64_t lastKept() const { return kept.empty() ? 0 : kept.back().count; }
    void setGroups(NumberRange span);
    void takeRun(const LineStore &store, std::size_t run);
    // Adds to hits how many of numbers fall in each group.
    void count(
        std::span<const std::uint16_t> numbers, std::array<std::int64_t, maxGroups> &hits) const;

    Measure kind;
    NumberRange span {};
    std::vector<Group> groupList;
    std::vector<Point> kept;
    Point now {};
    // The count at which the next point is kept.
    std::int64_t nextKept = 1;
    std::size_t runsTaken = 0;
    int firstDice = 1;
    bool mixedDice = false;
};
