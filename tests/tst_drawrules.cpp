// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "oracle.h"
#include "random.h"

#include <QTest>

#include <functional>
#include <numeric>

namespace {

using Rule = std::function<std::uint16_t()>;
using Expected = std::function<int(Oracle &)>;

// The seed most tests share; setting both randseed and an Oracle to it lets each test compare the
// rules with the oracle draw for draw.
constexpr std::int32_t seed = 424242;

} // namespace

// Each button's rule, without a window: the numbers it draws for a fixed seed, against the
// standard library's MT19937 mapped by the tests' own arithmetic.
class TestDrawRules : public QObject
{
    Q_OBJECT

private slots:
    void rulesDrawFromTheirRange_data();
    void rulesDrawFromTheirRange();
    void boundsInEitherOrderGiveOneRange_data();
    void boundsInEitherOrderGiveOneRange();
    void untilSixEndsOnTheFirstSix();
    void withoutRepetitionIsThePartialShuffle_data();
    void withoutRepetitionIsThePartialShuffle();
    void sumsOfDiceTakeTheNextRollsInOrder_data();
    void sumsOfDiceTakeTheNextRollsInOrder();
    void diceWaysCountEveryOutcome();
};

void TestDrawRules::rulesDrawFromTheirRange_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<NumberRange>("range");

    // Expectation for vonabisb: lowest plus a remainder of the span. For 5..9 the span is 9 - 5 +
    // 1 = 5, so remainder(5) gives 0..4 and the result is 5..9; for 65535..65535 the span is 1 and
    // every draw is 65535.
    const auto between = [](NumberRange r) {
        return Expected(
            [=](Oracle &o) { return r.lowest + o.remainder(r.highest - r.lowest + 1); });
    };
    // The fixed rules shift below(n) by their lowest value, so below(900) + 100 gives 100..999 and
    // below(6) + 1 gives 1..6.
    QTest::newRow("0 bis 10") << Rule(DrawRules::von0bis10)
                              << Expected([](Oracle &o) { return o.below(11); })
                              << DrawRules::von0bis10Range;
    QTest::newRow("Würfelzahlen") << Rule(DrawRules::wuerfelzahl)
                                  << Expected([](Oracle &o) { return o.below(6) + 1; })
                                  << DrawRules::wuerfelRange;
    QTest::newRow("nur dreistellig")
        << Rule(DrawRules::dreistellig) << Expected([](Oracle &o) { return o.below(900) + 100; })
        << DrawRules::dreistelligRange;
    // Edge ranges: one value, the whole uint16_t range (span 65536, computed in int) and the top
    // value alone.
    for (const NumberRange r : { NumberRange { 5, 9 }, NumberRange { 5, 5 },
             NumberRange { 0, 65535 }, NumberRange { 65535, 65535 } }) {
        const QByteArray name
            = "a bis b " + QByteArray::number(r.lowest) + ".." + QByteArray::number(r.highest);
        QTest::newRow(name.constData())
            << Rule([r] { return DrawRules::vonabisb(r); }) << between(r) << r;
    }
}

void TestDrawRules::rulesDrawFromTheirRange()
{
    QFETCH(Rule, rule);
    QFETCH(Expected, expected);
    QFETCH(NumberRange, range);
    // The rules' generator and the oracle start from one state, so the kth rule draw must equal
    // the kth oracle value.
    randseed = seed;
    Oracle oracle(seed);
    for (int k = 0; k < 2000; ++k) {
        const int zz = rule();
        QCOMPARE(zz, expected(oracle));
        // Besides matching the oracle, each value must lie in the rule's published range, so a
        // rule and its range constant cannot drift apart.
        QVERIFY(zz >= range.lowest && zz <= range.highest);
    }
}

void TestDrawRules::boundsInEitherOrderGiveOneRange_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<NumberRange>("range");
    QTest::newRow("ascending") << 5 << 9 << NumberRange { 5, 9 };
    // vonabisbRange puts the smaller bound first whatever the order: (10, 5) becomes 5..10.
    QTest::newRow("reversed") << 10 << 5 << NumberRange { 5, 10 };
    QTest::newRow("reversed by one") << 5 << 4 << NumberRange { 4, 5 };
    QTest::newRow("equal") << 7 << 7 << NumberRange { 7, 7 };
    QTest::newRow("whole range reversed") << 65535 << 0 << NumberRange { 0, 65535 };
}

void TestDrawRules::boundsInEitherOrderGiveOneRange()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(NumberRange, range);
    QCOMPARE(DrawRules::vonabisbRange(std::uint16_t(a), std::uint16_t(b)), range);
}

void TestDrawRules::untilSixEndsOnTheFirstSix()
{
    randseed = seed;
    Oracle oracle(seed);
    // 200 runs back to back from one seed: each roll must match the oracle's next die, so a run
    // consumes exactly its own rolls.
    for (int run = 0; run < 200; ++run) {
        const std::vector<std::uint16_t> rolls = DrawRules::solangebis6();
        QVERIFY(!rolls.empty());
        for (std::size_t k = 0; k < rolls.size(); ++k) {
            QCOMPARE(int(rolls[k]), oracle.below(6) + 1);
            // A six appears only at the last position: no earlier six, and no run stops on another
            // number.
            QCOMPARE(rolls[k] == 6, k + 1 == rolls.size());
        }
    }
}

void TestDrawRules::withoutRepetitionIsThePartialShuffle_data()
{
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("count");
    QTest::newRow("6 aus 49") << 1 << 49 << 6;
    QTest::newRow("a class of 28 in order") << 1 << 28 << 28;
    QTest::newRow("one number") << 7 << 7 << 1;
    QTest::newRow("the whole range") << 0 << 65535 << 65536;
    QTest::newRow("20 of the top numbers") << 65500 << 65535 << 20;
}

