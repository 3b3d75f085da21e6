// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharehistory.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {

using Measure = ShareHistory::Measure;

// The plain copy that the tests recount from: numbers and ranges grow in step, so index k of both
// vectors describes the same line k of the store.
struct Runs
{
    // The lines as drawn, and per line the range of its run.
    std::vector<std::uint16_t> numbers;
    std::vector<NumberRange> ranges;
};

// Draws runs of the given lengths and ranges into store and into a plain copy.
Runs draw(LineStore &store, const QList<int> &lengths, const QList<NumberRange> &ranges,
    std::mt19937 &generator)
{
    Runs runs;
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        // Ranges are reused in turn, so one range serves every run and four ranges pair off with
        // four lengths; the list of ranges must not be empty, as it is the divisor.
        const NumberRange range = ranges[k % ranges.size()];
        // Both bounds are inclusive, so { 1, 6 } yields every face of a die.
        std::uniform_int_distribution<int> pick(range.lowest, range.highest);
        std::vector<std::uint16_t> run(std::size_t(lengths[k]));
        for (auto &number : run)
            number = std::uint16_t(pick(generator));
        // The store and the copy receive the same numbers, which is what lets a recount from the
        // copy stand for the store.
        store.appendRun(run, range);
        runs.numbers.insert(runs.numbers.end(), run.begin(), run.end());
        // One range entry per line, so the range of any line is known without tracking where runs
        // begin.
        runs.ranges.insert(runs.ranges.end(), run.size(), range);
    }
    return runs;
}

// The counts at which points are kept, up to and including lines: 1 to 8, then an eighth more
// each time, written out rather than taken from the class.
std::vector<std::int64_t> pointCounts(std::int64_t lines)
{
    std::vector<std::int64_t> counts;
    // The step c / 8 stays 1 until c reaches 16, so the counts run 1 to 16 and then 18, 20, 22,
    // 24, 27, growing by about an eighth each time.
    for (std::int64_t c = 1; c <= lines; c = c < 8 ? c + 1 : c + c / 8)
        counts.push_back(c);
    // The last point always covers every line: for 17 lines the loop stops after 16, because 18 is
    // past 17, and 17 is added here.
    if (counts.empty() || counts.back() != lines)
        counts.push_back(lines);
    return counts;
}

// Compares every point of history with a recount of the lines up to it, and the band with
// p ± 1.96·√(p(1−p)/n) where all runs share one range. Groups are width numbers each from
// lowest; the last may be narrower.
void compareWithRecount(const ShareHistory &history, const Runs &runs, int lowest, int highest,
    int width, bool oneRange)
{
    const auto groups = history.groups();
    // For example 20 to 32 in groups of 10 gives 12 / 10 + 1 = 2 groups, 20–29 and 30–32.
    const int groupCount = (highest - lowest) / width + 1;
    QCOMPARE(int(groups.size()), groupCount);
    for (int g = 0; g < groupCount; ++g) {
        QCOMPARE(int(groups[std::size_t(g)].lowest), lowest + g * width);
        // The last group is clipped at highest, which is why it may be narrower.
        QCOMPARE(
            int(groups[std::size_t(g)].highest), std::min(highest, lowest + g * width + width - 1));
    }
    const auto points = history.points();
    const auto counts = pointCounts(std::int64_t(runs.numbers.size()));
    QCOMPARE(points.size(), counts.size());
    QCOMPARE(history.pointCount(), counts.size());

    // Points are cumulative, so hits, expected and line carry over from one point to the next and
    // each line is counted exactly once.
    std::vector<std::int64_t> hits(std::size_t(groupCount), 0);
    std::vector<double> expected(std::size_t(groupCount), 0.0);
    std::size_t line = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        QCOMPARE(points[p].count, counts[p]);
        for (; std::int64_t(line) < counts[p]; ++line) {
            // The drawn number's group: 27 with lowest 20 and width 10 falls in group 0.
            ++hits[std::size_t((runs.numbers[line] - lowest) / width)];
            const NumberRange range = runs.ranges[line];
            // A line's fair contribution to a group is the part of its range inside that group;
            // range { 1, 49 } gives group 41–50 a share of 9/49, and range { 12, 17 } gives group
            // 11–20 all of 6/6.
            for (int g = 0; g < groupCount; ++g) {
                const int from = std::max(lowest + g * width, int(range.lowest));
                const int to = std::min(lowest + g * width + width - 1, int(range.highest));
                if (to >= from)
                    expected[std::size_t(g)]
                        += double(to - from + 1) / (range.highest - range.lowest + 1);
            }
        }
        const double n = double(counts[p]);
        for (int g = 0; g < groupCount; ++g) {
            const double share = ShareHistory::value(points[p], g, Measure::Shares);
            // An exact comparison, since both sides divide the same integer count by the same n.
            QCOMPARE(share, double(hits[std::size_t(g)]) / n);
            const double fair = ShareHistory::fairValue(points[p], g, Measure::Shares);
            // The fair value is a sum of fractions, so it is compared within a tolerance rather
            // than exactly.
            QVERIFY2(std::abs(fair - expected[std::size_t(g)] / n) < 1e-9,
                qPrintable(QStringLiteral("point %1, group %2: fair share %3, recounted %4")
                               .arg(p)
                               .arg(g)
                               .arg(fair)
                               .arg(expected[std::size_t(g)] / n)));
            // The binomial formula only holds when every line has the same p; with mixed ranges
            // the band is not checked here.
            if (oneRange) {
                const double band = 1.96 * std::sqrt(fair * (1 - fair) / n);
                QVERIFY2(
                    std::abs(ShareHistory::halfBand(points[p], g, Measure::Shares) - band) < 1e-9,
                    qPrintable(QStringLiteral("point %1, group %2").arg(p).arg(g)));
            }
        }
    }
}

} // namespace

