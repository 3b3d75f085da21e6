// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "frequencytable.h"
#include "linestatistics.h"
#include "random.h"

#include <QTest>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

using Kind = FrequencyTable::Kind;
using Verdict = FrequencyTable::Verdict;

void appendRun(LineStore &store, std::vector<std::uint16_t> numbers, NumberRange range)
{
    store.appendRun(numbers, range);
}

// A run of sums of dice, as the Würfelzahlen button draws it.
void appendSums(LineStore &store, const std::vector<std::uint16_t> &sums, int dice)
{
    store.appendRun(RunRecord { { DrawKind::Wuerfelzahlen, DrawRules::diceRange(dice), false, false,
                        std::uint8_t(dice) } },
        sums.size(), [next = sums.begin()]() mutable { return *next++; });
}

// Sums from their counts: times[k] lines of the sum lowest + k.
std::vector<std::uint16_t> sumsOf(int lowest, const QList<int> &times)
{
    std::vector<std::uint16_t> sums;
    for (int k = 0; k < times.size(); ++k)
        sums.insert(sums.end(), std::size_t(times[k]), std::uint16_t(lowest + k));
    return sums;
}

// The chance of a chi-square statistic of at least x, in closed form for 2 and 5 degrees of
// freedom: the oracle for the library's p-values.
double survival(double x, int degreesOfFreedom)
{
    if (degreesOfFreedom == 2)
        return std::exp(-x / 2);
    return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / M_PI) * std::exp(-x / 2) * (1 + x / 3);
}

} // namespace

// The statistics of a list's lines: counts against a recount, exact sums, the chi-square test
// against published and hand-computed values, and where the test does not apply.
class TestLineStatistics : public QObject
{
    Q_OBJECT

private slots:
    void figuresMatchARecount();
    void sumsStayExactAtTheLargestNumbers();
    void updatesRunByRunAndRecountsAfterClearing();
    void chiSquareOfAHandComputedDie();
    void pValueAtPublishedQuantiles_data();
    void pValueAtPublishedQuantiles();
    void testDoesNotApply_data();
    void testDoesNotApply();
    void expectedCountsFollowEachRunsRange_data();
    void expectedCountsFollowEachRunsRange();
    void thirtyDiceInThreeClicksAsInOne();
    void expectedCountsDependOnlyOnLinesPerRange();
    void drawsWithoutRepetitionWithholdTheTest();
    void runLengthsAgainstTheGeometricDistribution();
    void sumsOfDiceExpectTheirExactDistribution_data();
    void sumsOfDiceExpectTheirExactDistribution();
    void joinedSumsOfHandComputedLists_data();
    void joinedSumsOfHandComputedLists();
    void aListMixingOneAndTwoDice();
    void aTableKeepsItsFiguresWhateverBecomesOfTheStatistics_data();
    void aTableKeepsItsFiguresWhateverBecomesOfTheStatistics();
};

void TestLineStatistics::figuresMatchARecount()
{
    // Runs over three blocks of the store, two of them across a block's end; the recount reads
    // a plain copy of the numbers, kept as they were drawn.
    LineStore store;
    std::vector<std::uint16_t> drawn;
    randseed = 99;
    const auto draw = [&] { return drawn.emplace_back(DrawRules::dreistellig()); };
    for (int run = 0; run < 70; ++run)
        store.appendRun(run % 2 ? 997 : 65535, DrawRules::dreistelligRange, draw);
    QVERIFY(store.lineCount() > 2 * LineStore::blockSize);
    LineStatistics statistics;
    statistics.update(store);

    std::map<int, std::int64_t> counts;
    double sum = 0;
    for (const std::uint16_t n : drawn) {
        ++counts[n];
        sum += n;
    }
    const double n = double(drawn.size());
    double squares = 0;
    for (const std::uint16_t x : drawn)
        squares += (x - sum / n) * (x - sum / n);

    QCOMPARE(statistics.lines(), std::int64_t(35 * 997 + 35 * 65535));
    QCOMPARE(statistics.runs(), std::int64_t(70));
    QCOMPARE(double(statistics.sum()), sum);
    QVERIFY(std::abs(*statistics.mean() - sum / n) < 1e-9);
    QVERIFY(std::abs(*statistics.standardDeviation() - std::sqrt(squares / (n - 1))) < 1e-9);
    QCOMPARE(int(*statistics.minimum()), counts.begin()->first);
    QCOMPARE(int(*statistics.maximum()), counts.rbegin()->first);
    for (int number = 100; number <= 999; ++number)
        QCOMPARE(statistics.count(std::uint16_t(number)), counts[number]);
    QCOMPARE(statistics.range(), std::optional(DrawRules::dreistelligRange));
    QVERIFY(statistics.oneRange());
}

