// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for reading a saved list back. The first byte picks the list (the reader's kind and
// range) and the size of the pieces the rest is fed in; the rest is the file. For every input:
// fed whole or in pieces, the reader gives the same lines or the same error; an error names a
// line of the file in UTF-8; and lines it accepts are a list's lines:
// each run's numbers in its range (k to 6k for a run of k dice), a "solange bis 6" run ending at
// its only 6, a run without repetition with distinct numbers, the runs of an urn with distinct
// numbers across them and marked so in the store, and written again as CSV and as text by
// LineTextWriter they read back the same. Anything else aborts.
#include "drawrules.h"
#include "elinefileerror.h"
#include "linetextreader.h"
#include "linetextwriter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = LineTextReader::Kind;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct List
{
    Kind kind;
    NumberRange range;
    bool rangePerRun;
};

constexpr List lists[] = {
    { Kind::Numbers, { 0, 10 }, false },
    { Kind::Dice, { 1, 6 }, false },
    { Kind::Numbers, { 100, 999 }, false },
    { Kind::Numbers, { 1, 20 }, true },
    { Kind::UntilSix, { 1, 6 }, false },
};

// The lines read, or the error's message.
struct Outcome
{
    std::optional<LineTextReader::Result> result;
    std::string error;
};

Outcome readIn(std::string_view bytes, const List &list, std::size_t piece)
{
    LineTextReader reader(list.kind, list.range, list.rangePerRun);
    try {
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            reader.feed(bytes.substr(at, piece));
        return { reader.finish(), {} };
    } catch (const ELineFileError &error) {
        return { std::nullopt, error.what() };
    }
}

std::string written(const LineTextReader::Result &read, LineTextWriter::Format format)
{
    LineTextWriter writer(read.lines, format);
    writer.setRunSeeds([&](int run) { return read.marks[std::size_t(run)].seed; });
    std::string text(writer.sizeBound(), '\0');
    text.resize(writer.write(text.data(), text.size()));
    require(writer.atEnd());
    return text;
}

bool sameLines(const LineStore &a, const LineStore &b)
{
    if (a.lineCount() != b.lineCount() || a.runs().size() != b.runs().size())
        return false;
    for (std::size_t run = 0; run < a.runs().size(); ++run)
        if (a.runs()[run].first != b.runs()[run].first)
            return false;
    for (int row = 0; row < a.lineCount(); ++row)
        if (a.numberAt(row) != b.numberAt(row))
            return false;
    return true;
}

bool sameList(const LineTextReader::Result &a, const LineTextReader::Result &b)
{
    if (!sameLines(a.lines, b.lines) || a.marks != b.marks)
        return false;
    for (std::size_t run = 0; run < a.marks.size(); ++run)
        if (a.lines.runs()[run].range != b.lines.runs()[run].range
            || a.lines.isWithoutRepetition(int(run)) != b.lines.isWithoutRepetition(int(run))
            || a.lines.runs()[run].fromUrn != b.lines.runs()[run].fromUrn
            || a.lines.runs()[run].urnStart != b.lines.runs()[run].urnStart)
            return false;
    return true;
}

