// SPDX-License-Identifier: GPL-3.0-or-later
#include "linetextreader.h"

#include "csvcolumns.h"
#include "drawrules.h"
#include "elinefileerror.h"
#include "elistfullerror.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// The UTF-8 byte order mark, which is dropped only from the start of the first line.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view oldCsvHeader = "Lauf;Zeile;Zahl";
constexpr std::string_view eightColumnHeader
    = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle";
using CsvColumns::newUrn;
using CsvColumns::sameUrn;
// A run number above the largest int makes readDecimal fail, so the row is rejected rather than
// overflowing csvRun arithmetic.
constexpr std::int64_t largestRun = std::numeric_limits<int>::max();

// The digit's value for '0' to '9'; every other byte gives more than 9, because bytes below '0'
// wrap around as unsigned (';' gives 11).
unsigned digitAt(const char *p)
{
    return unsigned(static_cast<unsigned char>(*p)) - '0';
}

// Reads a number of 0 to limit at p, in decimal without a sign or leading zeros, and moves p
// past it. The text at p goes on to a line break, which ends every number.
template<class Number> bool readDecimal(const char *&p, Number &value, Number limit)
{
    unsigned digit = digitAt(p);
    if (digit > 9)
        return false;
    ++p;
    value = Number(digit);
    // A leading 0 must stand alone: "0" is read, but "07" fails because a digit follows it.
    if (digit == 0)
        return digitAt(p) > 9;
    while ((digit = digitAt(p)) <= 9) {
        // value * 10 + digit stays within limit exactly when value is at most (limit - digit) /
        // 10; with limit 65535, 6553 then 5 passes as 65535, but 6553 then 6 fails since (65535 -
        // 6) / 10 is 6552.
        if (value > (limit - digit) / 10)
            return false;
        value = Number(value * 10 + digit);
        ++p;
    }
    return true;
}

// Counters and numbers are read this way, so any of 0 to 65535 is accepted.
bool readWord(const char *&p, std::uint16_t &value)
{
    return readDecimal<std::uint16_t>(p, value, 65535);
}

// Moves p past the line break ("\n" or "\r\n") at p, if there is one.
bool readLineEnd(const char *&p)
{
    // A '\r' that no '\n' follows still moves p; the caller rejects the line in that case anyway.
    if (*p == '\r')
        ++p;
    if (*p != '\n')
        return false;
    ++p;
    return true;
}

// A field of a CSV row's run columns as a number of 0 to limit; nullopt when the field is empty.
template<class Number>
std::optional<Number> numberField(std::string_view field, Number limit, bool &valid)
{
    // An empty field counts as valid and gives nullopt, so optional columns may be left blank.
    valid = true;
    if (field.empty())
        return std::nullopt;
    Number value {};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars takes leading zeros and reports out-of-range values as an error, so "70000" fails
    // for limit 65535 either way; the value is returned even when invalid, and callers check valid
    // before using it.
    valid = field.front() != '-' && error == std::errc() && end == field.data() + field.size()
        && value <= limit;
    return value;
}

// The fields of a row split at its semicolons.
std::vector<std::string_view> fieldsOf(std::string_view row)
{
    // Empty fields are kept: "a;;b" gives "a", "" and "b", an empty row gives one empty field, and
    // a final semicolon adds an empty last field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = row.find(';', start);
        // When no semicolon is left, npos - start is still at least the rest's length, so substr
        // takes the rest of the row.
        fields.push_back(row.substr(start, semicolon - start));
        if (semicolon == std::string_view::npos)
            return fields;
        start = semicolon + 1;
    }
}

// Whether bytes is UTF-8; a sequence cut short at the end counts only when complete is set.
bool isUtf8(std::string_view bytes, bool complete)
{
    std::size_t k = 0;
    while (k < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[k]);
        std::size_t length = 1;
        unsigned lowest = 0;
        unsigned value = lead;
        if (lead < 0x80) {
            ++k;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 are refused as leads because they could only encode a character that fits
            // one byte.
            length = 2, lowest = 0x80, value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, lowest = 0x800, value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, lowest = 0x10000, value = lead & 0x07;
        } else {
            return false;
        }
        for (std::size_t c = 1; c < length; ++c) {
            // A sequence cut short by the end of bytes fails only when complete is set; judgeText
            // clears it for a cut start, so E2 82 at its end passes there.
            if (k + c == bytes.size())
                return !complete;
            const auto next = static_cast<unsigned char>(bytes[k + c]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = value << 6 | (next & 0x3F);
        }
        // Catches overlong three- and four-byte forms through lowest, code points beyond 0x10FFFF,
        // and the UTF-16 surrogates D800 to DFFF.
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        k += length;
    }
    return true;
}