void TestDrawRules::withoutRepetitionIsThePartialShuffle()
{
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, count);
    randseed = 5489;
    Oracle oracle(5489);
    // The whole-range row draws all 65536 values, so that draw must give a permutation of
    // 0..65535.
    const std::vector<int> expected = oracle.withoutRepetition(lowest, highest, count);
    // The draw object keeps state between calls; each call yields a number not yet drawn from the
    // range.
    DrawRules::OhneWiederholung draw({ std::uint16_t(lowest), std::uint16_t(highest) });
    std::vector<int> drawn;
    for (int k = 0; k < count; ++k)
        drawn.push_back(draw());
    QCOMPARE(drawn, expected);
    // Different numbers, each of the range; the generator in step with the oracle.
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    QVERIFY(sorted.front() >= lowest && sorted.back() <= highest);
    // The next Random(1000) must match the oracle's remainder(1000), so the draw used exactly as
    // many generator outputs as the oracle's partial shuffle.
    QCOMPARE(Random(std::int64_t { 1000 }), std::int64_t { oracle.remainder(1000) });
}

void TestDrawRules::sumsOfDiceTakeTheNextRollsInOrder_data()
{
    QTest::addColumn<int>("dice");
    QTest::addColumn<int>("count");
    for (const int dice : { 1, 2, 3, 7, 10 })
        QTest::addRow("%d dice", dice) << dice << 1500;
    QTest::newRow("2 dice, one line") << 2 << 1;
}

void TestDrawRules::sumsOfDiceTakeTheNextRollsInOrder()
{
    QFETCH(int, dice);
    QFETCH(int, count);
    const RunDraw draw { DrawKind::Wuerfelzahlen, DrawRules::diceRange(dice), false, false,
        std::uint8_t(dice) };
    // A run begun after some outputs: its record replays it, the generator left where it ends.
    randseed = seed;
    // Three outputs are used before the record is taken, so record.outputs must count them as 3.
    Random(6);
    Random(6);
    Random(6);
    const RunRecord record = DrawRules::recordFor(draw);
    std::vector<int> drawn;
    // drawRun hands the callback a line count and a producer; this callback pulls every value, and
    // the comparison expects count sums.
    DrawRules::drawRun(draw, std::size_t(count), [&drawn](std::size_t length, auto &&next) {
        for (std::size_t k = 0; k < length; ++k)
            drawn.push_back(next());
    });
    const int after = Random(1000);

    Oracle oracle { std::uint32_t(seed) };
    // skip(3) matches the three Random(6) calls made before the run.
    oracle.skip(3);
    std::vector<int> expected;
    for (int line = 0; line < count; ++line) {
        int sum = 0;
        for (int roll = 0; roll < dice; ++roll)
            sum += oracle.below(6) + 1;
        expected.push_back(sum);
    }
    QCOMPARE(drawn, expected);
    QCOMPARE(after, oracle.below(1000));
    QCOMPARE(record.outputs, std::uint64_t(3));
    QCOMPARE(record.draw, draw);

    // replay rebuilds the run from the record alone; afterward Random(1000) must equal after, so
    // replay leaves the generator where the original run ended.
    const std::vector<std::uint16_t> replayed = DrawRules::replay(record, std::size_t(count));
    QCOMPARE(std::vector<int>(replayed.begin(), replayed.end()), expected);
    QCOMPARE(Random(1000), after);
}

void TestDrawRules::diceWaysCountEveryOutcome()
{
    for (int dice = 1; dice <= 6; ++dice) {
        // Every one of the 6^k outcomes, as k digits of base 6, counted by its sum.
        const std::uint64_t outcomes = DrawRules::diceOutcomes(dice);
        // Sums run from dice to 6 * dice, giving 5 * dice + 1 slots indexed by sum - dice; two
        // dice give sums 2..12 in 11 slots.
        std::vector<std::uint64_t> counted(std::size_t(5 * dice + 1), 0);
        for (std::uint64_t outcome = 0; outcome < outcomes; ++outcome) {
            int sum = 0;
            // Outcome 13 with two dice: 13 % 6 = 1 gives 2, 13 / 6 = 2 gives 3, sum 5.
            for (std::uint64_t rest = outcome, k = 0; k < std::uint64_t(dice); ++k, rest /= 6)
                sum += int(rest % 6) + 1;
            ++counted[std::size_t(sum - dice)];
        }
        QCOMPARE(DrawRules::diceWays(dice), counted);
        QCOMPARE(DrawRules::diceRange(dice),
            (NumberRange { std::uint16_t(dice), std::uint16_t(6 * dice) }));
    }
    // Two dice as every class counts them, and the largest sum the list holds.
    QCOMPARE(
        DrawRules::diceWays(2), (std::vector<std::uint64_t> { 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 }));
    // 6^10 = 7776^2 = 60466176 outcomes for ten dice.
    QCOMPARE(DrawRules::diceOutcomes(10), std::uint64_t(60466176));
    const std::vector<std::uint64_t> ten = DrawRules::diceWays(10);
    // The counts must add up to every outcome, which needs 64-bit sums.
    QCOMPARE(std::accumulate(ten.begin(), ten.end(), std::uint64_t(0)), std::uint64_t(60466176));
    // Index 25 is sum 35, the centre of 10..60.
    QCOMPARE(ten[25], std::uint64_t(4395456));
}

// Builds main without an application object, so the rules are tested with no window.
QTEST_APPLESS_MAIN(TestDrawRules)
#include "tst_drawrules.moc"