void TestLineStatistics::sumsStayExactAtTheLargestNumbers()
{
    // 2^24 lines of 65535: a sum of 1,099,494,850,560, far past 32 bits, and exact.
    LineStore store;
    for (int run = 0; run < 256; ++run)
        store.appendRun(65536, { 65535, 65535 }, [] { return 65535; });
    LineStatistics statistics;
    statistics.update(store);
    QCOMPARE(statistics.sum(), std::uint64_t(65535) * 65536 * 256);
    QCOMPARE(*statistics.mean(), 65535.0);
    QCOMPARE(*statistics.standardDeviation(), 0.0);
}

void TestLineStatistics::updatesRunByRunAndRecountsAfterClearing()
{
    LineStore store;
    LineStatistics statistics;
    appendRun(store, { 1, 2, 6 }, DrawRules::wuerfelRange);
    statistics.update(store);
    appendRun(store, { 6 }, DrawRules::wuerfelRange);
    statistics.update(store);
    QCOMPARE(statistics.lines(), std::int64_t(4));
    QCOMPARE(statistics.sum(), std::uint64_t(15));
    QCOMPARE(statistics.runsOfLength(3), std::int64_t(1));
    QCOMPARE(statistics.runsOfLength(1), std::int64_t(1));
    QCOMPARE(statistics.runsOfLength(2), std::int64_t(0));
    QCOMPARE(statistics.longestRun(), std::int64_t(3));
    // The runs of a length or longer, as the last row of the run lengths' table counts them.
    QCOMPARE(statistics.runsOfLengthFrom(1), std::int64_t(2));
    QCOMPARE(statistics.runsOfLengthFrom(2), std::int64_t(1));
    QCOMPARE(statistics.runsOfLengthFrom(3), std::int64_t(1));
    QCOMPARE(statistics.runsOfLengthFrom(4), std::int64_t(0));

    // Emptied and filled again to as many lines and runs: counted afresh.
    store.clear();
    appendRun(store, { 4, 6 }, DrawRules::wuerfelRange);
    appendRun(store, { 6 }, DrawRules::wuerfelRange);
    statistics.recount(store);
    QCOMPARE(statistics.lines(), std::int64_t(3));
    QCOMPARE(statistics.sum(), std::uint64_t(16));
    store.clear();
    appendRun(store, { 4, 6 }, DrawRules::wuerfelRange);
    statistics.recount(store);
    QCOMPARE(statistics.lines(), std::int64_t(2));
    QCOMPARE(statistics.count(6), std::int64_t(1));
    QCOMPARE(statistics.count(1), std::int64_t(0));
    QCOMPARE(statistics.runs(), std::int64_t(1));
    QCOMPARE(*statistics.minimum(), std::uint16_t(4));
    // The lengths of the runs before are gone with them.
    QCOMPARE(statistics.runsOfLength(3), std::int64_t(0));
    QCOMPARE(statistics.runsOfLengthFrom(1), std::int64_t(1));
    QCOMPARE(statistics.longestRun(), std::int64_t(2));

    store.clear();
    statistics.recount(store);
    QCOMPARE(statistics.lines(), std::int64_t(0));
    QCOMPARE(statistics.longestRun(), std::int64_t(-1));
    QVERIFY(!statistics.mean());
    QVERIFY(!statistics.range());
}