// A line as an error message quotes it: shortened, and only where it is printable text.
std::string quoted(std::string_view line)
{
    std::string text(line.substr(0, 40));
    // A character cut by the shortening goes.
    std::size_t start = text.size();
    // Walks back over the continuation bytes at the end; if the lead before them starts a longer
    // sequence than what is left, the lead and its bytes are cut. For example, 40 bytes ending in
    // E2 82 lose both, leaving 38.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0xC0) {
        const auto lead = static_cast<unsigned char>(text[start - 1]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (text.size() - (start - 1) < length)
            text.resize(start - 1);
    }
    // A byte below space anywhere in the quoted start replaces the whole quote, so control
    // characters never reach a message.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 0 && c < ' '; }))
        return "Eine Zeile mit Steuerzeichen";
    // The ellipsis marks a line that was shortened.
    return "„" + text + (line.size() > text.size() ? "…" : "") + "“";
}

// Every sum that 1 to 10 dice give, which a run of sums in a text is read within until its dice
// are known.
constexpr NumberRange anySum { DrawRules::diceRange(1).lowest,
    DrawRules::diceRange(DrawRules::maxDice).highest };

using LogWays = std::array<std::array<double, 6 * DrawRules::maxDice + 1>, DrawRules::maxDice + 1>;

// The natural logarithm of the number of ways k dice give each sum, [k][sum], for the sums k to
// 6k; counted by adding one die after another, formed once.
const LogWays &logWaysTable()
{
    // Built on the first call through a function-local static and reused by every later inferDice.
    static const LogWays table = [] {
        LogWays logs {};
        std::array<std::uint64_t, 6 * DrawRules::maxDice + 1> ways {};
        // Zero dice give the sum 0 in one way, which seeds the counting.
        ways[0] = 1;
        for (std::size_t k = 1; k <= std::size_t(DrawRules::maxDice); ++k) {
            std::array<std::uint64_t, 6 * DrawRules::maxDice + 1> next {};
            // Each sum of k dice adds up the ways for k - 1 dice to reach sum minus each face; for
            // two dice, the sum 7 gets 6 ways. Sums outside k to 6k stay at 0 in logs, and
            // inferDice reads only those inside.
            for (std::size_t sum = k; sum <= 6 * k; ++sum)
                for (std::size_t face = 1; face <= 6 && face <= sum; ++face)
                    next[sum] += ways[sum - face];
            ways = next;
            for (std::size_t sum = k; sum <= 6 * k; ++sum)
                logs[k][sum] = std::log(double(ways[sum]));
        }
        return logs;
    }();
    return table;
}

std::string rangeText(NumberRange range)
{
    return std::to_string(range.lowest) + " bis " + std::to_string(range.highest);
}

} // namespace

// lineLimit is how many lines the list may hold in all; startRun measures each run's room against
// it.
LineTextReader::LineTextReader(
    Kind kind, NumberRange range, bool rangePerRun, std::int64_t lineLimit)
    : kind(kind)
    , listRange(range)
    , rangePerRun(rangePerRun)
    , lineLimit(lineLimit)
{ }

// Reads a whole text in one piece; feed and finish give the same result when the text comes in
// several pieces.
LineTextReader::Result LineTextReader::read(
    std::string_view bytes, Kind kind, NumberRange range, bool rangePerRun, std::int64_t lineLimit)
{
    LineTextReader reader(kind, range, rangePerRun, lineLimit);
    reader.feed(bytes);
    return reader.finish();
}

// Reports at lineNumber, the line being read; like failAt, it never returns, since it throws.
void LineTextReader::fail(const std::string &reason) const
{
    failAt(lineNumber, reason);
}

void LineTextReader::failAt(std::int64_t line, const std::string &reason) const
{
    throw ELineFileError(line, reason);
}

void LineTextReader::feed(const char *data, std::size_t size)
{
    // An error or a finish sets failed for good, so a reader cannot go on from a broken state.
    if (failed)
        throw std::logic_error("LineTextReader::feed after an error");
    try {
        bytes += std::int64_t(size);
        const char *p = data;
        const char *const end = data + size;
        // A partial line from the pieces before, or the first line while the form is still
        // unknown, is completed up to this piece's first line break and read from pending.
        if (!pending.empty() || form == Form::Unknown) {
            const auto *lineBreak = static_cast<const char *>(std::memchr(p, '\n', size));
            // Without a break the whole piece joins pending, and checkPending judges it, so an
            // overlong or binary line fails without waiting for its end.
            if (lineBreak == nullptr) {
                pending.append(p, end);
                checkPending();
                return;
            }
            pending.append(p, lineBreak + 1);
            p = lineBreak + 1;
            if (form == Form::Unknown)
                readFirstLine(std::string_view(pending).substr(0, pending.size() - 1));
            else
                readLines(pending.data(), pending.data() + pending.size());
            pending.clear();
        }
        // All whole lines up to the last break are read in place, without copying; memrchr is a
        // GNU and BSD extension.
        const auto *lineBreak = static_cast<const char *>(memrchr(p, '\n', std::size_t(end - p)));
        if (lineBreak != nullptr)
            p = readLines(p, lineBreak + 1);
        // Whatever follows the last break waits in pending for the next piece or for finish.
        pending.assign(p, end);
        checkPending();
    } catch (...) {
        failed = true;
        throw;
    }
}