// A message is "Zeile N: …" for a line of the file.
void checkError(const std::string &message, std::string_view bytes)
{
    require(message.starts_with("Zeile "));
    const std::size_t colon = message.find(": ");
    require(colon != std::string::npos);
    const std::int64_t line = std::stoll(message.substr(6, colon - 6));
    require(line >= 1 && line <= std::count(bytes.begin(), bytes.end(), '\n') + 1);
    // UTF-8, which a dialog shows as it is.
    for (std::size_t k = 0; k < message.size();) {
        const auto lead = static_cast<unsigned char>(message[k]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        require(lead < 0x80 || lead >= 0xC2);
        require(k + length <= message.size());
        for (std::size_t c = 1; c < length; ++c)
            require((static_cast<unsigned char>(message[k + c]) & 0xC0) == 0x80);
        k += length;
    }
}

void checkList(const LineTextReader::Result &read, const List &list)
{
    const LineStore &lines = read.lines;
    const auto runs = lines.runs();
    require(read.marks.size() == runs.size());
    std::vector<bool> drawnFromUrn(65536);
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const LineTextReader::RunMarks &marks = read.marks[run];
        require(bool(runs[run].fromUrn) == marks.fromUrn);
        require(bool(runs[run].urnStart) == marks.urnStart);
        require(!marks.fromUrn || marks.withoutRepetition);
        if (marks.urnStart)
            std::fill(drawnFromUrn.begin(), drawnFromUrn.end(), false);
        // A run that goes on from an urn follows one of the same bounds.
        if (marks.fromUrn && !marks.urnStart)
            require(
                run > 0 && read.marks[run - 1].fromUrn && runs[run - 1].range == runs[run].range);
        const int first = runs[run].first;
        const int end = run + 1 < runs.size() ? runs[run + 1].first : lines.lineCount();
        require(first < end);
        const NumberRange range = runs[run].range;
        require(list.rangePerRun
            || range
                == (read.marks[run].dice > 1 ? DrawRules::diceRange(read.marks[run].dice)
                                             : list.range));
        require(read.marks[run].dice == 1 || list.kind == Kind::Dice);
        require(!read.marks[run].diceAssumed || list.kind == Kind::Dice);
        require(runs[run].dice == read.marks[run].dice);
        require(!read.marks[run].rangeAssumed || range == list.range);
        std::vector<bool> seen(65536);
        for (int row = first; row < end; ++row) {
            const std::uint16_t number = lines.numberAt(row);
            require(number >= range.lowest && number <= range.highest);
            if (list.kind == Kind::UntilSix)
                require((number == 6) == (row == end - 1));
            if (read.marks[run].withoutRepetition) {
                require(!seen[number]);
                seen[number] = true;
            }
            if (marks.fromUrn) {
                require(!drawnFromUrn[number]);
                drawnFromUrn[number] = true;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const List &list = lists[data[0] % 5];
    constexpr std::size_t pieces[] = { 1, 3, 64, 0 };
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t piece
        = pieces[data[0] / 5 % 4] == 0 ? bytes.size() + 1 : pieces[data[0] / 5 % 4];

    const Outcome whole = readIn(bytes, list, bytes.size() + 1);
    const Outcome inPieces = readIn(bytes, list, piece);
    require(whole.error == inPieces.error);
    if (!whole.result) {
        checkError(whole.error, bytes);
        return 0;
    }
    require(inPieces.result && sameList(*whole.result, *inPieces.result));
    const LineTextReader::Result &read = *whole.result;
    checkList(read, list);

    // As CSV, everything comes back; an assumed range is then one the file names.
    LineTextReader::Result named { read.lines, read.marks };
    for (LineTextReader::RunMarks &marks : named.marks) {
        marks.rangeAssumed = false;
        marks.diceAssumed = false;
    }
    const Outcome csv = readIn(written(read, LineTextWriter::Format::Csv), list, 4096);
    require(csv.result && sameList(named, *csv.result));

    // As text, the lines and the runs: where a counted run's counter ends at 0, the next run's
    // 1 goes on in a text, so those lists are left out. The bounds of "a bis b" then hold any
    // number.
    const auto runs = read.lines.runs();
    for (std::size_t run = 1; run < runs.size(); ++run)
        if (list.kind != Kind::UntilSix && (runs[run].first - runs[run - 1].first) % 65536 == 0)
            return 0;
    // A text names no dice: the sums of each run come back as sums of dice that fit them.
    const List anyBounds { list.kind, list.rangePerRun ? NumberRange { 0, 65535 } : list.range,
        list.rangePerRun };
    const Outcome text = readIn(written(read, LineTextWriter::Format::Text), anyBounds, 4096);
    require(text.result && sameLines(read.lines, text.result->lines));
    checkList(*text.result, anyBounds);
    return 0;
}
