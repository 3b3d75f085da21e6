// SPDX-License-Identifier: GPL-3.0-or-later
#include "elistfullerror.h"
#include "linestore.h"

#include <QTest>

#include <numeric>

namespace {

std::vector<std::uint16_t> sequence(int count, std::uint16_t from = 0)
{
    std::vector<std::uint16_t> numbers(static_cast<std::size_t>(count));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}

constexpr NumberRange anyNumber { 0, 65535 };

QStringList allLines(const LineStore &store)
{
    QStringList lines;
    for (int row = 0; row < store.lineCount(); ++row)
        lines << QString::fromStdString(store.lineAt(row));
    return lines;
}

} // namespace

// The compact store of a list's lines: runs, counters, texts and the row limit, without Qt's
// widgets.
class TestLineStore : public QObject
{
    Q_OBJECT

private slots:
    void linesAreNumberedPerRun();
    void runsKeepTheirFirstRowAndRange();
    void counterWrapsAfter65535Lines();
    void refusedRunDrawsAndAppendsNothing();
    void clearEmptiesAndNumberingRestarts();
};

void TestLineStore::linesAreNumberedPerRun()
{
    LineStore store;
    store.appendRun(std::vector<std::uint16_t> { 7, 65535, 0 }, anyNumber);
    store.appendRun(std::vector<std::uint16_t> { 100 }, anyNumber);
    store.appendRun(std::vector<std::uint16_t> { 6, 6 }, anyNumber);
    QCOMPARE(allLines(store),
        (QStringList { "1:  7", "2:  65535", "3:  0", "1:  100", "1:  6", "2:  6" }));
}

void TestLineStore::runsKeepTheirFirstRowAndRange()
{
    LineStore store;
    store.appendRun(sequence(3, 1), { 1, 6 });
    store.appendRun(sequence(0), { 0, 10 });
    store.appendRun(sequence(2, 10), { 5, 13 });
    QCOMPARE(store.runs().size(), std::size_t(2));
    QCOMPARE(store.runs()[0].first, 0);
    QCOMPARE(store.runs()[0].range, (NumberRange { 1, 6 }));
    QCOMPARE(store.runs()[1].first, 3);
    QCOMPARE(store.runs()[1].range, (NumberRange { 5, 13 }));
    const QList<int> runOfRow = { 0, 0, 0, 1, 1 };
    for (int row = 0; row < store.lineCount(); ++row)
        QCOMPARE(store.runOf(row), runOfRow[row]);
}

void TestLineStore::counterWrapsAfter65535Lines()
{
    // Only a run of rolls until a six could be this long; its counter is a 16-bit number.
    LineStore store;
    store.appendRun(sequence(70000), anyNumber);
    QCOMPARE(store.lineAt(65534), std::string("65535:  65534"));
    QCOMPARE(store.lineAt(65535), std::string("0:  65535"));
    QCOMPARE(store.lineAt(65536), std::string("1:  0"));
}

void TestLineStore::refusedRunDrawsAndAppendsNothing()
{
    LineStore store;
    store.setCapacityForTesting(5);
    store.appendRun(sequence(3), anyNumber);
    int draws = 0;
    const auto draw = [&] { return ++draws; };
    QVERIFY_THROWS_EXCEPTION(EListFullError, store.appendRun(3, anyNumber, draw));
    QCOMPARE(draws, 0);
    QCOMPARE(store.lineCount(), 3);
    QCOMPARE(store.runs().size(), std::size_t(1));
    store.appendRun(2, anyNumber, draw);
    QCOMPARE(store.lineAt(4), std::string("2:  2"));
}

void TestLineStore::clearEmptiesAndNumberingRestarts()
{
    LineStore store;
    store.appendRun(sequence(1000), anyNumber);
    store.clear();
    QCOMPARE(store.lineCount(), 0);
    QVERIFY(store.runs().empty());
    store.appendRun(sequence(2, 5), anyNumber);
    QCOMPARE(allLines(store), (QStringList { "1:  5", "2:  6" }));
}

QTEST_APPLESS_MAIN(TestLineStore)
#include "tst_linestore.moc"