// The shares of the draws so far and the mean run length, point by point, against a recount
// from the lines; how few points a long list keeps; the groups of wide ranges.
class TestShareHistory : public QObject
{
    Q_OBJECT

private slots:
    void sharesMatchARecount_data();
    void sharesMatchARecount();
    void updatesRunByRunAsARecountWould();
    void meanRunLengthMatchesARecount();
    void keepsAPointPerEighthOfTheDraws();
    void emptyAndClearedStores();
    void sumsOfDiceHaveEachTheirOwnBand_data();
    void sumsOfDiceHaveEachTheirOwnBand();
};

void TestShareHistory::sharesMatchARecount_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<NumberRange>>("ranges");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("width");

    // Lengths around the store's block size put run boundaries just before and just after a block
    // boundary.
    const int block = LineStore::blockSize;
    QTest::newRow("dice, one run")
        << QList<int> { 5000 } << QList<NumberRange> { { 1, 6 } } << 1 << 6 << 1;
    QTest::newRow("dice, runs across blocks") << QList<int> { 1, 7, block - 3, block + 10, 65535 }
                                              << QList<NumberRange> { { 1, 6 } } << 1 << 6 << 1;
    QTest::newRow("0 bis 10") << QList<int> { 300, 300 } << QList<NumberRange> { { 0, 10 } } << 0
                              << 10 << 1;
    QTest::newRow("12 numbers, each its own")
        << QList<int> { 2000 } << QList<NumberRange> { { 20, 31 } } << 20 << 31 << 1;
    // 13 numbers in groups of 10 leave a last group of only 30–32.
    QTest::newRow("13 numbers, groups of 10 and 3")
        << QList<int> { 2000 } << QList<NumberRange> { { 20, 32 } } << 20 << 32 << 10;
    // A one-line run after a long one makes the final point fall just past the previous count.
    QTest::newRow("three digits, groups of 100")
        << QList<int> { 9000, 1 } << QList<NumberRange> { { 100, 999 } } << 100 << 999 << 100;
    // Seven groups; the last covers only 60000–65535.
    QTest::newRow("0 to 65535, groups of 10000")
        << QList<int> { 70000 } << QList<NumberRange> { { 0, 65535 } } << 0 << 65535 << 10000;
    // The ranges overlap differently, so the fair share of each number changes from run to run
    // across the bounds 3 to 9.
    QTest::newRow("bounds that differ between runs")
        << QList<int> { 100, 250, 40, 900 }
        << QList<NumberRange> { { 5, 9 }, { 3, 7 }, { 9, 9 }, { 3, 9 } } << 3 << 9 << 1;
    // The second range lies wholly inside group 11–20, so it adds its full weight to that single
    // group.
    QTest::newRow("ranges inside groups of 10")
        << QList<int> { 500, 700 } << QList<NumberRange> { { 1, 49 }, { 12, 17 } } << 1 << 49 << 10;
}

