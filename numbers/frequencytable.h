// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestatistics.h"

#include <cstdint>
#include <optional>
#include <vector>

// The frequency table of a list and Pearson's chi-square goodness-of-fit test over it:
// - Numbers: one row per number of the list's range, against the uniform distribution, or for
//   sums of k > 1 dice against the exact distribution of the sum. The test then joins adjacent
//   sums, from both ends inwards, into classes whose expected counts are at least 5;
// - RunLengths: one row per length of a run of die rolls until a six, against the geometric
//   distribution with p = 1/6. The last row gathers the lengths from the first whose expected
//   count is below 5 on, so that every row can take part in the test.
// A table holds its own figures, counted from the statistics when it is made: it stays as it was
// however the statistics go on counting, and is copied and kept like any value.
class FrequencyTable
{
public:
    enum class Kind { Numbers, RunLengths };

    // Why the test does not apply, if it does not.
    enum class Verdict {
        Applies,
        TooFewLines,
        TooFewExpected,
        SeveralRanges,
        // Runs of sums of different numbers of dice: no one distribution to test against.
        SeveralDice,
        // Sums of dice: joined as the test needs, fewer than two classes remain.
        TooFewClasses,
        // Pearson's test assumes independent draws, which draws without repetition are not.
        WithoutRepetition,
        OneNumber
    };

    // A class of the test: the values from lowest to highest, joined.
    struct TestClass
    {
        std::int64_t lowest;
        std::int64_t highest;
        std::int64_t observed;
        double expected;
    };

    struct Test
    {
        double chiSquare;
        int degreesOfFreedom;
        double pValue;
    };

    // fallback is the list's range while it has no runs to take it from.
    FrequencyTable(const LineStatistics &statistics, Kind kind,
        std::optional<NumberRange> fallback = std::nullopt);

    Kind kind() const { return tableKind; }
    int rowCount() const { return rows; }
    // The row's number, or its run length (for the last row of run lengths: that length and
    // longer).
    std::int64_t valueAt(int row) const;
    bool isTail(int row) const { return tableKind == Kind::RunLengths && row == rows - 1; }
    std::int64_t observedAt(int row) const { return observedCounts[std::size_t(row)]; }
    double expectedAt(int row) const;
    // What the rows count: lines, or runs.
    std::int64_t total() const { return totalCount; }

    Verdict verdict() const { return result; }
    // The test, where it applies.
    std::optional<Test> test() const { return outcome; }
    // The dice each line sums, where every run sums the same number; 1 for other draws.
    std::optional<int> dice() const { return diceCount; }
    // For sums of more than one die, the classes the test joined the sums into (also where too
    // few remain for the test); empty otherwise, where every row is a class of its own.
    const std::vector<TestClass> &joinedClasses() const { return classes; }

private:
    Kind tableKind;
    NumberRange range {};
    int rows = 0;
    std::int64_t totalCount = 0;
    // The count of each row.
    std::vector<std::int64_t> observedCounts;
    // Numbers only: the expected count of each row.
    std::vector<double> expectedCounts;
    Verdict result = Verdict::Applies;
    std::optional<Test> outcome;
    std::optional<int> diceCount;
    std::vector<TestClass> classes;

    // Joins the sums of the table's rows into the test's classes.
    void joinSums(int dice);
};
