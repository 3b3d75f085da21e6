// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencytable.h"

#include "drawrules.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <cmath>

namespace {

// Extreme statistics give p-values of 0 or 1 instead of raising.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

constexpr double leastExpected = 5.0;
constexpr double sixChance = 1.0 / 6.0;

// The chance that a run of rolls until a six has exactly length lines, or at least length.
double runChance(std::int64_t length, bool orLonger)
{
    const double before = std::pow(1.0 - sixChance, double(length - 1));
    return orLonger ? before : before * sixChance;
}

} // namespace

FrequencyTable::FrequencyTable(
    const LineStatistics &statistics, Kind kind, std::optional<NumberRange> fallback)
    : tableKind(kind)
    , totalCount(kind == Kind::Numbers ? statistics.lines() : statistics.runs())
    , diceCount(statistics.dice())
{
    if (kind == Kind::Numbers) {
        const auto listRange = statistics.range() ? statistics.range() : fallback;
        if (listRange) {
            range = *listRange;
            rows = int(range.highest) - int(range.lowest) + 1;
            expectedCounts = statistics.expected(range);
        }
    } else {
        // Lengths 1, 2, ... each on its own row while their expected count reaches 5; the
        // first that does not starts the last row.
        const double runs = double(statistics.runs());
        std::int64_t tail = 2;
        while (runs * runChance(tail, false) >= leastExpected)
            ++tail;
        rows = int(tail);
    }
    observedCounts.resize(std::size_t(rows));
    for (int row = 0; row < rows; ++row) {
        std::int64_t &observed = observedCounts[std::size_t(row)];
        if (kind == Kind::Numbers)
            observed = statistics.count(std::uint16_t(valueAt(row)));
        else if (!isTail(row))
            observed = statistics.runsOfLength(valueAt(row));
        else
            observed = statistics.runsOfLengthFrom(valueAt(row));
    }

    const int dice = kind == Kind::Numbers ? diceCount.value_or(1) : 1;
    if (dice > 1)
        joinSums(dice);
    if (total() < 2)
        result = Verdict::TooFewLines;
    else if (kind == Kind::Numbers && statistics.mixesDice())
        result = Verdict::SeveralDice;
    else if (kind == Kind::Numbers && !statistics.oneRange())
        result = Verdict::SeveralRanges;
    else if (statistics.anyWithoutRepetition())
        result = Verdict::WithoutRepetition;
    else if (rows < 2)
        result = Verdict::OneNumber;
    else if (dice > 1) {
        if (classes.size() < 2)
            result = Verdict::TooFewClasses;
    } else {
        for (int row = 0; row < rows && result == Verdict::Applies; ++row)
            if (expectedAt(row) < leastExpected)
                result = Verdict::TooFewExpected;
    }
    if (result != Verdict::Applies)
        return;

    double chiSquare = 0;
    int classCount = rows;
    if (!classes.empty()) {
        for (const TestClass &joined : classes) {
            const double difference = double(joined.observed) - joined.expected;
            chiSquare += difference * difference / joined.expected;
        }
        classCount = int(classes.size());
    } else {
        for (int row = 0; row < rows; ++row) {
            const double difference = double(observedAt(row)) - expectedAt(row);
            chiSquare += difference * difference / expectedAt(row);
        }
    }
    const boost::math::chi_squared_distribution<double, QuietPolicy> distribution(classCount - 1);
    outcome = Test { chiSquare, classCount - 1,
        boost::math::cdf(boost::math::complement(distribution, chiSquare)) };
}

void FrequencyTable::joinSums(int dice)
{
    // In whole numbers: a class of w ways out of 6^k expects lines · w / 6^k, at least 5 where
    // lines · w >= 5 · 6^k, exactly so at the boundary.
    const std::vector<std::uint64_t> ways = DrawRules::diceWays(dice);
    const std::uint64_t outcomes = DrawRules::diceOutcomes(dice);
    const auto lines = std::uint64_t(total());
    const auto enough = [&](std::uint64_t w) { return lines * w >= 5 * outcomes; };
    const auto waysAt = [&](int row) {
        const std::int64_t sum = valueAt(row) - dice;
        return sum >= 0 && std::size_t(sum) < ways.size() ? ways[std::size_t(sum)] : 0;
    };
    struct Span
    {
        int first;
        int last;
        std::uint64_t ways;
    };
    // A class from the low end, then one from the high end, and so on inwards; each takes rows
    // until it expects 5. The innermost may fall short where the two ends meet: it joins the
    // neighbour that expects less (the lower one of two that expect the same).
    std::vector<Span> low;
    std::vector<Span> high;
    int next = 0;
    int last = rows - 1;
    bool fromLow = true;
    bool shortOne = false;
    while (next <= last) {
        Span span { fromLow ? next : last, fromLow ? next : last, 0 };
        while (next <= last && !enough(span.ways)) {
            if (fromLow) {
                span.ways += waysAt(next);
                span.last = next++;
            } else {
                span.ways += waysAt(last);
                span.first = last--;
            }
        }
        shortOne = !enough(span.ways);
        (fromLow ? low : high).push_back(span);
        fromLow = !fromLow;
    }
    std::vector<Span> spans = low;
    spans.insert(spans.end(), high.rbegin(), high.rend());
    if (shortOne && spans.size() > 1) {
        // The innermost class is the last one taken: the last of low, or the first of high.
        const std::size_t at = low.size() > high.size() ? low.size() - 1 : low.size();
        const bool hasBefore = at > 0;
        const bool hasAfter = at + 1 < spans.size();
        const bool intoBefore
            = hasBefore && (!hasAfter || spans[at - 1].ways <= spans[at + 1].ways);
        Span &into = spans[intoBefore ? at - 1 : at + 1];
        into.first = std::min(into.first, spans[at].first);
        into.last = std::max(into.last, spans[at].last);
        into.ways += spans[at].ways;
        spans.erase(spans.begin() + std::ptrdiff_t(at));
    } else if (shortOne) {
        spans.clear();
    }
    for (const Span &span : spans) {
        TestClass joined { valueAt(span.first), valueAt(span.last), 0,
            double(lines * span.ways / outcomes)
                + double(lines * span.ways % outcomes) / double(outcomes) };
        for (int row = span.first; row <= span.last; ++row)
            joined.observed += observedAt(row);
        classes.push_back(joined);
    }
}

std::int64_t FrequencyTable::valueAt(int row) const
{
    return tableKind == Kind::Numbers ? std::int64_t(range.lowest) + row : row + 1;
}

double FrequencyTable::expectedAt(int row) const
{
    if (tableKind == Kind::Numbers)
        return expectedCounts[std::size_t(row)];
    return double(total()) * runChance(valueAt(row), isTail(row));
}
