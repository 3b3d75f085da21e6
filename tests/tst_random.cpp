// SPDX-License-Identifier: GPL-3.0-or-later
#include "generatorguard.h"
#include "random.h"

#include <QTest>

#include <random>

// The standard library's std::mt19937 is the oracle: same seed, same outputs; each test maps the
// outputs to a range with its own arithmetic.
class TestRandom : public QObject
{
    Q_OBJECT

private slots:
    void outputsFollowStandardSequence_data();
    void outputsFollowStandardSequence();
    void seedIsComplementedAfterFirstDraw();
    void newSeedRestartsSequence();
    void boundedDraw32MapsUpperHalfOfProduct_data();
    void boundedDraw32MapsUpperHalfOfProduct();
    void boundedDraw32NeverReachesBound();
    void boundedDraw64_data();
    void boundedDraw64();
    void randomizeTakesTickCount();
    void seedWithRestartsTheSequence_data();
    void seedWithRestartsTheSequence();
    void positionCountsTheOutputsSinceSeeding_data();
    void positionCountsTheOutputsSinceSeeding();
    void guardPutsTheGeneratorBackAsItWas_data();
    void guardPutsTheGeneratorBackAsItWas();
};

void TestRandom::guardPutsTheGeneratorBackAsItWas_data()
{
    // How many outputs the program's generator gave before the guard: none (just seeded), some,
    // past the first regeneration of the state and right at its end.
    QTest::addColumn<int>("before");
    QTest::newRow("just seeded") << 0;
    QTest::newRow("some drawn") << 17;
    QTest::newRow("past a regeneration") << 700;
    QTest::newRow("at the state's end") << 624;
}

