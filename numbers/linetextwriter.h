// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "rowspans.h"

#include <cstdint>
#include <vector>

// Forms the text of a list's lines, the one path for the clipboard and for files:
// - Text: the lines as shown, each followed by "\n";
// - Csv: a header "Lauf;Zeile;Zahl", then one row per line: its run (1 for the first click since
//   the list was last emptied), its counter and its number.
// The text is ASCII (so also UTF-8) and is formed into buffers of the caller's size, as often as
// needed, so that writing a list of any length takes a fixed amount of memory. The writer reads a
// snapshot of the store taken when it was made: the text is the list as it was then, whatever
// happens to the store while the text is written.
class LineTextWriter
{
public:
    enum class Format { Text, Csv };

    using RowSpan = ::RowSpan;

    // The longest line either format forms; a buffer of this much room, plus a few bytes, always
    // takes one more line.
    static constexpr std::size_t maxLineBytes = 24;

    // Every line of store.
    LineTextWriter(const LineStore &store, Format format);
    // The lines of the given spans, in list order and each line once, however the spans overlap.
    LineTextWriter(const LineStore &store, Format format, std::vector<RowSpan> spans);

    // Writes the next lines into out, which has room for size bytes, and returns how many bytes
    // it wrote: whole lines only, and 0 once everything is written.
    std::size_t write(char *out, std::size_t size);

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

    const LineStore store;
    Format format;
    RowSpans spans;
    std::int64_t lines = 0;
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
};