LineTextReader::Result LineTextReader::finish()
{
    if (failed)
        throw std::logic_error("LineTextReader::finish after an error");
    // Setting failed here makes a later feed or finish throw.
    failed = true;
    if (form == Form::Unknown) {
        // An empty list saves as an empty text.
        if (pending.empty() || pending == byteOrderMark)
            return std::move(result);
        // A text of one line without a break still decides the form.
        readFirstLine(pending);
    } else if (!pending.empty()) {
        // A last line without a break gets one, since readLines needs every line to end in a
        // break.
        pending += '\n';
        readLines(pending.data(), pending.data() + pending.size());
    }
    pending.clear();
    // The open run is stored here, because in a text no later line ends it; an until-six run must
    // have ended at its 6 already.
    if (inRun) {
        if (kind == Kind::UntilSix)
            fail("Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.");
        endRun();
    }
    return std::move(result);
}

void LineTextReader::checkPending()
{
    std::string_view line = pending;
    // Excludes the byte order mark only while the first line is pending, so it does not count
    // toward the judged length.
    if (form == Form::Unknown && line.starts_with(byteOrderMark))
        line.remove_prefix(byteOrderMark.size());
    // Pending text shorter than judgedBytes waits; once it reaches that size, its start is judged
    // for null bytes, UTF-8 and length.
    if (line.size() < judgedBytes)
        return;
    ++lineNumber;
    judgeText(line);
}

void LineTextReader::judgeText(std::string_view line) const
{
    // A long line is judged by its start alone, as far as checkPending sees it, so that the
    // verdict does not depend on the pieces the file comes in.
    const bool cut = line.size() >= judgedBytes;
    const std::string_view judged = line.substr(0, judgedBytes);
    if (judged.find('\0') != std::string_view::npos)
        fail("Die Datei ist keine Textdatei: Sie enthält Nullbytes.");
    // complete is cleared for a cut start, so a character split by the cut is not taken for bad
    // UTF-8.
    if (!isUtf8(judged, !cut))
        fail("Die Datei ist keine Textdatei: Sie ist kein gültiges UTF-8.");
    // A '\r' before the break does not count toward the line's length.
    if (line.size() - (line.ends_with('\r') ? 1 : 0) > maxLineLength)
        fail("Die Zeile ist länger als " + std::to_string(maxLineLength) + " Zeichen.");
}

void LineTextReader::readFirstLine(std::string_view line)
{
    if (line.starts_with(byteOrderMark))
        line.remove_prefix(byteOrderMark.size());
    std::string_view content = line;
    if (content.ends_with('\r'))
        content.remove_suffix(1);
    // A line with a semicolon or starting with "Lauf" is taken as a header and must equal one of
    // the three known headers exactly; any other line makes the list a plain text.
    if (content.find(';') != std::string_view::npos || content.starts_with("Lauf")) {
        ++lineNumber;
        judgeText(line);
        if (content == CsvColumns::header) {
            form = Form::Csv;
        } else if (content == eightColumnHeader) {
            form = Form::EightColumnCsv;
        } else if (content == oldCsvHeader) {
            form = Form::OldCsv;
        } else {
            fail("Die Kopfzeile " + quoted(content)
                + " ist nicht die einer gespeicherten Liste; erwartet wird „"
                + std::string(CsvColumns::header) + "“.");
        }
        return;
    }
    form = Form::Text;
    // In a plain text the first line is already data; the copy adds the break that readLines
    // needs.
    std::string withBreak(line);
    withBreak += '\n';
    readLines(withBreak.data(), withBreak.data() + withBreak.size());
}

inline bool LineTextReader::skipEmptyRunColumns(const char *&p) const
{
    // A current CSV row ends in six empty run columns after Zahl, an eight-column row in five; a
    // line's break stops the scan before the buffer ends.
    const std::size_t count = form == Form::Csv ? 6 : 5;
    for (std::size_t k = 0; k < count; ++k)
        if (p[k] != ';')
            return false;
    p += count;
    return true;
}

inline bool LineTextReader::continueRun(std::uint16_t counter, std::uint16_t number)
{
    // Takes only the common case and returns false for the rest: a run with repetition checks, a
    // counter out of order, a full run, a number outside the range, or a 6 that ends an until-six
    // run. The caller then goes through addNumber or the add methods, which store the line or
    // report why not.
    if (!plainRun || counter != nextCounter || runSize == runRoom
        || unsigned(number - runRange.lowest) > unsigned(runRange.highest - runRange.lowest)
        || (number == 6 && kind == Kind::UntilSix))
        return false;
    // A number that fits no dice count with the others is left for addNumber to report.
    if (dicePending) {
        if (extendsBeyondDice(number))
            return false;
        runLowest = std::min(runLowest, number);
        runHighest = std::max(runHighest, number);
    }
    // The run buffer doubles and starts at 4096 numbers, so appending is amortised constant.
    if (runSize == run.size())
        run.resize(std::max<std::size_t>(2 * run.size(), 4096));
    run[runSize++] = number;
    ++nextCounter;
    return true;
}

