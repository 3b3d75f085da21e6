// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"

#include "random.h"

#include <algorithm>
#include <numeric>
#include <utility>

std::uint16_t DrawRules::wuerfelsumme(int dice)
{
    // With at most maxDice (10) dice, the sum stays at most 60, well within 16 bits.
    unsigned sum = 0;
    for (int k = 0; k < dice; ++k)
        sum += wuerfelzahl();
    return static_cast<std::uint16_t>(sum);
}

std::vector<std::uint64_t> DrawRules::diceWays(int dice)
{
    // ways[s - k] after k dice; each further die spreads every count over the six faces.
    std::vector<std::uint64_t> ways { 1 };
    // For 2 dice: after one die, ways is six 1s; after the second, it is 1,2,3,4,5,6,5,4,3,2,1 for
    // sums 2 to 12. With 0 dice, ways stays {1}.
    for (int k = 0; k < dice; ++k) {
        // Each die widens the span of sums by 5.
        std::vector<std::uint64_t> next(ways.size() + 5, 0);
        for (std::size_t s = 0; s < ways.size(); ++s)
            for (std::size_t face = 0; face < 6; ++face)
                next[s + face] += ways[s];
        ways = std::move(next);
    }
    return ways;
}

NumberRange DrawRules::vonabisbRange(std::uint16_t a, std::uint16_t b)
{
    // The bounds may come in either order: 9 and 3 give 3 to 9.
    return { std::min(a, b), std::max(a, b) };
}

std::vector<std::uint16_t> DrawRules::solangebis6()
{
    std::vector<std::uint16_t> zahlen;
    std::uint16_t zz = 0;
    // The loop draws at least once, and the list always ends with its single six.
    do {
        zz = wuerfelzahl();
        zahlen.push_back(zz);
    } while (zz != 6);
    return zahlen;
}

DrawRules::OhneWiederholung::OhneWiederholung(NumberRange range)
    : pool(std::size_t(sizeOf(range)))
{
    // The pool starts as range.lowest, range.lowest + 1, and so on up to highest.
    std::iota(pool.begin(), pool.end(), range.lowest);
}

std::uint16_t DrawRules::OhneWiederholung::operator()()
{
    // pool[drawn..] holds the numbers not drawn yet, and Random(left) picks one of them.
    const auto left = std::int64_t(pool.size() - drawn);
    const auto chosen = drawn + std::size_t(Random(left));
    // The swap moves the chosen number to the front of that remainder, so it cannot come up again.
    std::swap(pool[drawn], pool[chosen]);
    return pool[drawn++];
}

std::optional<NumberRange> DrawRules::rangeOf(DrawKind kind)
{
    // For Given and VonAbisB, the switch breaks out and the function returns nullopt.
    switch (kind) {
    case DrawKind::Von0bis10:
        return von0bis10Range;
    case DrawKind::Wuerfelzahlen:
    case DrawKind::SolangeBis6:
        return wuerfelRange;
    case DrawKind::Dreistellig:
        return dreistelligRange;
    case DrawKind::Given:
    case DrawKind::VonAbisB:
        break;
    }
    return std::nullopt;
}

RunRecord DrawRules::recordFor(const RunDraw &draw)
{
    // The position is read before the run draws, so replay() starts exactly where this run began.
    const GeneratorPosition position = CurrentPosition();
    return { draw, position.seed, position.outputs };
}

std::vector<std::uint16_t> DrawRules::replay(const RunRecord &record, std::size_t count)
{
    // Skipping outputs one by one takes as long as the record's outputs count.
    SeedWith(record.seed);
    for (std::uint64_t k = 0; k < record.outputs; ++k)
        NextRandomOutput();
    std::vector<std::uint16_t> numbers;
    // Going through drawRun, the same template that drew the run, consumes the generator's outputs
    // in the same order.
    drawRun(record.draw, count, [&numbers](std::size_t length, auto &&next) {
        numbers.reserve(length);
        for (std::size_t k = 0; k < length; ++k)
            numbers.push_back(next());
    });
    return numbers;
}
