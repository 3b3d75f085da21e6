// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numberrange.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

// The lines of one list, held compactly because a list holds millions of them: a line is stored
// as its drawn number alone (two bytes). Lines arrive in runs, one per click, numbered from 1
// within the run; a run costs one entry (its first row and the range it was drawn from), and a
// line's text "i:  zz" is formed only when it is asked for.
class LineStore
{
public:
    struct Run
    {
        int first;
        NumberRange range;
    };

    // "i:  zz" for the largest counter and number.
    static constexpr std::size_t maxLineLength = 13;

    // Writes "counter:  number" to out, which has room for maxLineLength characters, and returns
    // the length written.
    static std::size_t formatLine(char *out, std::uint16_t counter, std::uint16_t number);

    // Makes room for count more lines, so that appending them cannot fail. Throws
    // EListFullError when they would pass the row limit or the memory available.
    void makeRoomFor(std::size_t count);

    // Appends count numbers, each the result of draw(), as one run drawn from range, with or
    // without repetition. When they do not fit, throws EListFullError before anything is drawn
    // or appended.
    template<class Draw>
    void appendRun(
        std::size_t count, NumberRange range, Draw &&draw, bool withoutRepetition = false)
    {
        if (count == 0)
            return;
        makeRoomFor(count);
        if (withoutRepetition)
            distinctRuns.push_back(int(runList.size()));
        runList.push_back({ lineCount(), range });
        for (std::size_t k = 0; k < count; ++k)
            numberList.push_back(static_cast<std::uint16_t>(draw()));
    }
    void appendRun(std::span<const std::uint16_t> run, NumberRange range)
    {
        appendRun(run.size(), range, [next = run.begin()]() mutable { return *next++; });
    }
    void clear();

    int lineCount() const { return static_cast<int>(numberList.size()); }
    std::span<const std::uint16_t> numbers() const { return numberList; }
    std::span<const Run> runs() const { return runList; }

    std::uint16_t numberAt(int row) const { return numberList[static_cast<std::size_t>(row)]; }
    // A 16-bit number, as the window's counters are: a run past 65,535 lines numbers on from 0.
    std::uint16_t counterAt(int row) const;
    // The index into runs() of the run that holds row.
    int runOf(int row) const;
    // Whether the run of that index was drawn without repetition.
    bool isWithoutRepetition(int run) const;
    std::string lineAt(int row) const;

    int capacity() const { return rowLimit; }
    // Tests lower the row limit to reach it without billions of lines.
    void setCapacityForTesting(int rows) { rowLimit = rows; }

private:
    std::vector<std::uint16_t> numberList;
    std::vector<Run> runList;
    // The indices of the runs drawn without repetition, in order: few lists have any, so they
    // cost nothing per run.
    std::vector<int> distinctRuns;
    int rowLimit = std::numeric_limits<int>::max();
};