void TestLineStatistics::chiSquareOfAHandComputedDie()
{
    // 60 rolls: 5, 8, 9, 8, 10 and 20 times 1 to 6 against 10 each:
    // (25 + 4 + 1 + 4 + 0 + 100) / 10 = 13.4 with 5 degrees of freedom.
    std::vector<std::uint16_t> rolls;
    const int times[] = { 5, 8, 9, 8, 10, 20 };
    for (int face = 1; face <= 6; ++face)
        rolls.insert(rolls.end(), std::size_t(times[face - 1]), std::uint16_t(face));
    LineStore store;
    appendRun(store, rolls, DrawRules::wuerfelRange);
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers);

    QCOMPARE(table.rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(table.valueAt(row), std::int64_t(row + 1));
        QCOMPARE(table.observedAt(row), std::int64_t(times[row]));
        QCOMPARE(table.expectedAt(row), 10.0);
    }
    QCOMPARE(table.verdict(), Verdict::Applies);
    QVERIFY(std::abs(table.test()->chiSquare - 13.4) < 1e-12);
    QCOMPARE(table.test()->degreesOfFreedom, 5);
    QVERIFY(std::abs(table.test()->pValue - survival(13.4, 5)) < 1e-9);
}

void TestLineStatistics::pValueAtPublishedQuantiles_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<double>("quantile");
    QTest::addColumn<double>("pValue");
    // Published 0.95 and 0.99 quantiles of the chi-squared distribution.
    QTest::newRow("5 degrees, 0.95") << 6 << 11.0705 << 0.05;
    QTest::newRow("5 degrees, 0.99") << 6 << 15.0863 << 0.01;
    QTest::newRow("2 degrees, 0.95") << 3 << 5.9915 << 0.05;
    QTest::newRow("10 degrees, 0.95") << 11 << 18.3070 << 0.05;
}

void TestLineStatistics::pValueAtPublishedQuantiles()
{
    QFETCH(int, faces);
    QFETCH(double, quantile);
    QFETCH(double, pValue);
    // Counts chosen so that the statistic is the quantile: with n = 100000 per face expected,
    // one face above by d and one below by d gives 2 d^2 / n.
    const double expected = 100000;
    const auto d = std::int64_t(std::llround(std::sqrt(quantile * expected / 2)));
    std::vector<std::uint16_t> numbers;
    for (int face = 0; face < faces; ++face) {
        const std::int64_t count = std::int64_t(expected) + (face == 0 ? d : face == 1 ? -d : 0);
        numbers.insert(numbers.end(), std::size_t(count), std::uint16_t(face));
    }
    LineStore store;
    appendRun(store, numbers, { 0, std::uint16_t(faces - 1) });
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers);
    const double chiSquare = 2.0 * double(d * d) / expected;
    QVERIFY(std::abs(table.test()->chiSquare - chiSquare) < 1e-9);
    QCOMPARE(table.test()->degreesOfFreedom, faces - 1);
    // The rounding of d moves the statistic by a little from the quantile.
    QVERIFY2(std::abs(table.test()->pValue - pValue) < 0.002,
        qPrintable(QString::number(table.test()->pValue)));
}

void TestLineStatistics::testDoesNotApply_data()
{
    QTest::addColumn<QList<QList<int>>>("runs");
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("no lines") << QList<QList<int>> {} << QList<int> {} << Verdict::TooFewLines;
    QTest::newRow("one line") << QList<QList<int>> { { 3 } } << QList<int> { 1, 6 }
                              << Verdict::TooFewLines;
    QTest::newRow("29 rolls: under 5 expected per face")
        << QList<QList<int>> { QList<int>(29, 2) } << QList<int> { 1, 6 }
        << Verdict::TooFewExpected;
    QTest::newRow("runs of different bounds")
        << QList<QList<int>> { QList<int>(50, 5), QList<int>(50, 7) } << QList<int> { 1, 6, 3, 9 }
        << Verdict::SeveralRanges;
    QTest::newRow("a equals b") << QList<QList<int>> { QList<int>(50, 7) } << QList<int> { 7, 7 }
                                << Verdict::OneNumber;
}