void LineTextReader::formPrefix()
{
    char *out = prefix.bytes;
    char *const end = prefix.bytes + sizeof prefix.bytes;
    // Zeroed so that the words copied below hold zero beyond the prefix.
    std::fill(prefix.bytes, end, '\0');
    if (form != Form::Text) {
        // For CSV the prefix is "run;counter;" and for a text "counter:  "; run 3 and counter 42
        // give "3;42;".
        out = std::to_chars(out, end, csvRun).ptr;
        *out++ = ';';
    }
    prefix.counterBegin = std::size_t(out - prefix.bytes);
    out = std::to_chars(out, end, nextCounter).ptr;
    prefix.counterEnd = std::size_t(out - prefix.bytes);
    if (form == Form::Text)
        out = std::copy_n(":  ", 3, out);
    else
        *out++ = ';';
    prefix.length = std::size_t(out - prefix.bytes);
    prefix.run = csvRun;
    prefix.counter = nextCounter;
    // mask[k] keeps just the bytes of word k that lie in the prefix: a 5-byte prefix keeps 5 bytes
    // of word 0 and none of word 1, whose mask is 0.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t covered
            = std::min<std::size_t>(prefix.length - std::min(prefix.length, 8 * k), 8);
        prefix.mask[k] = covered == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << 8 * covered) - 1;
        std::memcpy(&prefix.word[k], prefix.bytes + 8 * k, 8);
    }
}

inline void LineTextReader::stepPrefix()
{
    // On the words themselves: a byte written and the word read back at once would wait for the
    // store.
    const auto byteAt
        = [this](std::size_t at) { return unsigned(prefix.word[at / 8] >> (8 * (at % 8))) & 0xFF; };
    const auto add = [this](std::size_t at, int amount) {
        prefix.word[at / 8] += std::uint64_t(std::int64_t(amount)) << (8 * (at % 8));
    };
    // Counts up in the decimal digits: trailing 9s become 0, then the digit before them gains 1,
    // so "3;199;" becomes "3;200;".
    std::size_t digit = prefix.counterEnd;
    while (digit > prefix.counterBegin && byteAt(digit - 1) == '9')
        add(--digit, '0' - '9');
    // From 99 to 100 the counter needs one more digit, and after 65535 nextCounter has wrapped to
    // 0; both change the prefix length, so it is formed again.
    if (digit == prefix.counterBegin || nextCounter == 0) {
        // One digit more, or the wrap to 0.
        formPrefix();
        return;
    }
    add(digit - 1, 1);
    // Keeps prefix.counter equal to nextCounter, so the next line finds the prefix current and
    // does not form it again.
    prefix.counter = nextCounter;
}

