// SPDX-License-Identifier: GPL-3.0-or-later
#include "linetextwriter.h"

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

constexpr std::string_view csvHeader = "Lauf;Zeile;Zahl\n";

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
    // Sorted and merged, so every line goes out once, in the list's order.
    std::sort(given.begin(), given.end(),
        [](const RowSpan &a, const RowSpan &b) { return a.first < b.first; });
    for (const RowSpan &s : given) {
        const RowSpan clipped { std::max(s.first, 0), std::min(s.last, store.lineCount() - 1) };
        if (clipped.first > clipped.last)
            continue;
        if (!spans.empty() && clipped.first <= spans.back().last + 1)
            spans.back().last = std::max(spans.back().last, clipped.last);
        else
            spans.push_back(clipped);
    }
    for (const RowSpan &s : spans)
        lines += s.last - s.first + 1;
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
    return (headerPending ? csvHeader.size() : 0) + std::size_t(lines) * lineBound() + slack;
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
}

std::size_t LineTextWriter::write(char *out, std::size_t size)
{
    char *const begin = out;
    if (headerPending) {
        if (size < csvHeader.size())
            return 0;
        std::memcpy(out, csvHeader.data(), csvHeader.size());
        out += csvHeader.size();
        headerPending = false;
    }
    const auto &texts = numberTexts();
    const bool csv = format == Format::Csv;
    const std::size_t room = lineBound() + slack;
    const auto roomForLine = [&] { return std::size_t(begin + size - out) >= room; };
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
        *out++ = '\n';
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