void TestLineStatistics::testDoesNotApply()
{
    QFETCH(QList<QList<int>>, runs);
    QFETCH(QList<int>, ranges);
    QFETCH(Verdict, verdict);
    LineStore store;
    for (int k = 0; k < runs.size(); ++k) {
        std::vector<std::uint16_t> numbers(runs[k].begin(), runs[k].end());
        appendRun(
            store, numbers, { std::uint16_t(ranges[2 * k]), std::uint16_t(ranges[2 * k + 1]) });
    }
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers, NumberRange { 1, 6 });
    QCOMPARE(table.verdict(), verdict);
    QVERIFY(!table.test());
}

void TestLineStatistics::sumsOfDiceExpectTheirExactDistribution_data()
{
    QTest::addColumn<int>("dice");
    QTest::addColumn<QList<int>>("runLengths");
    // 6^k lines in all expect each sum's ways exactly; so do the same lines in other runs.
    QTest::newRow("2 dice, 36 lines") << 2 << QList<int> { 36 };
    QTest::newRow("2 dice, 36 lines in three runs") << 2 << QList<int> { 1, 25, 10 };
    QTest::newRow("3 dice, 216 lines") << 3 << QList<int> { 100, 116 };
    QTest::newRow("5 dice, 7776 lines") << 5 << QList<int> { 7776 };
    QTest::newRow("7 dice, 6^7 lines") << 7 << QList<int> { 279936 };
}

void TestLineStatistics::sumsOfDiceExpectTheirExactDistribution()
{
    QFETCH(int, dice);
    QFETCH(QList<int>, runLengths);
    const NumberRange range = DrawRules::diceRange(dice);
    LineStore store;
    for (const int length : runLengths)
        appendSums(store, std::vector<std::uint16_t>(std::size_t(length), range.lowest), dice);
    LineStatistics statistics;
    statistics.update(store);
    QCOMPARE(statistics.dice(), std::optional<int>(dice));
    QVERIFY(!statistics.mixesDice());
    const FrequencyTable table(statistics, Kind::Numbers);
    QCOMPARE(table.dice(), std::optional<int>(dice));
    const std::vector<std::uint64_t> ways = DrawRules::diceWays(dice);
    QCOMPARE(table.rowCount(), 5 * dice + 1);
    for (int row = 0; row < table.rowCount(); ++row) {
        QCOMPARE(table.valueAt(row), std::int64_t(dice + row));
        // Whole numbers, exactly.
        QCOMPARE(table.expectedAt(row), double(ways[std::size_t(row)]));
    }
    // Only the lowest sum came up: the test is far from fair.
    QCOMPARE(table.verdict(), Verdict::Applies);
    QVERIFY(table.test()->pValue < 1e-6);
}

void TestLineStatistics::joinedSumsOfHandComputedLists_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("classes");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<QList<int>>("observed");
    QTest::addColumn<double>("chiSquare");
    // 36 lines of two dice expect 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1: from the low end 2–4 (6),
    // from the high end 10–12 (6), then 5–6 (9), 8–9 (9) and 7 (6), each at least 5.
    // Observed 7, 8, 8, 8, 5: 1/6 + 1/9 + 4/6 + 1/9 + 1/6 = 11/9 with 4 degrees of freedom.
    QTest::newRow("36 lines") << QList<int> { 2, 1, 4, 3, 5, 8, 4, 4, 2, 2, 1 }
                              << QList<int> { 2, 4, 5, 6, 7, 7, 8, 9, 10, 12 }
                              << QList<double> { 6, 9, 6, 9, 6 } << QList<int> { 7, 8, 8, 8, 5 }
                              << 11.0 / 9.0;
    // 12 lines: 2–6 expect 15/36 · 12 = 5 exactly, as do 8–12; 7 (2) is left between them and
    // joins the lower of its two equal neighbours. Observed 3 and 9: 16/7 + 16/5 with 1 degree.
    QTest::newRow("12 lines, the middle joined")
        << QList<int> { 0, 0, 1, 1, 1, 0, 3, 3, 2, 1, 0 } << QList<int> { 2, 7, 8, 12 }
        << QList<double> { 7, 5 } << QList<int> { 3, 9 } << 16.0 / 7.0 + 16.0 / 5.0;
    // 6 lines: 2–9 expect 5, 10–12 only 1, which joins them: one class, no test.
    QTest::newRow("6 lines, one class")
        << QList<int> { 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0 } << QList<int> { 2, 12 }
        << QList<double> { 6 } << QList<int> { 6 } << 0.0;
}

