// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numberrange.h"
#include "random.h"
#include "runrecord.h"

#include <cstdint>
#include <optional>
#include <vector>

// What each of the window's generator buttons draws from the random source, and from which range.
namespace DrawRules {

inline constexpr NumberRange von0bis10Range { 0, 10 };
inline constexpr NumberRange wuerfelRange { 1, 6 };
inline constexpr NumberRange dreistelligRange { 100, 999 };

// The single draws are inline, so that a click's loop over its lines calls the generator and
// nothing else for each line.

// 0 to 10.
inline std::uint16_t von0bis10()
{
    return static_cast<std::uint16_t>(Random(11));
}
// A die roll, 1 to 6.
inline std::uint16_t wuerfelzahl()
{
    return static_cast<std::uint16_t>(Random(6) + 1);
}

// The most dice a line of die rolls sums.
inline constexpr int maxDice = 10;
// The sums dice rolls give: dice to 6 · dice.
constexpr NumberRange diceRange(int dice)
{
    return { std::uint16_t(dice), std::uint16_t(6 * dice) };
}
// The sum of dice die rolls, drawn one after another as wuerfelzahl() draws each.
std::uint16_t wuerfelsumme(int dice);
// In how many of the 6^dice outcomes of dice rolls each sum comes up, from dice to 6 · dice:
// the distribution of the sum, counted exactly by convolving one die's with itself.
std::vector<std::uint64_t> diceWays(int dice);
// 6^dice, the outcomes of dice rolls.
constexpr std::uint64_t diceOutcomes(int dice)
{
    std::uint64_t outcomes = 1;
    for (int k = 0; k < dice; ++k)
        outcomes *= 6;
    return outcomes;
}
// 100 to 999.
inline std::uint16_t dreistellig()
{
    return static_cast<std::uint16_t>(Random(900) + 100);
}

// The range "a bis b" draws from: between the two bounds, whichever is the larger.
NumberRange vonabisbRange(std::uint16_t a, std::uint16_t b);
// A number of range, drawn with the 64-bit form of Random.
inline std::uint16_t vonabisb(NumberRange range)
{
    const std::int64_t lowest = range.lowest;
    const std::int64_t span = std::int64_t { range.highest } - lowest + 1;
    return static_cast<std::uint16_t>(lowest + Random(span));
}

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

// The range a kind of draw always draws from (die rolls: of one die); none for "a bis b", whose
// range its fields give, and for numbers given.
std::optional<NumberRange> rangeOf(DrawKind kind);

// The record of a run drawn by draw that begins now: the generator's seed and outputs so far.
RunRecord recordFor(const RunDraw &draw);

// Draws one run as draw says and hands it to append(count, next), where next() gives the run's
// numbers in order: count numbers, or for "solange bis 6" the rolls up to the first six,
// whatever count is. Draws nothing for numbers given. Without repetition, count must not pass
// the size of the range. From an urn it draws as the first run of a full urn does (the shuffle of
// OhneWiederholung); a run that goes on drawing from an urn draws from the urn's pool (UrnPool).
template<class Append> void drawRun(const RunDraw &draw, std::size_t count, Append &&append)
{
    switch (draw.kind) {
    case DrawKind::Given:
        return;
    case DrawKind::Von0bis10:
        return append(count, [] { return von0bis10(); });
    case DrawKind::Wuerfelzahlen:
        if (draw.dice > 1)
            return append(count, [dice = int(draw.dice)] { return wuerfelsumme(dice); });
        return append(count, [] { return wuerfelzahl(); });
    case DrawKind::Dreistellig:
        return append(count, [] { return dreistellig(); });
    case DrawKind::VonAbisB:
        if (draw.withoutRepetition || draw.fromUrn)
            return append(count, OhneWiederholung(draw.range));
        return append(count, [range = draw.range] { return vonabisb(range); });
    case DrawKind::SolangeBis6:
        break;
    }
    const std::vector<std::uint16_t> rolls = solangebis6();
    append(rolls.size(), [next = rolls.begin()]() mutable { return *next++; });
}

// The numbers of a run drawn again from its record: the program's generator is started from the
// record's seed, as "Von vorn" starts it, goes on by the record's outputs and draws as the run
// was drawn (count numbers, or rolls up to the first six). The generator is left where the run
// ends.
std::vector<std::uint16_t> replay(const RunRecord &record, std::size_t count);

} // namespace DrawRules
