// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>
#include <vector>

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

    // count different numbers from lowest to highest: a pool lowest..highest, and for each k the
    // k-th entry swapped with one at k + remainder(n - k).
    std::vector<int> withoutRepetition(int lowest, int highest, int count)
    {
        std::vector<int> pool;
        for (int number = lowest; number <= highest; ++number)
            pool.push_back(number);
        const int n = int(pool.size());
        std::vector<int> drawn;
        for (int k = 0; k < count; ++k) {
            std::swap(pool[std::size_t(k)], pool[std::size_t(k + remainder(n - k))]);
            drawn.push_back(pool[std::size_t(k)]);
        }
        return drawn;
    }

    // Passes over n outputs.
    void skip(std::uint64_t n) { mt.discard(n); }

private:
    std::mt19937 mt;
};
