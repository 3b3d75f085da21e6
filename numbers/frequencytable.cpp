// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencytable.h"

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
            for (std::int64_t length = valueAt(row); length <= statistics.longestRun(); ++length)
                observed += statistics.runsOfLength(length);
    }

    if (total() < 2)
        result = Verdict::TooFewLines;
    else if (kind == Kind::Numbers && !statistics.oneRange())
        result = Verdict::SeveralRanges;
    else if (statistics.anyWithoutRepetition())
        result = Verdict::WithoutRepetition;
    else if (rows < 2)
        result = Verdict::OneNumber;
    else {
        for (int row = 0; row < rows && result == Verdict::Applies; ++row)
            if (expectedAt(row) < leastExpected)
                result = Verdict::TooFewExpected;
    }
    if (result != Verdict::Applies)
        return;

    double chiSquare = 0;
    for (int row = 0; row < rows; ++row) {
        const double difference = double(observedAt(row)) - expectedAt(row);
        chiSquare += difference * difference / expectedAt(row);
    }
    const boost::math::chi_squared_distribution<double, QuietPolicy> distribution(rows - 1);
    outcome = Test { chiSquare, rows - 1,
        boost::math::cdf(boost::math::complement(distribution, chiSquare)) };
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
