// SPDX-License-Identifier: GPL-3.0-or-later
#include "linetextwriter.h"

#include "csvcolumns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The decimal text of every 16-bit number, so that a line costs two copies and no division.
struct NumberText
{
    char digits[8];
    std::uint8_t length;
};

const std::array<NumberText, 65536> &numberTexts()
{
    static const auto table = [] {
        std::array<NumberText, 65536> texts {};
        for (unsigned n = 0; n < texts.size(); ++n) {
            NumberText &text = texts[n];
            text.length
                = std::uint8_t(std::to_chars(text.digits, text.digits + 8, n).ptr - text.digits);
        }
        return texts;
    }();
    return table;
}

// The end of every CSV row but a run's first: its six empty cells, padded for an eight-byte copy.
constexpr char emptyRunColumns[8] = ";;;;;;\n";
constexpr std::size_t emptyRunColumnsLength = 7;
// A CSV row without its run's columns: "run;counter;number" and the empty cells.
constexpr std::size_t plainCsvRowBytes
    = sizeof "2147483647;65535;65535" - 1 + emptyRunColumnsLength;

// Each line is written with fixed-size copies of up to eight bytes, so a buffer keeps this much
// room past the longest line.
constexpr std::size_t slack = 8;

} // namespace

LineTextWriter::LineTextWriter(const LineStore &store, Format format)
    : LineTextWriter(store, format, { { 0, store.lineCount() - 1 } })
{ }

LineTextWriter::LineTextWriter(const LineStore &store, Format format, std::vector<RowSpan> given)
    : store(store.snapshot())
    , format(format)
    , headerPending(format == Format::Csv)
{
    // Within the store, sorted and merged, so every line goes out once, in the list's order.
    for (RowSpan &s : given)
        s = { std::max(s.first, 0), std::min(s.last, store.lineCount() - 1) };
    spans = normalizedSpans(std::move(given));
    for (const RowSpan &s : spans) {
        lines += s.size();
        runHeads += store.runOf(s.last) - store.runOf(s.first) + 1;
    }
    if (!spans.empty())
        seek(spans.front().first);
}

std::size_t LineTextWriter::lineBound() const
{
    // "65535:  65535\n" is the longest text line.
    return format == Format::Csv ? maxLineBytes : 14;
}

std::size_t LineTextWriter::sizeBound() const
{
    if (format == Format::Text)
        return std::size_t(lines) * lineBound() + slack;
    return (headerPending ? CsvColumns::header.size() + 1 : 0)
        + std::size_t(lines) * plainCsvRowBytes
        + std::size_t(runHeads) * (maxLineBytes - plainCsvRowBytes) + slack;
}

void LineTextWriter::seek(int at)
{
    row = at;
    run = std::size_t(store.runOf(at));
    runEnd = store.endOf(run);
    runLength
        = std::size_t(std::to_chars(runText, runText + sizeof runText, run + 1).ptr - runText);
    counter = store.counterAt(at);
    counterLength = std::size_t(
        std::to_chars(counterText, counterText + sizeof counterText, counter).ptr - counterText);
    runColumnsPending = true;
}

void LineTextWriter::formRunColumns()
{
    const NumberRange range = store.runs()[run].range;
    char *const end = runColumns + sizeof runColumns;
    char *out = runColumns;
    *out++ = ';';
    out = std::to_chars(out, end, range.lowest).ptr;
    *out++ = ';';
    out = std::to_chars(out, end, range.highest).ptr;
    const LineStore::Run &entry = store.runs()[run];
    const std::string_view repetition = entry.fromUrn
        ? (entry.urnStart ? CsvColumns::newUrn : CsvColumns::sameUrn)
        : store.isWithoutRepetition(int(run)) ? std::string_view("ja")
                                              : "nein";
    *out++ = ';';
    out = std::copy(repetition.begin(), repetition.end(), out);
    *out++ = ';';
    if (const std::optional<RunSeed> seed = runSeeds ? runSeeds(int(run)) : std::nullopt) {
        out = std::to_chars(out, end, seed->seed).ptr;
        *out++ = ';';
        out = std::to_chars(out, end, seed->position).ptr;
    } else {
        *out++ = ';';
    }
    // The dice of a run of die rolls (or of sums of dice read from a file); empty for every
    // other kind of draw.
    *out++ = ';';
    if (DrawKind(store.runs()[run].kind) == DrawKind::Wuerfelzahlen || store.runs()[run].dice > 1)
        out = std::to_chars(out, end, store.runs()[run].dice).ptr;
    *out++ = '\n';
    runColumnsLength = std::size_t(out - runColumns);
    runColumnsPending = false;
}

std::size_t LineTextWriter::write(char *out, std::size_t size)
{
    char *const begin = out;
    if (headerPending) {
        const std::string_view header = CsvColumns::header;
        if (size < header.size() + 1)
            return 0;
        std::memcpy(out, header.data(), header.size());
        out += header.size();
        *out++ = '\n';
        headerPending = false;
    }
    const auto &texts = numberTexts();
    const bool csv = format == Format::Csv;
    // A run's first CSV row may take the longest line; every other row takes no more than the
    // plain row that sizeBound() counts for it, so a buffer of sizeBound() takes every line.
    const auto roomForLine = [&] {
        const bool runHead = csv && (row == runEnd || runColumnsPending);
        const std::size_t room = (csv && !runHead ? plainCsvRowBytes : lineBound()) + slack;
        return std::size_t(begin + size - out) >= room;
    };
    while (span < spans.size() && roomForLine()) {
        if (row == runEnd)
            seek(row);
        const NumberText &number = texts[store.numberAt(row)];
        if (csv) {
            std::memcpy(out, runText, sizeof runText);
            out += runLength;
            *out++ = ';';
            std::memcpy(out, counterText, 8);
            out += counterLength;
            *out++ = ';';
        } else {
            std::memcpy(out, counterText, 8);
            out += counterLength;
            std::memcpy(out, ":  ", 3);
            out += 3;
        }
        std::memcpy(out, number.digits, 8);
        out += number.length;
        if (!csv) {
            *out++ = '\n';
        } else if (runColumnsPending) {
            formRunColumns();
            std::memcpy(out, runColumns, runColumnsLength);
            out += runColumnsLength;
        } else {
            std::memcpy(out, emptyRunColumns, 8);
            out += emptyRunColumnsLength;
        }
        ++written;

        // The counter is a 16-bit number that numbers on from 0 after 65,535.
        ++counter;
        if (counter == 0) {
            counterText[0] = '0';
            counterLength = 1;
        } else {
            std::size_t digit = counterLength;
            while (digit > 0 && counterText[digit - 1] == '9')
                counterText[--digit] = '0';
            if (digit > 0) {
                ++counterText[digit - 1];
            } else {
                std::memmove(counterText + 1, counterText, counterLength);
                counterText[0] = '1';
                ++counterLength;
            }
        }

        if (++row > spans[span].last && ++span < spans.size())
            seek(spans[span].first);
    }
    return std::size_t(out - begin);
}