void TestLineStatistics::joinedSumsOfHandComputedLists()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, classes);
    QFETCH(QList<double>, expected);
    QFETCH(QList<int>, observed);
    QFETCH(double, chiSquare);
    LineStore store;
    appendSums(store, sumsOf(2, times), 2);
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers);
    QCOMPARE(table.joinedClasses().size(), std::size_t(expected.size()));
    for (std::size_t k = 0; k < table.joinedClasses().size(); ++k) {
        const FrequencyTable::TestClass &joined = table.joinedClasses()[k];
        QCOMPARE(joined.lowest, std::int64_t(classes[qsizetype(2 * k)]));
        QCOMPARE(joined.highest, std::int64_t(classes[qsizetype(2 * k + 1)]));
        QCOMPARE(joined.expected, expected[qsizetype(k)]);
        QCOMPARE(joined.observed, std::int64_t(observed[qsizetype(k)]));
    }
    if (expected.size() < 2) {
        QCOMPARE(table.verdict(), Verdict::TooFewClasses);
        QVERIFY(!table.test());
        return;
    }
    QCOMPARE(table.verdict(), Verdict::Applies);
    const int freedom = int(expected.size()) - 1;
    QCOMPARE(table.test()->degreesOfFreedom, freedom);
    QVERIFY(std::abs(table.test()->chiSquare - chiSquare) < 1e-12);
    // In closed form for 1 and 4 degrees of freedom.
    const double p = freedom == 1 ? std::erfc(std::sqrt(chiSquare / 2))
                                  : std::exp(-chiSquare / 2) * (1 + chiSquare / 2);
    QVERIFY2(std::abs(table.test()->pValue - p) < 1e-9, qPrintable(QString::number(p)));
}

void TestLineStatistics::aListMixingOneAndTwoDice()
{
    // 6 rolls of one die and 36 sums of two: each run counts with its own distribution, the
    // expected counts summed, and there is no one distribution to test against.
    LineStore store;
    appendSums(store, { 1, 2, 3, 4, 5, 6 }, 1);
    appendSums(store, sumsOf(2, { 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 }), 2);
    LineStatistics statistics;
    statistics.update(store);
    QVERIFY(statistics.mixesDice());
    QCOMPARE(statistics.dice(), std::nullopt);
    const FrequencyTable table(statistics, Kind::Numbers);
    QCOMPARE(table.rowCount(), 12);
    const double expected[] = { 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1 };
    for (int row = 0; row < 12; ++row) {
        QCOMPARE(table.valueAt(row), std::int64_t(row + 1));
        QCOMPARE(table.expectedAt(row), expected[row]);
    }
    QCOMPARE(table.observedAt(0), std::int64_t(1));
    QCOMPARE(table.observedAt(6), std::int64_t(6));
    QCOMPARE(table.verdict(), Verdict::SeveralDice);
    QVERIFY(!table.test());
    // Counted afresh, the same.
    statistics.recount(store);
    QVERIFY(statistics.mixesDice());
    // Two dice alone again, once the die's run is gone.
    store.dropRuns(0);
    appendSums(store, sumsOf(2, { 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 }), 2);
    statistics.recount(store);
    QCOMPARE(statistics.dice(), std::optional<int>(2));
    QCOMPARE(FrequencyTable(statistics, Kind::Numbers).verdict(), Verdict::Applies);
}

