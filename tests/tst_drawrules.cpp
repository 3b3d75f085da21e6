// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "oracle.h"
#include "random.h"

#include <QTest>

#include <functional>

namespace {

using Rule = std::function<std::uint16_t()>;
using Expected = std::function<int(Oracle &)>;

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
};

void TestDrawRules::rulesDrawFromTheirRange_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<NumberRange>("range");

    const auto between = [](NumberRange r) {
        return Expected(
            [=](Oracle &o) { return r.lowest + o.remainder(r.highest - r.lowest + 1); });
    };
    QTest::newRow("0 bis 10") << Rule(DrawRules::von0bis10)
                              << Expected([](Oracle &o) { return o.below(11); })
                              << DrawRules::von0bis10Range;
    QTest::newRow("Würfelzahlen") << Rule(DrawRules::wuerfelzahl)
                                  << Expected([](Oracle &o) { return o.below(6) + 1; })
                                  << DrawRules::wuerfelRange;
    QTest::newRow("nur dreistellig")
        << Rule(DrawRules::dreistellig) << Expected([](Oracle &o) { return o.below(900) + 100; })
        << DrawRules::dreistelligRange;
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
    randseed = seed;
    Oracle oracle(seed);
    for (int k = 0; k < 2000; ++k) {
        const int zz = rule();
        QCOMPARE(zz, expected(oracle));
        QVERIFY(zz >= range.lowest && zz <= range.highest);
    }
}

void TestDrawRules::boundsInEitherOrderGiveOneRange_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<NumberRange>("range");
    QTest::newRow("ascending") << 5 << 9 << NumberRange { 5, 9 };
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
    for (int run = 0; run < 200; ++run) {
        const std::vector<std::uint16_t> rolls = DrawRules::solangebis6();
        QVERIFY(!rolls.empty());
        for (std::size_t k = 0; k < rolls.size(); ++k) {
            QCOMPARE(int(rolls[k]), oracle.below(6) + 1);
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
    const std::vector<int> expected = oracle.withoutRepetition(lowest, highest, count);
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
    QCOMPARE(Random(std::int64_t { 1000 }), std::int64_t { oracle.remainder(1000) });
}

QTEST_APPLESS_MAIN(TestDrawRules)
#include "tst_drawrules.moc"
