// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowspans.h"

#include <algorithm>

void extendSpans(RowSpans &spans, RowSpan span)
{
    // Widened to 64 bits so that last + 1 cannot overflow at INT_MAX; {0,4} then {5,9} touch and
    // become {0,9}, and max keeps {0,9} when {2,3} follows.
    if (!spans.empty() && std::int64_t(spans.back().last) + 1 >= span.first)
        spans.back().last = std::max(spans.back().last, span.last);
    else
        spans.push_back(span);
}

RowSpans normalizedSpans(RowSpans spans)
{
    std::erase_if(spans, [](const RowSpan &span) { return span.isEmpty(); });
    // Sorting by first alone is enough: extendSpans joins every overlap, whatever order the ends
    // come in.
    std::sort(spans.begin(), spans.end(),
        [](const RowSpan &a, const RowSpan &b) { return a.first < b.first; });
    RowSpans result;
    result.reserve(spans.size());
    for (const RowSpan &span : spans)
        extendSpans(result, span);
    return result;
}
