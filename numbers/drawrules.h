// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numberrange.h"

#include <cstdint>
#include <vector>

// What each of the window's generator buttons draws from the random source, and from which range.
namespace DrawRules {

inline constexpr NumberRange von0bis10Range { 0, 10 };
inline constexpr NumberRange wuerfelRange { 1, 6 };
inline constexpr NumberRange dreistelligRange { 100, 999 };

// 0 to 10.
std::uint16_t von0bis10();
// A die roll, 1 to 6.
std::uint16_t wuerfelzahl();
// 100 to 999.
std::uint16_t dreistellig();

// The range "a bis b" draws from: between the two bounds, whichever is the larger.
NumberRange vonabisbRange(std::uint16_t a, std::uint16_t b);
// A number of range, drawn with the 64-bit form of Random.
std::uint16_t vonabisb(NumberRange range);

// Die rolls up to and including the first six.
std::vector<std::uint16_t> solangebis6();

// How many different numbers range holds.
inline std::int64_t sizeOf(NumberRange range)
{
    return std::int64_t { range.highest } - range.lowest + 1;
}

// Different numbers of range, in the order drawn: a partial Fisher-Yates shuffle of a pool that
// starts as lowest, lowest + 1, ..., highest. The k-th call (from 0) swaps pool[k] with
// pool[k + Random(n - k)], 64-bit form, n the size of the range, and returns pool[k]. At most n
// calls.
class OhneWiederholung
{
public:
    explicit OhneWiederholung(NumberRange range);
    std::uint16_t operator()();

private:
    std::vector<std::uint16_t> pool;
    std::size_t drawn = 0;
};

} // namespace DrawRules