const char *LineTextReader::readLines(const char *p, const char *end)
{
    // Every line here ends in a line break, which stops each step below before end.
    while (p < end) {
        // The short way for the lines of a run but its first: the line starts with the text the
        // last line's counter (and run) lead to, compared a word at a time.
        if (plainRun && end - p >= 24 && prefix.length <= 16) {
            // A new run, or a line taken the long way, leaves the prefix behind nextCounter or
            // csvRun.
            if (prefix.counter != nextCounter || prefix.run != csvRun)
                formPrefix();
            std::uint64_t start[2];
            std::memcpy(start, p, sizeof start);
            std::uint16_t number = 0;
            const char *q = p + prefix.length;
            // Only when every step holds is the line taken; otherwise p is unchanged, since the
            // number was read through q, and the long way below reads the line again.
            if (((start[0] ^ prefix.word[0]) & prefix.mask[0]) == 0
                && ((start[1] ^ prefix.word[1]) & prefix.mask[1]) == 0 && readWord(q, number)
                && (form == Form::Text || form == Form::OldCsv || skipEmptyRunColumns(q))
                && readLineEnd(q) && continueRun(nextCounter, number)) {
                // lineNumber counts here only for a taken line, since the long way counts for
                // itself.
                ++lineNumber;
                p = q;
                stepPrefix();
                continue;
            }
        }
        const char *const line = p;
        ++lineNumber;
        std::uint16_t counter = 0;
        std::uint16_t number = 0;
        if (form == Form::Text) {
            // A text line is the counter, a colon, exactly two spaces and the number.
            if (readWord(p, counter) && p[0] == ':' && p[1] == ' ' && p[2] == ' '
                && readWord(p += 3, number) && readLineEnd(p)) {
                // continueRun is tried first; addTextLine starts runs, handles runs with checks
                // and reports the rest.
                if (!continueRun(counter, number))
                    addTextLine(counter, number);
                continue;
            }
        } else {
            std::int64_t runNumber = 0;
            if (readDecimal<std::int64_t>(p, runNumber, largestRun) && *p == ';'
                && readWord(++p, counter) && *p == ';' && readWord(++p, number)) {
                if (form == Form::OldCsv) {
                    if (readLineEnd(p)) {
                        // Another run number, or a number continueRun refuses, goes to addCsvRow,
                        // which starts the next run or reports.
                        if (runNumber != csvRun || !continueRun(counter, number))
                            addCsvRow(runNumber, counter, number, {});
                        continue;
                    }
                } else if (*p == ';') {
                    const std::size_t runColumnCount = form == Form::Csv ? 6 : 5;
                    // Six semicolons in the current form and five in the eight-column form mean
                    // that every run column is empty.
                    if (p[1] == ';' && p[2] == ';' && p[3] == ';' && p[4] == ';'
                        && (runColumnCount == 5 || p[5] == ';')) {
                        const char *const semicolon = p;
                        p += runColumnCount;
                        if (readLineEnd(p)) {
                            if (runNumber != csvRun || !continueRun(counter, number))
                                addCsvRow(runNumber, counter, number, {});
                            continue;
                        }
                        // Not empty after all: the run's columns are read below.
                        p = semicolon;
                    }
                    // Every line ends in a break, so memchr always finds one before end.
                    const char *const columns = p + 1;
                    const auto *lineEnd
                        = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
                    const char *contentEnd = lineEnd;
                    if (contentEnd[-1] == '\r')
                        --contentEnd;
                    const std::string_view runColumns(columns, std::size_t(contentEnd - columns));
                    const auto isPrintable = [](char c) { return c >= ' ' && c <= '~'; };
                    // The run columns must split into exactly runColumnCount fields of printable
                    // ASCII, within the line length.
                    if (std::size_t(std::count(runColumns.begin(), runColumns.end(), ';'))
                            == runColumnCount - 1
                        && std::all_of(runColumns.begin(), runColumns.end(), isPrintable)
                        && std::size_t(contentEnd - line) <= maxLineLength) {
                        p = lineEnd + 1;
                        addCsvRow(runNumber, counter, number, runColumns);
                        continue;
                    }
                }
            }
        }
        const auto *lineEnd
            = static_cast<const char *>(std::memchr(line, '\n', std::size_t(end - line)));
        // rejectLine always throws, so no line after a bad one is read.
        rejectLine(std::string_view(line, std::size_t(lineEnd - line)));
    }
    return p;
}

void LineTextReader::rejectLine(std::string_view line) const
{
    // Encoding and length faults are reported before a wrong layout.
    judgeText(line);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (form == Form::Text)
        fail(quoted(line) + " ist keine Zeile dieser Liste; erwartet wird „Zähler:  Zahl“.");
    // For a CSV row the count of its columns is reported first; "1;2" in the old form has 2
    // columns instead of 3.
    const std::size_t columns = std::size_t(std::count(line.begin(), line.end(), ';')) + 1;
    const std::size_t expected = form == Form::Csv ? 9 : form == Form::EightColumnCsv ? 8 : 3;
    if (columns != expected)
        fail("Die Zeile hat " + std::to_string(columns) + (columns == 1 ? " Spalte" : " Spalten")
            + " statt " + std::to_string(expected) + ".");
    fail(quoted(line)
        + " ist keine Zeile dieser Liste; erwartet werden Lauf, Zeile und Zahl als ganze Zahlen "
          "(Lauf ab 1, Zeile und Zahl von 0 bis 65535).");
}

void LineTextReader::addTextLine(std::uint16_t counter, std::uint16_t number)
{
    // Here continueRun refused a line that continues the run, so addNumber adds it with its checks
    // or reports what is wrong.
    if (inRun && counter == nextCounter) {
        addNumber(number);
        return;
    }
    // A counter of 1 starts a new run, except in until-six lists while a run is open, because that
    // run has not yet reached its 6.
    if (counter == 1 && (!inRun || kind != Kind::UntilSix)) {
        if (inRun)
            endRun();
        RunMarks marks;
        // Text lines name no range, so with ranges per run this run's range is only assumed to be
        // the list's.
        marks.rangeAssumed = rangePerRun;
        // A run of sums takes its dice, and so its range, from its numbers once it has them all.
        startRun(kind == Kind::Dice ? anySum : listRange, marks);
        dicePending = kind == Kind::Dice;
        addNumber(number);
        return;
    }
    // The open run ended without a 6, so the error points at its last line, the one before.
    if (counter == 1)
        failAt(lineNumber - 1,
            "Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.");
    if (!inRun && lastWasSix)
        fail("Der Lauf geht nach seiner 6 weiter (Zähler " + std::to_string(counter)
            + "); ein Lauf „solange bis 6“ endet an seiner einzigen 6.");
    if (!inRun)
        fail("Der Zähler " + std::to_string(counter)
            + " beginnt keinen Lauf; ein Lauf beginnt mit dem Zähler 1.");
    // After counters 1, 2 and 3, a counter of 5 is reported with 3 as the one before and 4 as the
    // expected one; the cast makes it 65535 when nextCounter has wrapped to 0.
    fail("Der Zähler " + std::to_string(counter) + " setzt den Zähler "
        + std::to_string(std::uint16_t(nextCounter - 1)) + " davor nicht fort; erwartet wird "
        + std::to_string(nextCounter)
        + (kind != Kind::UntilSix ? " oder 1 für einen neuen Lauf." : "."));
}