void TestLineStatistics::expectedCountsFollowEachRunsRange_data()
{
    // Runs as (lines, lowest, highest); expected counts as (number, count).
    QTest::addColumn<QList<QList<int>>>("runs");
    QTest::addColumn<QList<QList<double>>>("expected");
    QTest::newRow("600 of 1..6, 600 of 1..100") << QList<QList<int>> { { 600, 1, 6 },
        { 600, 1, 100 } } << QList<QList<double>> { { 1, 106 }, { 6, 106 }, { 7, 6 }, { 100, 6 } };
    QTest::newRow("ranges apart: nothing expected between them")
        << QList<QList<int>> { { 30, 1, 3 }, { 40, 8, 11 } }
        << QList<QList<double>> { { 1, 10 }, { 3, 10 }, { 4, 0 }, { 7, 0 }, { 8, 10 }, { 11, 10 } };
    QTest::newRow("nested ranges, the last number of all")
        << QList<QList<int>> { { 7, 65535, 65535 }, { 65536, 0, 65535 }, { 2, 5, 6 } }
        << QList<QList<double>> { { 0, 1 }, { 4, 1 }, { 5, 2 }, { 6, 2 }, { 65535, 8 } };
}

void TestLineStatistics::expectedCountsFollowEachRunsRange()
{
    QFETCH(QList<QList<int>>, runs);
    QFETCH(QList<QList<double>>, expected);
    LineStore store;
    for (const QList<int> &run : runs)
        store.appendRun(std::size_t(run[0]), { std::uint16_t(run[1]), std::uint16_t(run[2]) },
            [number = run[1]] { return number; });
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers);
    double sum = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        sum += table.expectedAt(row);
    // Every line is expected somewhere, once.
    QVERIFY2(std::abs(sum - double(statistics.lines())) < 1e-6, qPrintable(QString::number(sum)));
    for (const QList<double> &pair : expected) {
        const int row = int(pair[0]) - int(statistics.range()->lowest);
        QVERIFY2(std::abs(table.expectedAt(row) - pair[1]) < 1e-9,
            qPrintable(QStringLiteral("%1: %2").arg(pair[0]).arg(table.expectedAt(row))));
    }
}

void TestLineStatistics::thirtyDiceInThreeClicksAsInOne()
{
    // 3/6 + 22/6 + 5/6 summed as fractions falls short of 5 by a rounding; 30 dice are 5 per face.
    std::vector<std::uint16_t> rolls;
    for (int k = 0; k < 30; ++k)
        rolls.push_back(std::uint16_t(1 + (k * 7) % 6));
    LineStore oneClick;
    appendRun(oneClick, rolls, DrawRules::wuerfelRange);
    LineStore threeClicks;
    LineStatistics statistics;
    for (const auto &[from, to] : { std::pair(0, 3), std::pair(3, 25), std::pair(25, 30) }) {
        appendRun(
            threeClicks, { rolls.begin() + from, rolls.begin() + to }, DrawRules::wuerfelRange);
        statistics.update(threeClicks);
    }
    LineStatistics reference;
    reference.update(oneClick);
    const FrequencyTable table(statistics, Kind::Numbers);
    const FrequencyTable referenceTable(reference, Kind::Numbers);
    QCOMPARE(table.verdict(), Verdict::Applies);
    for (int row = 0; row < 6; ++row)
        QCOMPARE(table.expectedAt(row), 5.0);
    QCOMPARE(table.test()->chiSquare, referenceTable.test()->chiSquare);
    QCOMPARE(table.test()->pValue, referenceTable.test()->pValue);
}