void TestRandom::guardPutsTheGeneratorBackAsItWas()
{
    QFETCH(int, before);
    SeedWith(31);
    std::mt19937 oracle(31);
    for (int k = 0; k < before; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
    {
        const GeneratorGuard outer;
        SeedWith(5);
        for (int k = 0; k < 1000; ++k)
            NextRandomOutput();
        {
            const GeneratorGuard inner;
            randseed = 9;
            Random(std::int64_t { 100 });
        }
        // The inner guard put back the outer draw's place.
        std::mt19937 five(5);
        five.discard(1000);
        QCOMPARE(NextRandomOutput(), five());
        Randomize();
        NextRandomOutput();
    }
    QCOMPARE(SeedInUse(), 31u);
    QCOMPARE(CurrentPosition().seed, 31u);
    QCOMPARE(CurrentPosition().outputs, std::uint64_t(before));
    for (int k = 0; k < 1000; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
}

void TestRandom::outputsFollowStandardSequence_data()
{
    QTest::addColumn<std::int32_t>("seed");
    QTest::newRow("zero") << std::int32_t { 0 };
    QTest::newRow("default std seed") << std::int32_t { 5489 };
    QTest::newRow("negative") << std::int32_t { -123456789 };
    QTest::newRow("max") << std::int32_t { 0x7FFFFFFF };
}

void TestRandom::outputsFollowStandardSequence()
{
    QFETCH(std::int32_t, seed);
    randseed = seed;
    std::mt19937 oracle(static_cast<std::uint32_t>(seed));
    // Well past one regeneration of the 624-word state.
    for (int k = 0; k < 2000; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
}

void TestRandom::seedIsComplementedAfterFirstDraw()
{
    randseed = 77;
    NextRandomOutput();
    QCOMPARE(randseed, ~std::int32_t { 77 });
    std::mt19937 oracle(77);
    oracle();
    // The complemented seed is the check value, so the sequence simply continues.
    QCOMPARE(NextRandomOutput(), oracle());
}

void TestRandom::newSeedRestartsSequence()
{
    randseed = 1000;
    for (int k = 0; k < 10; ++k)
        NextRandomOutput();
    randseed = 1000;
    std::mt19937 oracle(1000);
    QCOMPARE(NextRandomOutput(), oracle());
    randseed = 2000;
    std::mt19937 other(2000);
    QCOMPARE(NextRandomOutput(), other());
}

void TestRandom::boundedDraw32MapsUpperHalfOfProduct_data()
{
    QTest::addColumn<std::int32_t>("n");
    QTest::newRow("0 bis 10") << std::int32_t { 11 };
    QTest::newRow("die") << std::int32_t { 6 };
    QTest::newRow("three digits") << std::int32_t { 900 };
    QTest::newRow("one") << std::int32_t { 1 };
    QTest::newRow("largest") << std::int32_t { 0x7FFFFFFF };
}

void TestRandom::boundedDraw32MapsUpperHalfOfProduct()
{
    QFETCH(std::int32_t, n);
    randseed = 4242;
    std::mt19937 oracle(4242);
    for (int k = 0; k < 1000; ++k) {
        const std::uint64_t u = oracle();
        QCOMPARE(Random(n),
            static_cast<std::int32_t>((u * static_cast<std::uint64_t>(n)) / (1ull << 32)));
    }
}

void TestRandom::boundedDraw32NeverReachesBound()
{
    // Outputs near 2^32 - 1 are the ones that could round up to n; a long run finds them.
    randseed = 9;
    std::int32_t highest = 0;
    for (int k = 0; k < 200000; ++k)
        highest = std::max(highest, Random(900));
    QCOMPARE(highest, 899);
}

void TestRandom::boundedDraw64_data()
{
    QTest::addColumn<std::int64_t>("m");
    QTest::newRow("a bis b, 0 to 65535") << std::int64_t { 65536 };
    QTest::newRow("single value") << std::int64_t { 1 };
    QTest::newRow("zero bound") << std::int64_t { 0 };
    QTest::newRow("negative -4") << std::int64_t { -4 };
    QTest::newRow("most negative bound passed") << std::int64_t { -65534 };
    QTest::newRow("not a power of two") << std::int64_t { 1000 };
}

void TestRandom::boundedDraw64()
{
    QFETCH(std::int64_t, m);
    randseed = 31337;
    std::mt19937 oracle(31337);
    const std::int64_t magnitude = m < 0 ? -m : m;
    for (int k = 0; k < 1000; ++k) {
        const std::uint64_t lo = oracle();
        const std::uint64_t hi = oracle();
        const std::uint64_t x = (hi << 32 | lo) & ~(1ull << 63);
        const std::int64_t expected
            = m == 0 ? 0 : static_cast<std::int64_t>(x % static_cast<std::uint64_t>(magnitude));
        const std::int64_t drawn = Random(m);
        QCOMPARE(drawn, expected);
        QVERIFY(drawn >= 0 && (m == 0 || drawn < magnitude));
    }
    // Two outputs per draw, also for the bound 0: the streams are still in step.
    QCOMPARE(NextRandomOutput(), oracle());
}

void TestRandom::randomizeTakesTickCount()
{
    const std::uint32_t before = GetTickCount();
    Randomize();
    const std::uint32_t after = GetTickCount();
    const auto seed = static_cast<std::uint32_t>(randseed);
    QVERIFY(seed - before <= after - before);
    QCOMPARE(SeedInUse(), seed);
}

void TestRandom::seedWithRestartsTheSequence_data()
{
    // The seed before, and the one given; drawn from in between or not.
    QTest::addColumn<std::uint32_t>("before");
    QTest::addColumn<std::uint32_t>("seed");
    QTest::addColumn<bool>("drawnBefore");
    QTest::newRow("after draws") << 1000u << 5489u << true;
    QTest::newRow("before any draw") << 1000u << 777u << false;
    QTest::newRow("the same seed again") << 5489u << 5489u << true;
    // After the first draw the generator's check value is the complement of the old seed.
    QTest::newRow("the complement of the seed before") << 1234u << ~1234u << true;
    QTest::newRow("largest") << 7u << 4294967295u << true;
    QTest::newRow("zero") << 7u << 0u << true;
}

void TestRandom::seedWithRestartsTheSequence()
{
    QFETCH(std::uint32_t, before);
    QFETCH(std::uint32_t, seed);
    QFETCH(bool, drawnBefore);
    SeedWith(before);
    if (drawnBefore)
        for (int k = 0; k < 700; ++k)
            NextRandomOutput();
    SeedWith(seed);
    QCOMPARE(SeedInUse(), seed);
    // Where it stands is counted from the new seed, whatever was drawn before.
    QCOMPARE(CurrentPosition().seed, seed);
    QCOMPARE(CurrentPosition().outputs, 0u);
    std::mt19937 oracle(seed);
    for (int k = 0; k < 1000; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
    QCOMPARE(CurrentPosition().seed, seed);
    QCOMPARE(CurrentPosition().outputs, 1000u);
}

void TestRandom::positionCountsTheOutputsSinceSeeding_data()
{
    // How the seed is set: SeedWith, or randseed directly as the tests do, which restarts the
    // sequence at the next draw just as well.
    QTest::addColumn<bool>("direct");
    QTest::newRow("SeedWith") << false;
    QTest::newRow("randseed") << true;
}

void TestRandom::positionCountsTheOutputsSinceSeeding()
{
    QFETCH(bool, direct);
    const std::uint32_t seed = std::random_device {}();
    qInfo("seed %u", seed);
    std::mt19937 steps(seed);
    SeedWith(12345);
    for (int k = 0; k < 50; ++k)
        NextRandomOutput();
    if (direct)
        randseed = std::int32_t(seed);
    else
        SeedWith(seed);
    QCOMPARE(CurrentPosition().seed, seed);
    QCOMPARE(CurrentPosition().outputs, 0u);
    // Draws of either width, past several regenerations of the state: the standard sequence,
    // seeded and past the counted outputs, gives the next output.
    std::uint64_t given = 0;
    for (int k = 0; k < 200; ++k) {
        const int draws = int(steps() % 40);
        for (int d = 0; d < draws; ++d) {
            if (steps() % 2) {
                Random(std::int64_t { 1000 });
                given += 2;
            } else {
                Random(std::int32_t { 6 });
                given += 1;
            }
        }
        QCOMPARE(CurrentPosition().seed, seed);
        QCOMPARE(CurrentPosition().outputs, given);
        std::mt19937 oracle(seed);
        oracle.discard(given);
        QCOMPARE(NextRandomOutput(), oracle());
        ++given;
    }
}

QTEST_APPLESS_MAIN(TestRandom)
#include "tst_random.moc"
