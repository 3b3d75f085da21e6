// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "rowspans.h"
#include "runseed.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Forms the text of a list's lines, the one path for the clipboard and for files:
// - Text: the lines as shown, each followed by "\n";
// - Csv: a header "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel", then one
//   row per line: its run (1 for the first click since the list was last emptied), its counter
//   and its number; then, on the first row of each run written and empty on every other row,
//   what the run was drawn from: its range (Von, Bis), "ja" or "nein" for drawn without
//   repetition ("neue Urne" for a run from an urn that began it, "aus der Urne" for one that goes
//   on from the urn of the run before), the seed the generator was started from and the
//   generator's position in that seeding when the run began (Startwert, Stelle; both empty where
//   the seed is not known), and for die rolls how many dice each line sums (Würfel; empty for
//   other draws). The first three
//   columns are those of files saved before the others were added, so a spreadsheet reads both.
// The text is ASCII but for the header's "ü" (UTF-8) and is formed into buffers of the caller's
// size, as often as needed, so that writing a list of any length takes a fixed amount of memory.
// The writer reads a snapshot of the store taken when it was made: the text is the list as it
// was then, whatever happens to the store while the text is written.
class LineTextWriter
{
public:
    enum class Format { Text, Csv };

    using RowSpan = ::RowSpan;

    // The seed and position a run (an index into the store's runs) was drawn from, if known.
    using RunSeeds = std::function<std::optional<RunSeed>(int run)>;

    // The longest line either format forms, a run's first CSV row at the largest values; a
    // buffer of this much room, plus a few bytes, always takes one more line.
    static constexpr std::size_t maxLineBytes = sizeof "2147483647;65535;65535;65535;65535;aus der "
                                                       "Urne;4294967295;18446744073709551615;10\n"
        - 1;

    // Every line of store.
    LineTextWriter(const LineStore &store, Format format);
    // The lines of the given spans, in list order and each line once, however the spans overlap.
    LineTextWriter(const LineStore &store, Format format, std::vector<RowSpan> spans);

    // Writes the next lines into out, which has room for size bytes, and returns how many bytes
    // it wrote: whole lines only, and 0 once everything is written.
    std::size_t write(char *out, std::size_t size);

    // Where the CSV's Startwert and Stelle come from; called once for each run written, before
    // its first row. Without it the two columns stay empty.
    void setRunSeeds(RunSeeds seeds) { runSeeds = std::move(seeds); }

    bool atEnd() const { return !headerPending && span == spans.size(); }
    std::int64_t lineCount() const { return lines; }
    std::int64_t linesWritten() const { return written; }
    // The most bytes the whole text can take, for sizing a single buffer.
    std::size_t sizeBound() const;

private:
    // Continues at row: finds its run and sets up the counter's digits.
    void seek(int row);
    // The longest line of the format.
    std::size_t lineBound() const;
    // Forms the CSV columns of the run's first row written, from ";Von" to the line's end.
    void formRunColumns();

    const LineStore store;
    Format format;
    RowSpans spans;
    RunSeeds runSeeds;
    std::int64_t lines = 0;
    // How many times a run's columns are written: once for each run in each span.
    std::int64_t runHeads = 0;
    std::int64_t written = 0;
    bool headerPending;

    std::size_t span = 0;
    int row = 0;
    int runEnd = 0;
    std::size_t run = 0;
    // The run's and the counter's decimal text, kept up to date line by line.
    char runText[12] = {};
    std::size_t runLength = 0;
    char counterText[8] = {};
    std::size_t counterLength = 0;
    std::uint16_t counter = 0;
    bool runColumnsPending = false;
    char runColumns[64] = {};
    std::size_t runColumnsLength = 0;
};
