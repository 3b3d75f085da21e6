// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "numberrange.h"
#include "runseed.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a saved list back: the text form ("i:  zz" lines as shown) or the CSV form
// LineTextWriter writes, and the CSVs of three and of eight columns that came before it. The bytes
// come in chunks of any size (feed), so that a caller can show progress and stop between them;
// finish ends the file and hands over the lines as runs in a LineStore of their own, with what the
// file tells of each run beyond its lines and range (RunMarks). Nothing is handed over unless the
// whole file is lines of the list it is read for: the first fault raises ELineFileError, naming its
// line.
//
// The form is told by the first line: a CSV header, or a line of the list. UTF-8 with or without
// a byte-order mark, LF or CRLF line ends, with or without one after the last line.
//
// Where a run starts: in a CSV file where Lauf goes up by one; in a text file at a counter of 1,
// unless the line before had the counter 0 (the counter is a 16-bit number and a run past 65,535
// lines numbers on from 0), and in a "solange bis 6" list after each 6, since such a run ends at
// its only 6. An empty file, or a CSV header alone, is an empty list, as an empty list saves.
// Memory: the lines (two bytes each) and the longest run once more while it is read.
//
// A text names no dice: a "Würfelzahlen" run of a text file is taken to sum the number of dice
// k that its numbers fit (k to 6k, for k from 1 to 10) and, where several fit, the one that
// makes its numbers likeliest under the distribution of a sum of k dice (of ties the fewer dice;
// a run of a few hundred sums is told apart from k + 1 and k - 1 with certainty in practice). A
// run that several k fit has its dice marked assumed.
class LineTextReader
{
public:
    enum class Kind {
        // Counted runs: "0 bis 10", "nur dreistellig", "a bis b".
        Numbers,
        // Counted runs of die rolls, "Würfelzahlen": a CSV run's Würfel names how many dice each
        // line sums, and so its range, k to 6k; a text's runs are inferred (see above); the runs
        // of a CSV without Würfel are of one die.
        Dice,
        // Die rolls until the first 6, which ends the run.
        UntilSix,
    };

    // What a file tells of a run that its lines and range in the store do not.
    struct RunMarks
    {
        bool withoutRepetition = false;
        // Drawn from an urn ("Ohne Zurücklegen", withoutRepetition too), and the first run of its
        // urn; a run from an urn that is not the first goes on from the urn of the run before.
        bool fromUrn = false;
        bool urnStart = false;
        std::optional<RunSeed> seed;
        // The run's range is the one the caller gave, not one the file names.
        bool rangeAssumed = false;
        // How many dice each line sums.
        std::uint8_t dice = 1;
        // The file does not name them, and more than one number of dice fits the run's numbers.
        bool diceAssumed = false;

        friend bool operator==(const RunMarks &, const RunMarks &) = default;
    };

    struct Result
    {
        LineStore lines;
        // One for each run of lines, in order.
        std::vector<RunMarks> marks;
    };

    // The longest line accepted; every line of the list is much shorter.
    static constexpr std::size_t maxLineLength = 128;
    // How much of a longer line is looked at: the line and a carriage return, and one more byte.
    static constexpr std::size_t judgedBytes = maxLineLength + 2;

    // For a list of kind whose every run is drawn from range ("0 bis 10", "Würfelzahlen", "nur
    // dreistellig", "solange bis 6"; for Dice the range of one die, runs of k dice are drawn from
    // k to 6k): a CSV run that names another range does not belong to it.
    // With rangePerRun ("a bis b"), each CSV run names its own range, and range is assumed (and
    // marked so) for the runs of a text file or of a CSV file that names none. At most lineLimit
    // lines: the room the list has left.
    LineTextReader(Kind kind, NumberRange range, bool rangePerRun = false,
        std::int64_t lineLimit = LineStore().capacity());

    // Reads the next bytes of the file. Throws ELineFileError, and nothing read counts any more;
    // running out of memory throws EListFullError or std::bad_alloc, as appending to a list does.
    void feed(const char *data, std::size_t size);
    void feed(std::string_view bytes) { feed(bytes.data(), bytes.size()); }
    // Ends the file: the last line need not end in a line break. Throws ELineFileError.
    Result finish();

    // The whole file at once, for small files and tests.
    static Result read(std::string_view bytes, Kind kind, NumberRange range,
        bool rangePerRun = false, std::int64_t lineLimit = LineStore().capacity());