void TestShareHistory::sharesMatchARecount()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QList<NumberRange>, ranges);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, width);
    // A fresh seed on every run; it is printed on failure so that the draw can be replayed.
    const unsigned seed = std::random_device {}();
    std::mt19937 generator(seed);
    LineStore store;
    const Runs runs = draw(store, lengths, ranges, generator);
    ShareHistory history(Measure::Shares);
    history.update(store);
    // Because draw reuses ranges in turn, a single entry means every run shares that range.
    compareWithRecount(history, runs, lowest, highest, width, ranges.size() == 1);
    if (QTest::currentTestFailed())
        qWarning("seed %u", seed);
}

void TestShareHistory::updatesRunByRunAsARecountWould()
{
    // Each click's run taken in as it comes, among them one that widens the span and so
    // regroups what came before.
    const unsigned seed = std::random_device {}();
    std::mt19937 generator(seed);
    LineStore store;
    ShareHistory history(Measure::Shares);
    // The range { 100, 200 } widens the span after smaller ranges, so the groups chosen earlier
    // have to be rebuilt.
    const QList<NumberRange> ranges { { 1, 6 }, { 1, 6 }, { 0, 10 }, { 100, 200 }, { 3, 3 } };
    Runs all;
    for (qsizetype k = 0; k < ranges.size(); ++k) {
        // Run lengths of 5, 42, 79, 116 and 153 lines.
        const Runs run = draw(store, { int(37 * k + 5) }, { ranges[k] }, generator);
        all.numbers.insert(all.numbers.end(), run.numbers.begin(), run.numbers.end());
        all.ranges.insert(all.ranges.end(), run.ranges.begin(), run.ranges.end());
        // The incremental update is checked after each run against a history rebuilt from scratch.
        history.update(store);
        ShareHistory fresh(Measure::Shares);
        fresh.recount(store);
        QCOMPARE(history.pointCount(), fresh.pointCount());
        const auto points = history.points();
        const auto expected = fresh.points();
        for (std::size_t p = 0; p < points.size(); ++p) {
            QCOMPARE(points[p].count, expected[p].count);
            QCOMPARE(points[p].hits, expected[p].hits);
        }
    }
    // The final span of 0 to 200 in groups of 100 gives three groups, the last holding only 200.
    compareWithRecount(history, all, 0, 200, 100, false);
    if (QTest::currentTestFailed())
        qWarning("seed %u", seed);
}

void TestShareHistory::meanRunLengthMatchesARecount()
{
    // Runs of rolls until a six: only their lengths count.
    LineStore store;
    // A fixed seed keeps the lengths the same on every run.
    std::mt19937 generator(7);
    // The geometric distribution counts the failures before the first six, so adding 1 gives the
    // number of rolls, the six included, with a mean of 6.
    std::geometric_distribution<int> rolls(1.0 / 6);
    std::vector<std::int64_t> lengths;
    ShareHistory history(Measure::MeanRunLength);
    for (int k = 0; k < 700; ++k) {
        lengths.push_back(rolls(generator) + 1);
        // Every line holds 6; the test depends only on the run lengths.
        store.appendRun(std::size_t(lengths.back()), { 1, 6 }, [] { return 6; });
        // Updating every 50 runs and then once more exercises updates that start partway through.
        if (k % 50 == 0)
            history.update(store);
    }
    history.update(store);
    const auto points = history.points();
    // Here the points count runs, not lines, so 700 runs give the same counts that 700 lines
    // would.
    const auto counts = pointCounts(700);
    QCOMPARE(points.size(), counts.size());
    std::int64_t lines = 0;
    std::size_t run = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        QCOMPARE(points[p].count, counts[p]);
        for (; std::int64_t(run) < counts[p]; ++run)
            lines += lengths[run];
        const double n = double(counts[p]);
        QCOMPARE(ShareHistory::value(points[p], 0, Measure::MeanRunLength), double(lines) / n);
        QCOMPARE(ShareHistory::fairValue(points[p], 0, Measure::MeanRunLength), 6.0);
        // A geometric variance with p = 1/6 is (1 − p) / p² = (5/6) · 36 = 30.
        QCOMPARE(ShareHistory::halfBand(points[p], 0, Measure::MeanRunLength),
            1.96 * std::sqrt(30.0 / n));
    }
}

