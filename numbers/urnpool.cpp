// SPDX-License-Identifier: GPL-3.0-or-later
#include "urnpool.h"

#include "drawrules.h"
#include "random.h"
#include "urn.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>
#include <stdexcept>

void UrnPool::fill(NumberRange range)
{
    const auto n = std::size_t(DrawRules::sizeOf(range));
    if (valid && poolRange == range) {
        // Taking back the swaps costs the tickets drawn, not the range.
        while (!chosen.empty())
            takeBack();
        return;
    }
    valid = false;
    std::vector<std::uint16_t> numbers(n);
    std::iota(numbers.begin(), numbers.end(), range.lowest);
    std::vector<std::uint32_t> places(n);
    std::iota(places.begin(), places.end(), 0u);
    std::vector<std::uint32_t> swaps;
    // Room for every ticket, so that drawing allocates nothing.
    swaps.reserve(n);
    pool = std::move(numbers);
    place = std::move(places);
    chosen = std::move(swaps);
    poolRange = range;
    valid = true;
}

void UrnPool::swapPlaces(std::size_t a, std::size_t b)
{
    std::swap(pool[a], pool[b]);
    place[std::size_t(pool[a] - poolRange.lowest)] = std::uint32_t(a);
    place[std::size_t(pool[b] - poolRange.lowest)] = std::uint32_t(b);
}

void UrnPool::takeBack()
{
    const std::size_t k = chosen.size() - 1;
    swapPlaces(k, chosen.back());
    chosen.pop_back();
}

void UrnPool::follow(const LineStore &store, NumberRange range)
{
    if (!store.continuesUrn(range) || !valid || poolRange != range) {
        fill(range);
        if (!store.continuesUrn(range))
            return;
    }
    const Urn urn(store);
    const int begin = urn.firstRow();
    const auto tickets = std::size_t(urn.drawn());
    // How many of the tickets drawn here the store's urn holds in the same order.
    std::size_t same = 0;
    bool differs = false;
    const std::size_t compared = std::min(tickets, chosen.size());
    store.visitNumbers(begin, begin + int(compared), [&](std::span<const std::uint16_t> numbers) {
        if (differs)
            return;
        // Most clicks find the urn as the last one left it: one comparison of the whole piece.
        if (std::memcmp(numbers.data(), pool.data() + same, numbers.size_bytes()) == 0) {
            same += numbers.size();
            return;
        }
        const auto difference
            = std::mismatch(numbers.begin(), numbers.end(), pool.begin() + std::ptrdiff_t(same));
        same += std::size_t(difference.first - numbers.begin());
        differs = difference.first != numbers.end();
    });
    while (chosen.size() > same)
        takeBack();
    store.visitNumbers(
        begin + int(same), begin + int(tickets), [this](std::span<const std::uint16_t> numbers) {
            for (const std::uint16_t number : numbers) {
                const std::size_t k = chosen.size();
                const auto offset = std::size_t(number - poolRange.lowest);
                if (number < poolRange.lowest || offset >= pool.size() || place[offset] < k) {
                    // A store whose urn repeats a ticket or holds a number out of its range: no
                    // pool fits it.
                    valid = false;
                    throw std::logic_error("Die Urne enthält ein Los zweimal oder eines, das "
                                           "nicht in ihrem Bereich liegt.");
                }
                const std::size_t from = place[offset];
                swapPlaces(k, from);
                chosen.push_back(std::uint32_t(from));
            }
        });
}

std::uint16_t UrnPool::next()
{
    const std::size_t k = chosen.size();
    const auto from = k + std::size_t(Random(std::int64_t(pool.size() - k)));
    swapPlaces(k, from);
    chosen.push_back(std::uint32_t(from));
    return pool[k];
}