    std::int64_t bytesRead() const { return bytes; }
    // The lines of the list read so far.
    std::int64_t linesRead() const
    {
        return std::int64_t(result.lines.lineCount()) + std::int64_t(runSize);
    }

private:
    // The CSV of three columns, of eight (before Würfel) and of nine.
    enum class Form { Unknown, Text, OldCsv, EightColumnCsv, Csv };

    // Reads the complete lines of [begin, end), which ends in a line break; returns the end.
    const char *readLines(const char *begin, const char *end);
    // The file's first line, without its line break: a CSV header or the first line of a text.
    void readFirstLine(std::string_view line);
    // Throws when the start of a line, still without its line break, is too long already.
    void checkPending();
    // The error for a line (without its "\n") that is none of the list's: why it is not.
    [[noreturn]] void rejectLine(std::string_view line) const;
    // Throws when a line (without its "\n") is not text or too long.
    void judgeText(std::string_view line) const;
    [[noreturn]] void fail(const std::string &reason) const;
    [[noreturn]] void failAt(std::int64_t line, const std::string &reason) const;

    // A line of a text file, or a row of a CSV file with its run's columns (empty when the row
    // has none).
    void addTextLine(std::uint16_t counter, std::uint16_t number);
    void addCsvRow(
        std::int64_t run, std::uint16_t counter, std::uint16_t number, std::string_view runColumns);
    // The next line of the run being read, where it is a plain one (the counter goes on, the
    // number in range, no check of repetition, no 6 that ends the run, room left); false for
    // every other line, which the calls below judge.
    bool continueRun(std::uint16_t counter, std::uint16_t number);
    // Moves p past the empty run columns of a CSV row that is not its run's first, if they are
    // there: the text at p goes on to a line break.
    bool skipEmptyRunColumns(const char *&p) const;
    void startRun(NumberRange runRange, const RunMarks &runMarks);
    // Forms the prefix below for the run and counter expected next; steps it one counter on.
    void formPrefix();
    void stepPrefix();
    void addNumber(std::uint16_t number);
    // The dice of a run of sums read from a text, from its numbers.
    void inferDice();
    void endRun();

    Kind kind;
    NumberRange listRange;
    bool rangePerRun;
    std::int64_t lineLimit;

    Form form = Form::Unknown;
    Result result;
    std::int64_t bytes = 0;
    // The line being read, counted from 1 as the file's lines are.
    std::int64_t lineNumber = 0;
    bool failed = false;
    // The start of a line that began in an earlier chunk.
    std::string pending;

    // The run being read: its first runSize numbers wait here until it ends, as a run goes into
    // the store whole.
    std::vector<std::uint16_t> run;
    std::size_t runSize = 0;
    // Whether the lines of the run can take continueRun's way; how many more lines fit.
    bool plainRun = false;
    std::size_t runRoom = 0;
    bool inRun = false;
    NumberRange runRange;
    RunMarks runMarks;
    // The run's dice are inferred from its numbers (a text of sums), its smallest and largest
    // number so far, and whether a number extends them so far that no number of dice fits.
    bool dicePending = false;
    std::uint16_t runLowest = 0;
    std::uint16_t runHighest = 0;
    bool extendsBeyondDice(std::uint16_t number) const
    {
        const unsigned lowest = std::min(runLowest, number);
        const unsigned highest = std::max(runHighest, number);
        return (highest + 5) / 6 > lowest;
    }
    std::uint16_t nextCounter = 0;
    // The Lauf of the last CSV row.
    std::int64_t csvRun = 0;
    // Whether the last line was a 6 (which ended its run, in a "solange bis 6" list).
    bool lastWasSix = false;
    // What the next plain line starts with: "counter:  " in a text, "run;counter;" in a CSV file,
    // as two words and the masks of the bytes they hold, for the counter and run it was formed for.
    struct Prefix
    {
        char bytes[24] = {};
        std::size_t length = 0;
        std::size_t counterBegin = 0;
        std::size_t counterEnd = 0;
        std::uint64_t word[2] = {};
        std::uint64_t mask[2] = {};
        std::int64_t run = -1;
        std::uint16_t counter = 0;
    } prefix;
    // The numbers a run without repetition has given, one bit each.
    std::vector<std::uint64_t> seen;
    // The same for the runs of an urn, and the rows of the store that hold the urn's tickets.
    std::vector<std::uint64_t> urnSeen;
    int urnBegin = 0;
    int urnEnd = 0;
};