void TestShareHistory::keepsAPointPerEighthOfTheDraws()
{
    // 20 million lines in one run keep 16 points up to 16 and about 20 per tenfold after: the
    // memory grows with the logarithm of the lines.
    LineStore store;
    const int lines = 20'000'000;
    // Numbers cycle 1 to 6, so after n lines each count is within one of n / 6.
    store.appendRun(std::size_t(lines), { 1, 6 }, [n = 0]() mutable { return n++ % 6 + 1; });
    ShareHistory history(Measure::Shares);
    history.update(store);
    const auto points = history.points();
    QCOMPARE(points.size(), pointCounts(lines).size());
    // At 9/8 per point, a tenfold growth takes about 19.5 points, so 2·10⁷ lines stay under 16 +
    // 20 · 7.3 ≈ 162.
    QVERIFY2(double(points.size()) < 16 + 20 * std::log10(double(lines)),
        qPrintable(QString::number(points.size())));
    QCOMPARE(points.back().count, lines);
    // Numbers in turn: at the end each has a sixth, and every point lies within one draw of it.
    for (const auto &point : points)
        for (int g = 0; g < 6; ++g)
            QVERIFY(std::abs(double(point.hits[std::size_t(g)]) - double(point.count) / 6) <= 1);
}

void TestShareHistory::emptyAndClearedStores()
{
    LineStore store;
    ShareHistory history(Measure::Shares);
    history.update(store);
    // An empty store yields no points and no groups.
    QCOMPARE(history.pointCount(), std::size_t(0));
    QVERIFY(history.groups().empty());
    store.appendRun(std::vector<std::uint16_t> { 4 }, { 1, 6 });
    history.update(store);
    QCOMPARE(history.pointCount(), std::size_t(1));
    // Groups start at 1 with width 1, so group 3 is the number 4, and the only line holds it.
    QCOMPARE(ShareHistory::value(history.points()[0], 3, Measure::Shares), 1.0);
    QCOMPARE(ShareHistory::value(history.points()[0], 0, Measure::Shares), 0.0);

    store.clear();
    store.appendRun(std::vector<std::uint16_t> { 7, 7 }, { 7, 7 });
    // The history is rebuilt from the cleared store that now holds only two lines.
    history.recount(store);
    QCOMPARE(history.groups().size(), std::size_t(1));
    // Two lines give the counts 1 and 2.
    QCOMPARE(history.pointCount(), std::size_t(2));
    QCOMPARE(ShareHistory::fairValue(history.points()[1], 0, Measure::Shares), 1.0);
    // With a single possible number, p is 1, so p(1 − p) and hence the band are 0.
    QCOMPARE(ShareHistory::halfBand(history.points()[1], 0, Measure::Shares), 0.0);
}

void TestShareHistory::sumsOfDiceHaveEachTheirOwnBand_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("dice");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("width");
    QTest::newRow("2 dice: a line for each sum")
        << QList<int> { 3000, 1 } << QList<int> { 2 } << 2 << 12 << 1;
    // Sums 3–18 fall into the groups 3–12 and 13–18.
    QTest::newRow("3 dice: 16 sums in groups of 10")
        << QList<int> { 2500 } << QList<int> { 3 } << 3 << 18 << 10;
    // The numbers of dice are reused in turn across runs: 1, 2, 1.
    QTest::newRow("1 and 2 dice: each run its own chances")
        << QList<int> { 400, 900, 50 } << QList<int> { 1, 2 } << 1 << 12 << 1;
}

