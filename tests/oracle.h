// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// The expected draws: the standard library's MT19937 with the tests' own arithmetic for mapping
// its outputs to a range.
class Oracle
{
public:
    explicit Oracle(std::uint32_t seed)
        : mt(seed)
    { }

    // The upper half of the product of one output and n.
    int below(std::uint32_t n) { return int((std::uint64_t { mt() } * n) >> 32); }

    // Two outputs, low word first, top bit cleared, divided by m > 0.
    int remainder(std::int64_t m)
    {
        const std::uint64_t lo = mt();
        const std::uint64_t hi = mt();
        return int(((hi << 32 | lo) & ~(1ull << 63)) % std::uint64_t(m));
    }

private:
    std::mt19937 mt;
};