void TestLineStatistics::expectedCountsDependOnlyOnLinesPerRange()
{
    // Random lists of up to four ranges, each range's lines split into random runs in a random
    // order and counted click by click, against one run per range counted at once: the expected
    // counts and the verdict are the same to the last bit. Where a range's lines are a multiple
    // of its size, its share is that whole number exactly.
    const auto seed = std::random_device {}();
    std::mt19937 random(seed);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int trial = 0; trial < 300; ++trial) {
        const QByteArray where = QByteArrayLiteral("seed ") + QByteArray::number(seed)
            + QByteArrayLiteral(", trial ") + QByteArray::number(trial);
        const int rangeCount = 1 + below(4);
        std::vector<NumberRange> ranges;
        std::vector<int> totals;
        std::vector<std::pair<int, int>> pieces; // (range, lines)
        for (int r = 0; r < rangeCount; ++r) {
            const auto lowest = std::uint16_t(below(40));
            const auto range = NumberRange { lowest, std::uint16_t(lowest + below(12)) };
            const int size = range.highest - range.lowest + 1;
            const int total = below(3) == 0 ? size * (1 + below(20)) : 1 + below(200);
            ranges.push_back(range);
            totals.push_back(total);
            for (int left = total; left > 0;) {
                const int piece = 1 + below(left);
                pieces.emplace_back(r, piece);
                left -= piece;
            }
        }
        std::shuffle(pieces.begin(), pieces.end(), random);

        const auto fill = [&](int r, int lines) {
            std::vector<std::uint16_t> numbers;
            for (int k = 0; k < lines; ++k)
                numbers.push_back(std::uint16_t(
                    ranges[r].lowest + below(ranges[r].highest - ranges[r].lowest + 1)));
            return numbers;
        };
        LineStore split;
        LineStatistics clickByClick;
        for (const auto &[r, lines] : pieces) {
            appendRun(split, fill(r, lines), ranges[std::size_t(r)]);
            clickByClick.update(split);
        }
        LineStore whole;
        for (int r = rangeCount - 1; r >= 0; --r)
            appendRun(whole, fill(r, totals[std::size_t(r)]), ranges[std::size_t(r)]);
        LineStatistics atOnce;
        atOnce.update(whole);

        const NumberRange span = *atOnce.range();
        QVERIFY2(clickByClick.range() == span, where);
        const std::vector<double> expected = clickByClick.expected(span);
        QVERIFY2(expected == atOnce.expected(span), where);
        const FrequencyTable splitTable(clickByClick, Kind::Numbers);
        const FrequencyTable wholeTable(atOnce, Kind::Numbers);
        QVERIFY2(splitTable.verdict() == wholeTable.verdict(), where);
        if (rangeCount == 1) {
            const double size = span.highest - span.lowest + 1;
            for (const double value : expected)
                QVERIFY2(value == double(totals[0]) / size, where);
        }
    }
}

void TestLineStatistics::drawsWithoutRepetitionWithholdTheTest()
{
    // Three whole permutations of 1..49 and a run of 6: far too even for independent draws.
    LineStore store;
    randseed = 49;
    for (int run = 0; run < 3; ++run)
        store.appendRun(49, { 1, 49 }, DrawRules::OhneWiederholung({ 1, 49 }), true);
    LineStatistics statistics;
    statistics.update(store);
    QVERIFY(statistics.anyWithoutRepetition());
    store.appendRun(6, { 1, 49 }, DrawRules::OhneWiederholung({ 1, 49 }), true);
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::Numbers);
    QCOMPARE(table.verdict(), Verdict::WithoutRepetition);
    QVERIFY(!table.test());
    for (int row = 0; row < table.rowCount(); ++row)
        QVERIFY(std::abs(table.expectedAt(row) - (3 + 6.0 / 49)) < 1e-9);
    // Emptied and drawn with repetition, the test applies again.
    store.clear();
    store.appendRun(49 * 20, { 1, 49 }, [] { return 7; });
    statistics.recount(store);
    QVERIFY(!statistics.anyWithoutRepetition());
    QCOMPARE(FrequencyTable(statistics, Kind::Numbers).verdict(), Verdict::Applies);
}