void LineTextReader::addCsvRow(std::int64_t runNumber, std::uint16_t counter, std::uint16_t number,
    std::string_view runColumns)
{
    // A row that goes on with the open run and names no run columns.
    if (runNumber == csvRun && inRun && runColumns.empty()) {
        if (counter != nextCounter)
            fail("Der Zähler " + std::to_string(counter) + " setzt den Zähler "
                + std::to_string(std::uint16_t(nextCounter - 1))
                + " davor nicht fort; erwartet wird " + std::to_string(nextCounter) + ".");
        addNumber(number);
        return;
    }
    if (runNumber == csvRun && inRun)
        fail(form == Form::Csv
                ? "Von, Bis, Ohne Wiederholung, Startwert, Stelle und Würfel stehen nur in der "
                  "ersten Zeile eines Laufs."
                : "Von, Bis, Ohne Wiederholung, Startwert und Stelle stehen nur in der ersten "
                  "Zeile eines Laufs.");
    // In an until-six list a 6 has ended the run, so a row with its run number goes past the 6.
    if (runNumber == csvRun && lastWasSix && kind == Kind::UntilSix)
        fail("Der Lauf " + std::to_string(runNumber)
            + " geht nach seiner 6 weiter; ein Lauf „solange bis 6“ endet an seiner einzigen 6.");
    if (runNumber != csvRun + 1 && csvRun == 0)
        fail("Der erste Lauf ist Lauf 1, nicht " + std::to_string(runNumber) + ".");
    if (runNumber != csvRun + 1)
        fail("Lauf " + std::to_string(runNumber) + " folgt auf Lauf " + std::to_string(csvRun)
            + "; erwartet wird " + std::to_string(csvRun) + " oder " + std::to_string(csvRun + 1)
            + ".");
    // Starting the next run while an until-six run is open means that run has no 6; the error
    // points at its last row.
    if (inRun && kind == Kind::UntilSix)
        failAt(lineNumber - 1,
            "Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.");
    if (counter != 1)
        fail("Der Lauf " + std::to_string(runNumber) + " beginnt mit dem Zähler "
            + std::to_string(counter) + " statt 1.");

    NumberRange range = listRange;
    RunMarks marks;
    marks.rangeAssumed = rangePerRun;
    if (!runColumns.empty()) {
        const std::vector<std::string_view> fields = fieldsOf(runColumns);
        bool valid = true;
        // Würfel first: a run of k dice is drawn from k to 6k.
        if (fields.size() > 5) {
            const auto dice = numberField<std::uint32_t>(fields[5], 65535, valid);
            if (!valid || (dice && (*dice < 1 || *dice > unsigned(DrawRules::maxDice))))
                fail("Würfel " + quoted(fields[5]) + " ist keine Anzahl von 1 bis "
                    + std::to_string(DrawRules::maxDice) + ".");
            marks.dice = std::uint8_t(dice.value_or(1));
            if (marks.dice > 1 && kind != Kind::Dice)
                fail("Die Liste zieht keine Summen von Würfeln (Würfel "
                    + std::to_string(marks.dice) + ").");
            // In a dice list the run's range follows from its dice: three dice give 3 to 18.
            if (kind == Kind::Dice)
                range = DrawRules::diceRange(marks.dice);
        }
        const auto word = [&](std::string_view name, std::string_view field) {
            const auto value = numberField<std::uint32_t>(field, 65535, valid);
            if (!valid)
                fail(std::string(name) + " " + quoted(field) + " ist keine Zahl von 0 bis 65535.");
            return value;
        };
        const auto lowest = word("Von", fields[0]);
        const auto highest = word("Bis", fields[1]);
        if (lowest.has_value() != highest.has_value())
            fail("Von und Bis stehen nur zusammen.");
        if (lowest) {
            if (*lowest > *highest)
                fail("Von " + std::to_string(*lowest) + " ist größer als Bis "
                    + std::to_string(*highest) + ".");
            const NumberRange named { std::uint16_t(*lowest), std::uint16_t(*highest) };
            // Without ranges per run, a named range must equal the list's range, or in a dice list
            // the range of the run's dice.
            if (!rangePerRun && named != range)
                fail("Der Lauf ist aus " + rangeText(named) + " gezogen, die Liste zieht "
                    + (marks.dice > 1 ? "mit " + std::to_string(marks.dice) + " Würfeln " : "")
                    + rangeText(range) + ".");
            range = named;
            marks.rangeAssumed = false;
        }
        // A blank field and "nein" both leave repetition allowed.
        if (fields[2] == "ja") {
            marks.withoutRepetition = true;
        } else if (fields[2] == newUrn || fields[2] == sameUrn) {
            marks.withoutRepetition = true;
            marks.fromUrn = true;
            marks.urnStart = fields[2] == newUrn;
        } else if (!fields[2].empty() && fields[2] != "nein") {
            fail("Ohne Wiederholung ist " + quoted(fields[2])
                + " statt „ja“, „nein“, „neue Urne“ oder „aus der Urne“.");
        }
        // Runs without repetition, urn runs included, are accepted only in a list with ranges per
        // run.
        if (marks.withoutRepetition && !rangePerRun)
            fail("Die Liste zieht nicht ohne Wiederholung.");
        const auto seed = numberField<std::uint32_t>(fields[3], 4294967295u, valid);
        if (!valid)
            fail("Startwert " + quoted(fields[3]) + " ist keine Zahl von 0 bis 4294967295.");
        // A position is kept in the run's record, which holds no larger one.
        const auto position = numberField<std::uint64_t>(fields[4], LineStore::maxOutputs, valid);
        if (!valid)
            fail("Stelle " + quoted(fields[4]) + " ist keine Zahl von 0 bis "
                + std::to_string(LineStore::maxOutputs) + ".");
        if (seed.has_value() != position.has_value())
            fail("Startwert und Stelle stehen nur zusammen.");
        if (seed)
            marks.seed = RunSeed { *seed, *position };
    }
    // The open run is stored first, so the urn check below sees it as the last run in result.
    if (inRun)
        endRun();
    if (marks.fromUrn && !marks.urnStart) {
        // A run "aus der Urne" goes on with the urn of the run just before, which must come from
        // an urn with the same range.
        const bool goesOn = !result.marks.empty() && result.marks.back().fromUrn
            && result.lines.runs().back().range == range;
        if (!goesOn)
            fail("Lauf " + std::to_string(runNumber)
                + " ist „aus der Urne“ des Laufs davor, doch der ist nicht aus einer Urne von "
                + rangeText(range) + " gezogen; die erste Zeile einer Urne sagt „neue Urne“.");
    }
    // csvRun changes only after every check has passed, so an error leaves the run state as it
    // was.
    csvRun = runNumber;
    startRun(range, marks);
    addNumber(number);
}