void TestShareHistory::sumsOfDiceHaveEachTheirOwnBand()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, dice);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, width);
    const unsigned seed = std::random_device {}();
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> face(1, 6);
    // The chance of each sum of k dice, from every one of the 6^k outcomes.
    const auto chances = [](int k) {
        // Indexed by the sum itself, up to 6k.
        std::vector<double> chance(std::size_t(6 * k + 1), 0.0);
        int outcomes = 1;
        for (int d = 0; d < k; ++d)
            outcomes *= 6;
        for (int outcome = 0; outcome < outcomes; ++outcome) {
            int sum = 0;
            // The outcome's base-6 digits are the faces: for k = 2, outcome 7 has the digits 1 and
            // 1, so the faces are 2 and 2 and the sum is 4.
            for (int rest = outcome, d = 0; d < k; ++d, rest /= 6)
                sum += rest % 6 + 1;
            chance[std::size_t(sum)] += 1.0 / outcomes;
        }
        return chance;
    };
    LineStore store;
    std::vector<std::uint16_t> numbers;
    std::vector<int> diceOf;
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        const int count = dice[k % dice.size()];
        std::vector<std::uint16_t> sums(std::size_t(lengths[k]));
        for (auto &sum : sums) {
            int total = 0;
            for (int d = 0; d < count; ++d)
                total += face(generator);
            sum = std::uint16_t(total);
        }
        // The range of k dice runs from k to 6k.
        const NumberRange range { std::uint16_t(count), std::uint16_t(6 * count) };
        // The lambda hands out the sums drawn above in order, so the store and the numbers vector
        // agree line by line.
        store.appendRun(
            RunRecord { { DrawKind::Wuerfelzahlen, range, false, false, std::uint8_t(count) } },
            sums.size(), [next = sums.begin()]() mutable { return *next++; });
        numbers.insert(numbers.end(), sums.begin(), sums.end());
        diceOf.insert(diceOf.end(), sums.size(), count);
    }
    ShareHistory history(Measure::Shares);
    history.update(store);
    // A number of dice is reported only when every run uses the same one.
    QCOMPARE(history.dice(), dice.size() == 1 ? std::optional<int>(dice[0]) : std::nullopt);

    const int groupCount = (highest - lowest) / width + 1;
    QCOMPARE(int(history.groups().size()), groupCount);
    const auto points = history.points();
    QCOMPARE(points.size(), pointCounts(std::int64_t(numbers.size())).size());
    std::vector<std::int64_t> hits(std::size_t(groupCount), 0);
    std::vector<double> expected(std::size_t(groupCount), 0.0);
    // Lines of different dice have different p, so the variance is summed line by line as p(1 − p)
    // rather than taken from one p.
    std::vector<double> variance(std::size_t(groupCount), 0.0);
    std::size_t line = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        for (; std::int64_t(line) < points[p].count; ++line) {
            ++hits[std::size_t((numbers[line] - lowest) / width)];
            const std::vector<double> chance = chances(diceOf[line]);
            for (int g = 0; g < groupCount; ++g) {
                double inGroup = 0;
                for (int sum = lowest + g * width;
                     sum <= std::min(highest, lowest + g * width + width - 1); ++sum)
                    if (std::size_t(sum) < chance.size())
                        inGroup += chance[std::size_t(sum)];
                expected[std::size_t(g)] += inGroup;
                variance[std::size_t(g)] += inGroup * (1 - inGroup);
            }
        }
        const double n = double(points[p].count);
        for (int g = 0; g < groupCount; ++g) {
            QCOMPARE(ShareHistory::value(points[p], g, Measure::Shares),
                double(hits[std::size_t(g)]) / n);
            const double fair = ShareHistory::fairValue(points[p], g, Measure::Shares);
            const double band = ShareHistory::halfBand(points[p], g, Measure::Shares);
            // The expected band is 1.96 times the square root of the summed variance, divided by
            // n.
            QVERIFY2(std::abs(fair - expected[std::size_t(g)] / n) < 1e-9
                    && std::abs(band - 1.96 * std::sqrt(variance[std::size_t(g)]) / n) < 1e-9,
                qPrintable(QStringLiteral("seed %1, point %2, group %3: fair share %4, band %5")
                               .arg(seed)
                               .arg(p)
                               .arg(g)
                               .arg(fair)
                               .arg(band)));
            // One number of dice: the band of the sum's own p.
            if (dice.size() == 1)
                QVERIFY(std::abs(band - 1.96 * std::sqrt(fair * (1 - fair) / n)) < 1e-9);
        }
    }
    // 7 of two dice is six times as likely as 2.
    if (dice == QList<int> { 2 })
        QVERIFY(std::abs(ShareHistory::fairValue(points.back(), 5, Measure::Shares)
                    - 6 * ShareHistory::fairValue(points.back(), 0, Measure::Shares))
            < 1e-12);
}

QTEST_GUILESS_MAIN(TestShareHistory)
#include "tst_sharehistory.moc"