void TestLineStatistics::runLengthsAgainstTheGeometricDistribution()
{
    LineStore store;
    randseed = 2026;
    for (int run = 0; run < 3000; ++run)
        store.appendRun(DrawRules::solangebis6(), DrawRules::wuerfelRange);
    LineStatistics statistics;
    statistics.update(store);
    const FrequencyTable table(statistics, Kind::RunLengths);

    // A recount of the runs' lengths.
    std::map<std::int64_t, std::int64_t> lengths;
    for (std::size_t run = 0; run < store.runs().size(); ++run) {
        const int end
            = run + 1 < store.runs().size() ? store.runs()[run + 1].first : store.lineCount();
        ++lengths[end - store.runs()[run].first];
    }
    std::int64_t counted = 0;
    double chiSquare = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const std::int64_t length = table.valueAt(row);
        std::int64_t observed = 0;
        for (const auto &[l, n] : lengths)
            if (table.isTail(row) ? l >= length : l == length)
                observed += n;
        QCOMPARE(table.observedAt(row), observed);
        counted += observed;
        const double chance = table.isTail(row) ? std::pow(5.0 / 6, double(length - 1))
                                                : std::pow(5.0 / 6, double(length - 1)) / 6;
        QVERIFY(std::abs(table.expectedAt(row) - 3000 * chance) < 1e-9);
        QVERIFY(table.expectedAt(row) >= 5);
        chiSquare += std::pow(double(observed) - 3000 * chance, 2) / (3000 * chance);
    }
    QCOMPARE(counted, std::int64_t(3000));
    // The tail starts at the first length expected fewer than 5 times: 3000 (5/6)^(k-1) / 6 < 5.
    const std::int64_t tail = table.valueAt(table.rowCount() - 1);
    QVERIFY(3000 * std::pow(5.0 / 6, double(tail - 1)) / 6 < 5);
    QVERIFY(3000 * std::pow(5.0 / 6, double(tail - 2)) / 6 >= 5);
    QCOMPARE(table.verdict(), Verdict::Applies);
    QVERIFY(std::abs(table.test()->chiSquare - chiSquare) < 1e-9);
    QCOMPARE(table.test()->degreesOfFreedom, table.rowCount() - 1);
}

void TestLineStatistics::aTableKeepsItsFiguresWhateverBecomesOfTheStatistics_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("numbers") << Kind::Numbers;
    QTest::newRow("run lengths") << Kind::RunLengths;
}

void TestLineStatistics::aTableKeepsItsFiguresWhateverBecomesOfTheStatistics()
{
    // A table is made from statistics that then count on, are emptied and go away; under the
    // sanitizer a table that still read them would be caught at the first read after that.
    QFETCH(Kind, kind);
    LineStore store;
    randseed = 77;
    for (int run = 0; run < 200; ++run)
        store.appendRun(DrawRules::solangebis6(), DrawRules::wuerfelRange);
    auto statistics = std::make_unique<LineStatistics>();
    statistics->update(store);
    const FrequencyTable table(*statistics, kind);
    const FrequencyTable copy = table;
    std::vector<std::int64_t> observed;
    std::vector<double> expected;
    for (int row = 0; row < table.rowCount(); ++row) {
        observed.push_back(table.observedAt(row));
        expected.push_back(table.expectedAt(row));
    }
    const std::int64_t total = table.total();

    store.appendRun(5000, DrawRules::wuerfelRange, [] { return 6; });
    statistics->update(store);
    store.clear();
    statistics->recount(store);
    statistics.reset();
    for (const FrequencyTable *kept : { &table, &copy }) {
        QCOMPARE(kept->total(), total);
        QCOMPARE(kept->rowCount(), int(observed.size()));
        for (int row = 0; row < kept->rowCount(); ++row) {
            QCOMPARE(kept->observedAt(row), observed[std::size_t(row)]);
            QCOMPARE(kept->expectedAt(row), expected[std::size_t(row)]);
        }
    }
}

QTEST_APPLESS_MAIN(TestLineStatistics)
#include "tst_linestatistics.moc"