void LineTextReader::startRun(NumberRange range, const RunMarks &marks)
{
    inRun = true;
    runRange = range;
    runMarks = marks;
    nextCounter = 1;
    dicePending = false;
    runLowest = 65535;
    runHighest = 0;
    // Each bit set holds one bit for each of the 65536 numbers in 1024 words and is made on first
    // need.
    if (marks.withoutRepetition && !marks.fromUrn && seen.empty())
        seen.resize(65536 / 64);
    if (marks.urnStart) {
        if (urnSeen.empty())
            urnSeen.resize(65536 / 64);
        // The tickets of the urn before, which lie in the store now, go back.
        result.lines.visitNumbers(urnBegin, urnEnd, [this](std::span<const std::uint16_t> numbers) {
            for (const std::uint16_t number : numbers)
                urnSeen[number / 64] = 0;
        });
        urnBegin = urnEnd = result.lines.lineCount();
    }
    // Runs with repetition checks go the long way, through addNumber, line by line.
    plainRun = !marks.withoutRepetition;
    // runRoom is what the store may still take under lineLimit, and 0 once it is full: with
    // lineLimit 1000 and 990 lines stored, 10.
    runRoom = std::size_t(std::max<std::int64_t>(lineLimit - result.lines.lineCount(), 0));
}

