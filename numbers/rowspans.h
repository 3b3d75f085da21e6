// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// Rows first to last of a list, both included; empty where first > last. Selections, copies and
// screen readers speak of a list's rows in these spans, never one row at a time, so that a
// selection of millions of lines costs no more than one of a few.
struct RowSpan
{
    int first;
    int last;

    bool isEmpty() const { return first > last; }
    std::int64_t size() const { return isEmpty() ? 0 : std::int64_t(last) - first + 1; }
    friend bool operator==(const RowSpan &, const RowSpan &) = default;
};

using RowSpans = std::vector<RowSpan>;

// Appends span to sorted spans none of which starts after it, joining it to the last one where they
// overlap or touch.
void extendSpans(RowSpans &spans, RowSpan span);

// The rows of spans, given in any order and overlapping as they may: sorted, apart and never
// touching, without empty spans.
RowSpans normalizedSpans(RowSpans spans);