void LineTextReader::addNumber(std::uint16_t number)
{
    if (runSize >= runRoom)
        fail("Die Liste kann nicht mehr als " + std::to_string(lineLimit)
            + (lineLimit == 1 ? " weitere Zeile" : " weitere Zeilen") + " aufnehmen.");
    if (unsigned(number - runRange.lowest) > unsigned(runRange.highest - runRange.lowest))
        fail("Die Zahl " + std::to_string(number) + " liegt nicht im Bereich "
            + (rangePerRun ? "des Laufs, "
                    : runMarks.dice > 1
                    ? "des Laufs mit " + std::to_string(runMarks.dice) + " Würfeln, "
                    : "der Liste, ")
            + rangeText(runRange)
            + (dicePending ? " (1 bis " + std::to_string(DrawRules::maxDice) + " Würfel je Zeile)."
                           : "."));
    if (dicePending) {
        if (extendsBeyondDice(number))
            fail("Die Zahl " + std::to_string(number)
                + " passt mit den Zahlen davor im Lauf zu keiner Anzahl von Würfeln: Zahlen von "
                + std::to_string(std::min(runLowest, number)) + " bis "
                + std::to_string(std::max(runHighest, number))
                + " sind keine Summen gleich vieler Würfel (k Würfel ergeben k bis 6·k).");
        runLowest = std::min(runLowest, number);
        runHighest = std::max(runHighest, number);
    }
    if (runMarks.fromUrn) {
        // urnSeen lasts across all runs of one urn, so no ticket may come twice in the whole urn.
        std::uint64_t &bits = urnSeen[number / 64];
        const std::uint64_t bit = std::uint64_t(1) << (number % 64);
        if ((bits & bit) != 0)
            fail("Die Zahl " + std::to_string(number)
                + " ist aus dieser Urne schon gezogen; ohne Zurücklegen kommt jedes Los nur "
                  "einmal vor.");
        bits |= bit;
    } else if (runMarks.withoutRepetition) {
        // seen covers one run alone; endRun clears it again.
        std::uint64_t &bits = seen[number / 64];
        const std::uint64_t bit = std::uint64_t(1) << (number % 64);
        if ((bits & bit) != 0)
            fail("Die Zahl " + std::to_string(number)
                + " kommt im Lauf ohne Wiederholung schon vor.");
        bits |= bit;
    }
    if (runSize == run.size())
        run.resize(std::max<std::size_t>(2 * run.size(), 4096));
    run[runSize++] = number;
    ++nextCounter;
    // lastWasSix lets the add methods tell a run that goes on after its 6.
    lastWasSix = number == 6;
    if (lastWasSix && kind == Kind::UntilSix)
        endRun();
}

void LineTextReader::inferDice()
{
    dicePending = false;
    // Every k from the fewest dice that reach the largest number to the most that the smallest
    // allows fits; the log-likelihood of the run's numbers under each sum of k dice picks one.
    const int fewest = (runHighest + 5) / 6;
    const int most = std::min<int>(runLowest, DrawRules::maxDice);
    int dice = fewest;
    if (fewest < most) {
        std::array<std::uint32_t, 6 * DrawRules::maxDice + 1> counts {};
        // The run's numbers were read within anySum, so each one indexes counts.
        for (std::size_t k = 0; k < runSize; ++k)
            ++counts[run[k]];
        const auto &logWays = logWaysTable();
        double best = -std::numeric_limits<double>::infinity();
        for (int k = fewest; k <= most; ++k) {
            // The log of the product of ways(k, sum) / 6^k over the run's numbers: the n·k·log 6
            // part comes first, then each sum's count times its log of ways.
            double logLikelihood = -double(runSize) * double(k) * std::log(6.0);
            for (int sum = runLowest; sum <= runHighest; ++sum)
                if (counts[std::size_t(sum)] != 0)
                    logLikelihood += double(counts[std::size_t(sum)])
                        * logWays[std::size_t(k)][std::size_t(sum)];
            // Strictly better only: of equally likely ones, the fewer dice.
            if (logLikelihood > best) {
                best = logLikelihood;
                dice = k;
            }
        }
    }
    runMarks.dice = std::uint8_t(dice);
    // The dice count is marked as assumed only when more than one count fitted.
    runMarks.diceAssumed = fewest < most;
    // The stored range becomes the chosen dice's range instead of anySum.
    runRange = DrawRules::diceRange(dice);
}

void LineTextReader::endRun()
{
    // Dice are inferred before storing, so the record carries the dice count and its range.
    if (dicePending)
        inferDice();
    // The line limit is checked line by line, so the store refuses a run only when memory runs
    // out: that EListFullError goes to the caller as it is, as a click's would.
    // A run that starts an urn does so even where the urn before had the same bounds.
    if (runMarks.urnStart)
        result.lines.noteUrnFilled();
    result.lines.appendRun(RunRecord { { DrawKind::Given, runRange, runMarks.withoutRepetition,
                               runMarks.fromUrn, runMarks.dice } },
        runSize, [next = run.data()]() mutable { return *next++; });
    result.marks.push_back(runMarks);
    // The urn now reaches to the end of this run, so a later new urn knows which numbers to put
    // back.
    if (runMarks.fromUrn)
        urnEnd = result.lines.lineCount();
    else if (runMarks.withoutRepetition)
        for (std::size_t k = 0; k < runSize; ++k)
            seen[run[k] / 64] = 0;
    runSize = 0;
    inRun = false;
    // Clearing plainRun keeps the short way from continuing a run that is closed.
    plainRun = false;
}
