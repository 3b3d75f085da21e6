// SPDX-License-Identifier: GPL-3.0-or-later
#include "elistfullerror.h"
#include "linestore.h"

#include <QTest>

#include <numeric>
#include <random>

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
    void aCutRunComesBackUntouchedByAppendsAfterIt_data();
    void aCutRunComesBackUntouchedByAppendsAfterIt();
    void runsKeepTheirFirstRowAndRange();
    void counterWrapsAfter65535Lines();
    void refusedRunDrawsAndAppendsNothing();
    void clearEmptiesAndNumberingRestarts();
    void runsAcrossAndUpToBlockEnds_data();
    void runsAcrossAndUpToBlockEnds();
    void clearingHandsTheBlocksBack();
    void snapshotKeepsItsLines_data();
    void snapshotKeepsItsLines();
    void runsKeepTheirRecords();
    void seedStartsFollowTheNotedSeedings();
    void markedRunsTellTheirSeedings();
    void appendedStoreFollowsAcrossBlocks_data();
    void appendedStoreFollowsAcrossBlocks();
    void appendedStoreThatDoesNotFitChangesNothing();
    void aTrimmedCutHoldsItsLinesAndComesBack_data();
    void aTrimmedCutHoldsItsLinesAndComesBack();
    void randomCutsTrimsAndRestoresMatchAPlainModel();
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

void TestLineStore::runsKeepTheirRecords()
{
    // Every field at its far end: the 56 bits of outputs, the largest seed, each kind.
    const RunRecord records[] = {
        { { DrawKind::VonAbisB, { 3, 65535 }, true }, 4294967295u, (1ull << 56) - 1 },
        { { DrawKind::SolangeBis6, { 1, 6 }, false }, 0, 0 },
        { { DrawKind::Dreistellig, { 100, 999 }, false }, 5489, 123456789012ull },
        { { DrawKind::Given, { 0, 0 }, true }, 1, 1 },
        { { DrawKind::Von0bis10, { 0, 10 }, false }, 77, 4 },
        { { DrawKind::Wuerfelzahlen, { 1, 6 }, false }, 78, 5 },
    };
    LineStore store;
    int first = 0;
    for (const RunRecord &record : records) {
        store.appendRun(record, 3, [] { return 5; });
        // A run of no lines is no run.
        store.appendRun(record, 0, [] { return 5; });
    }
    const LineStore copy = store.snapshot();
    store.clear();
    QCOMPARE(copy.runs().size(), std::size(records));
    for (std::size_t run = 0; run < std::size(records); ++run, first += 3) {
        const RunRecord got = copy.runs()[run].record();
        QCOMPARE(got.draw, records[run].draw);
        QCOMPARE(got.seed, records[run].seed);
        QCOMPARE(got.outputs, records[run].outputs);
        QCOMPARE(copy.runs()[run].first, first);
        QCOMPARE(copy.runs()[run].range, records[run].draw.range);
        QCOMPARE(copy.endOf(run), first + 3);
        QCOMPARE(copy.isWithoutRepetition(int(run)), records[run].draw.withoutRepetition);
    }
}

void TestLineStore::seedStartsFollowTheNotedSeedings()
{
    using Starts = std::vector<std::pair<std::int64_t, std::uint32_t>>;
    const auto starts = [](const LineStore &store, bool next) {
        Starts result;
        for (const SeedStart &start : store.seedStarts(next))
            result.emplace_back(start.firstRun, start.seed);
        return result;
    };
    const auto run = [](LineStore &store, std::uint32_t seed, std::uint64_t outputs) {
        store.appendRun(RunRecord { { DrawKind::Wuerfelzahlen, { 1, 6 } }, seed, outputs }, 2,
            [] { return 1; });
    };
    LineStore store;
    store.noteSeeding(5489);
    QCOMPARE(starts(store, true), (Starts { { 0, 5489 } }));
    QCOMPARE(starts(store, false), Starts {});
    run(store, 5489, 0);
    run(store, 5489, 2);
    QCOMPARE(starts(store, true), (Starts { { 0, 5489 } }));
    // Seeds noted without a run between: the last one is the next run's.
    store.noteSeeding(9);
    store.noteSeeding(777);
    QCOMPARE(starts(store, true), (Starts { { 0, 5489 }, { 2, 777 } }));
    QCOMPARE(starts(store, false), (Starts { { 0, 5489 } }));
    run(store, 777, 0);
    // The same seed again opens a part of its own; a run shows the seed of its record.
    store.noteSeeding(777);
    run(store, 31337, 0);
    run(store, 31337, 2);
    QCOMPARE(starts(store, true), (Starts { { 0, 5489 }, { 2, 777 }, { 3, 31337 } }));
    const LineStore copy = store.snapshot();
    // Emptied, the seed noted last is the next run's.
    store.clear();
    QCOMPARE(starts(store, true), (Starts { { 0, 777 } }));
    run(store, 777, 4);
    QCOMPARE(starts(store, true), (Starts { { 0, 777 } }));
    QCOMPARE(starts(copy, false), (Starts { { 0, 5489 }, { 2, 777 }, { 3, 31337 } }));
}

void TestLineStore::runsAcrossAndUpToBlockEnds_data()
{
    // Lengths of the runs appended one after the other.
    QTest::addColumn<QList<int>>("runs");
    const int block = LineStore::blockSize;
    QTest::newRow("one run fills a block exactly") << QList<int> { block, 3 };
    QTest::newRow("a run crosses a block's end") << QList<int> { block - 2, 5 };
    QTest::newRow("a run ends a block, the next starts one") << QList<int> { 10, block - 10, 1 };
    QTest::newRow("one run over three blocks") << QList<int> { 7, 2 * block + 5 };
    QTest::newRow("clicks of 65,535 lines past two blocks") << QList<int>(33, 65535);
}

void TestLineStore::runsAcrossAndUpToBlockEnds()
{
    QFETCH(QList<int>, runs);
    // Every line's number is its row's, so that a line stored in the wrong place shows.
    LineStore store;
    std::vector<int> firsts;
    for (const int length : runs) {
        firsts.push_back(store.lineCount());
        store.appendRun(std::size_t(length), anyNumber,
            [row = store.lineCount()]() mutable { return std::uint16_t(row++ * 7 + 3); });
    }
    const int total = std::accumulate(runs.begin(), runs.end(), 0);
    QCOMPARE(store.lineCount(), total);
    const auto expectedAt = [](int row) { return std::uint16_t(row * 7 + 3); };
    // The first and last line of every block touched, and of every run.
    std::vector<int> rows;
    for (int first = 0; first < total; first += LineStore::blockSize)
        rows.insert(rows.end(), { first, std::min(total, first + LineStore::blockSize) - 1 });
    for (std::size_t run = 0; run < firsts.size(); ++run)
        rows.insert(rows.end(), { firsts[run], firsts[run] + runs[int(run)] - 1 });
    for (const int row : rows) {
        QCOMPARE(store.numberAt(row), expectedAt(row));
        const int run = store.runOf(row);
        QCOMPARE(int(store.counterAt(row)), (row - firsts[std::size_t(run)] + 1) % 65536);
    }
    // Walking the blocks gives every number once, in order.
    int row = 0;
    int pieces = 0;
    store.visitNumbers(0, total, [&](std::span<const std::uint16_t> numbers) {
        ++pieces;
        for (const std::uint16_t number : numbers)
            QCOMPARE(number, expectedAt(row++));
    });
    QCOMPARE(row, total);
    QCOMPARE(pieces, (total + LineStore::blockSize - 1) / LineStore::blockSize);
    // And from inside a block to inside another.
    const int from = std::max(0, LineStore::blockSize - 3);
    row = std::min(from, total);
    store.visitNumbers(row, total, [&](std::span<const std::uint16_t> numbers) {
        for (const std::uint16_t number : numbers)
            QCOMPARE(number, expectedAt(row++));
    });
    QCOMPARE(row, total);
}

void TestLineStore::clearingHandsTheBlocksBack()
{
    LineStore store;
    store.appendRun(std::size_t(3 * LineStore::blockSize + 1), anyNumber, [] { return 9; });
    store.clear();
    QCOMPARE(store.lineCount(), 0);
    store.appendRun(sequence(3, 1), anyNumber);
    QCOMPARE(allLines(store), (QStringList { "1:  1", "2:  2", "3:  3" }));
    QCOMPARE(store.runs().size(), std::size_t(1));
}

void TestLineStore::snapshotKeepsItsLines_data()
{
    // The lines held when the snapshot is taken; then either store is changed, the other must
    // not change with it.
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changeSnapshot");
    const int block = LineStore::blockSize;
    for (const int held : { 0, 5, block - 1, block, block + 3 })
        for (const char *change : { "clear", "append", "append, clear, append" })
            for (const bool changeSnapshot : { false, true })
                QTest::addRow(
                    "%d lines, %s %s", held, change, changeSnapshot ? "the snapshot" : "the list")
                    << held << QString::fromLatin1(change) << changeSnapshot;
}

void TestLineStore::snapshotKeepsItsLines()
{
    QFETCH(int, held);
    QFETCH(QString, change);
    QFETCH(bool, changeSnapshot);
    // Numbers follow their rows (and the list's differ from the snapshot's appends), so a line
    // written into the other store's block shows.
    LineStore list;
    list.appendRun(std::size_t(held / 2), anyNumber, [row = 0]() mutable { return row++ % 60000; });
    list.appendRun(std::size_t(held - held / 2), { 1, 6 },
        [row = held / 2]() mutable { return row++ % 60000; });
    LineStore snapshot = list.snapshot();
    LineStore &changed = changeSnapshot ? snapshot : list;
    const LineStore &kept = changeSnapshot ? list : snapshot;

    const int appended = 7;
    const auto append
        = [&] { changed.appendRun(std::size_t(appended), anyNumber, [] { return 65000; }); };
    if (change == QLatin1String("clear")) {
        changed.clear();
    } else if (change == QLatin1String("append")) {
        append();
    } else {
        append();
        changed.clear();
        append();
    }
    // And the unchanged one appends too, into a block the changed one may still hold.
    LineStore other = kept;
    other.appendRun(3, anyNumber, [] { return 1; });

    QCOMPARE(kept.lineCount(), held);
    QCOMPARE(kept.runs().size(), std::size_t(held == 0 ? 0 : held < 2 ? 1 : 2));
    bool same = true;
    kept.visitNumbers(0, held, [&, row = 0](std::span<const std::uint16_t> numbers) mutable {
        for (const std::uint16_t number : numbers)
            same = same && number == row++ % 60000;
    });
    QVERIFY2(same, "a line of the unchanged store changed");
    if (held > 0)
        QCOMPARE(kept.lineAt(held - 1),
            (held < 2 ? "1:  " : std::to_string((held - held / 2) % 65536) + ":  ")
                + std::to_string((held - 1) % 60000));

    const int changedLines = change == QLatin1String("clear") ? 0
        : change == QLatin1String("append")                   ? held + appended
                                                              : appended;
    QCOMPARE(changed.lineCount(), changedLines);
    for (int row = changedLines - appended; row >= 0 && row < changedLines; ++row)
        QCOMPARE(changed.numberAt(row), std::uint16_t(65000));
    if (changedLines > appended)
        QCOMPARE(changed.numberAt(held - 1), std::uint16_t((held - 1) % 60000));
    QCOMPARE(other.lineCount(), held + 3);
    QCOMPARE(other.numberAt(held), std::uint16_t(1));
    if (held > 0)
        QCOMPARE(other.numberAt(held - 1), std::uint16_t((held - 1) % 60000));
}

void TestLineStore::aCutRunComesBackUntouchedByAppendsAfterIt_data()
{
    QTest::addColumn<int>("held");
    // The cut inside a block, which the store and the cut then share, and at a block's end.
    QTest::newRow("inside a block") << 10;
    QTest::newRow("at a block's end") << LineStore::blockSize;
    QTest::newRow("past a block's end") << LineStore::blockSize - 3;
}

// Undoing a click cuts its run off and keeps it; the next click writes where the run was. The
// cut must still give back its own numbers: the append copies the block both hold first.
void TestLineStore::aCutRunComesBackUntouchedByAppendsAfterIt()
{
    QFETCH(int, held);
    LineStore store;
    store.appendRun(std::size_t(held), { 1, 1 }, [] { return 1; });
    std::uint16_t next = 0;
    store.appendRun(20, { 0, 19 }, [&next] { return next++; });
    store.noteSeeding(5);
    LineStore::Cut cut = store.cutRuns(1);
    QCOMPARE(cut.lineCount(), 20);
    QCOMPARE(store.lineCount(), held);
    QCOMPARE(store.runs().size(), std::size_t(1));
    // What the store was as the cut was made, as a second store to put the cut back into.
    const LineStore cutAway = store.snapshot();
    store.appendRun(30, { 7, 7 }, [] { return 7; });
    LineStore restored = cutAway;
    restored.restoreRuns(std::move(cut));
    QCOMPARE(restored.lineCount(), held + 20);
    for (int row = 0; row < restored.lineCount(); ++row)
        QCOMPARE(restored.numberAt(row), std::uint16_t(row < held ? 1 : row - held));
    QCOMPARE(restored.lineAt(held + 19), std::string("20:  19"));
    QCOMPARE(restored.runs().size(), std::size_t(2));
    QCOMPARE(restored.runs()[1].first, held);
    for (int row = held; row < held + 30; ++row)
        QCOMPARE(store.numberAt(row), std::uint16_t(7));
}

void TestLineStore::markedRunsTellTheirSeedings()
{
    LineStore store;
    for (int run = 0; run < 6; ++run)
        store.appendRun(sequence(3, 1), { 1, 6 });
    const RunDraw dice { DrawKind::Wuerfelzahlen, { 1, 6 } };
    // Seed 5 goes on, is started again (position back at 0), seed 9, two unknown, seed 9 again.
    store.markRun(0, { dice, 5, 0 }, true, false);
    store.markRun(1, { dice, 5, 3 }, true, false);
    store.markRun(2, { dice, 5, 0 }, true, false);
    store.markRun(3, { dice, 9, 0 }, true, false);
    store.markRun(4, { { DrawKind::Wuerfelzahlen, { 2, 5 }, true } }, false, true);
    store.markRun(5, { dice, 9, 3 }, true, false);
    const std::vector<SeedStart> starts = store.seedStarts(false);
    QCOMPARE(starts.size(), std::size_t(5));
    const std::int64_t firstRuns[] = { 0, 2, 3, 4, 5 };
    const std::uint32_t seeds[] = { 5, 5, 9, 0, 9 };
    for (std::size_t k = 0; k < starts.size(); ++k) {
        QCOMPARE(starts[k].firstRun, firstRuns[k]);
        QCOMPARE(starts[k].seed, seeds[k]);
        QCOMPARE(starts[k].known, k != 3);
    }
    const LineStore::Run &marked = store.runs()[4];
    QCOMPARE(marked.range, (NumberRange { 2, 5 }));
    QVERIFY(marked.withoutRepetition && marked.rangeAssumed && marked.seedUnknown);
    QCOMPARE(DrawKind(marked.kind), DrawKind::Wuerfelzahlen);
    QCOMPARE(store.runs()[4].first, 12);
}

void TestLineStore::appendedStoreFollowsAcrossBlocks_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("appended");
    QTest::newRow("both small") << 5 << 7;
    QTest::newRow("into the end of a block") << LineStore::blockSize - 3 << 10;
    QTest::newRow("from a block's end") << LineStore::blockSize << LineStore::blockSize + 1;
    QTest::newRow("into an empty store") << 0 << LineStore::blockSize + 5;
}

void TestLineStore::appendedStoreFollowsAcrossBlocks()
{
    QFETCH(int, own);
    QFETCH(int, appended);
    LineStore store;
    store.noteSeeding(77);
    store.appendRun(std::size_t(own), anyNumber, [n = 0]() mutable { return std::uint16_t(n++); });
    LineStore source;
    source.appendRun(sequence(2, 500), { 500, 501 });
    source.appendRun(
        std::size_t(appended - 2), anyNumber, [n = 3]() mutable { return std::uint16_t(n++ * 7); });
    source.markRun(0, { { DrawKind::VonAbisB, { 500, 501 } }, 4, 10 }, true, false);
    source.markRun(1, { { DrawKind::VonAbisB, anyNumber } }, false, true);
    // A snapshot of the store shares its last block: the append leaves the snapshot as it was.
    const LineStore before = store.snapshot();
    store.appendStore(source);
    QCOMPARE(before.lineCount(), own);
    QCOMPARE(store.lineCount(), own + appended);
    for (int row = 0; row < own; row += std::max(1, own / 1000))
        QCOMPARE(store.numberAt(row), std::uint16_t(row));
    for (int row = 0; row < appended; ++row)
        if (store.numberAt(own + row) != source.numberAt(row))
            QFAIL(qPrintable(QStringLiteral("row %1 of the appended lines").arg(row)));
    QCOMPARE(store.runs().size(), before.runs().size() + 2);
    const LineStore::Run &first = store.runs()[before.runs().size()];
    QCOMPARE(first.first, own);
    QCOMPARE(first.seed, 4u);
    QCOMPARE(std::uint64_t(first.outputs), std::uint64_t(10));
    QVERIFY(first.newSeeding);
    QVERIFY(store.runs().back().seedUnknown && store.runs().back().rangeAssumed);
    QCOMPARE(store.counterAt(own), std::uint16_t(1));
    // The next click's run opens a part of the seeds of its own again.
    store.appendRun(
        RunRecord { { DrawKind::Wuerfelzahlen, { 1, 6 } }, 77, 0 }, 1, [] { return 3; });
    QVERIFY(store.runs().back().newSeeding);
    QCOMPARE(store.seedStarts(false).back().seed, 77u);
}

void TestLineStore::appendedStoreThatDoesNotFitChangesNothing()
{
    LineStore store;
    store.setCapacityForTesting(10);
    store.appendRun(sequence(6), anyNumber);
    LineStore source;
    source.appendRun(sequence(5, 100), anyNumber);
    QVERIFY_THROWS_EXCEPTION(EListFullError, store.appendStore(source));
    QCOMPARE(allLines(store), allLines([] {
        LineStore six;
        six.appendRun(sequence(6), anyNumber);
        return six;
    }()));
    QCOMPARE(store.runs().size(), std::size_t(1));
    store.appendStore(LineStore {});
    QCOMPARE(store.lineCount(), 6);
}

void TestLineStore::aTrimmedCutHoldsItsLinesAndComesBack_data()
{
    constexpr int block = LineStore::blockSize;
    QTest::addColumn<int>("lines");
    // The rows the cut of all runs holds once trimmed.
    QTest::addColumn<int>("rowsHeld");
    QTest::newRow("drei Zeilen") << 3 << 3;
    QTest::newRow("ein halber Block") << block / 2 << block / 2;
    QTest::newRow("mehr als ein halber Block") << block / 2 + 1 << block;
    QTest::newRow("ein ganzer Block") << block << block;
    QTest::newRow("ein Block und fünf Zeilen") << block + 5 << block + 5;
    QTest::newRow("zwei Blöcke weniger eine Zeile") << 2 * block - 1 << 2 * block;
}

// "alle löschen" keeps a list's lines in a cut for as long as the program runs: trimmed, the cut
// holds its lines and not the rest of their last block, and put back the lines take appends as
// before, without writing into the cut's copy or into a snapshot's lines.
void TestLineStore::aTrimmedCutHoldsItsLinesAndComesBack()
{
    QFETCH(int, lines);
    QFETCH(int, rowsHeld);
    LineStore store;
    const auto numberAtRow = [](int row) { return std::uint16_t((row * 7 + 3) % 65536); };
    int next = 0;
    const auto drawn = [&next, &numberAtRow] { return numberAtRow(next++); };
    store.appendRun(std::size_t(lines - lines / 3), anyNumber, drawn);
    store.appendRun(std::size_t(lines / 3), anyNumber, drawn);
    const std::size_t runs = store.runs().size();

    auto trimmed = store.prepareTrim();
    LineStore::Cut cut = store.cutRuns(0);
    cut.trim(std::move(trimmed));
    QCOMPARE(cut.rowsHeld(), std::size_t(rowsHeld));
    QCOMPARE(cut.lineCount(), lines);
    QCOMPARE(store.lineCount(), 0);

    store.restoreRuns(std::move(cut));
    QCOMPARE(store.lineCount(), lines);
    QCOMPARE(store.runs().size(), runs);
    // The first append, with no other store holding the lines put back.
    store.appendRun(40, anyNumber, drawn);
    const LineStore before = store.snapshot();
    // A cut of that run, as undoing the click does, then appends over where it was, and the cut
    // put back into a store as it was then.
    LineStore::Cut lastRun = store.cutRuns(runs);
    const LineStore withoutLastRun = store.snapshot();
    QCOMPARE(lastRun.lineCount(), 40);
    store.appendRun(25, { 9, 9 }, [] { return 9; });
    for (int row = 0; row < lines; ++row)
        QCOMPARE(store.numberAt(row), numberAtRow(row));
    for (int row = lines; row < lines + 25; ++row)
        QCOMPARE(store.numberAt(row), std::uint16_t(9));
    for (int row = 0; row < lines + 40; ++row)
        QCOMPARE(before.numberAt(row), numberAtRow(row));
    LineStore again = withoutLastRun;
    again.restoreRuns(std::move(lastRun));
    QCOMPARE(again.lineCount(), lines + 40);
    for (int row = 0; row < lines + 40; ++row)
        QCOMPARE(again.numberAt(row), numberAtRow(row));
}

// Seeded random appends, cuts of all runs (trimmed or not) and of the last runs, put back in
// the order a history puts them back, against a plain vector of each state's numbers.
void TestLineStore::randomCutsTrimsAndRestoresMatchAPlainModel()
{
    const auto seed = qEnvironmentVariableIsSet("TRIMBALO_LINESTORE_SEED")
        ? std::uint32_t(qEnvironmentVariable("TRIMBALO_LINESTORE_SEED").toUInt())
        : std::random_device {}();
    // Printed first, so that a crash under the sanitizers replays too.
    qInfo("TRIMBALO_LINESTORE_SEED=%u", seed);
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % std::uint32_t(n)); };
    struct Kept
    {
        LineStore::Cut cut;
        std::vector<std::uint16_t> numbers;
        std::size_t runs;
    };
    LineStore store;
    std::vector<std::uint16_t> model;
    // The cuts to put back, last first, each with the model it brings back; the store holds the
    // state each was cut to, as long as nothing is appended after it.
    std::vector<Kept> undone;
    std::vector<std::size_t> runsOfModel;
    for (int step = 0; step < 600; ++step) {
        const int what = below(10);
        if (what < 4) {
            static constexpr int lengths[] = { 1, 7, 300, 65535, LineStore::blockSize / 2 + 9 };
            const int count = 1 + below(lengths[below(5)]);
            std::uint16_t next = std::uint16_t(random());
            store.appendRun(std::size_t(count), anyNumber, [&next] { return next += 3; });
            for (int k = 0; k < count; ++k)
                model.push_back(store.numberAt(int(model.size())));
            undone.clear();
        } else if (what < 7) {
            const std::size_t runs = store.runs().size();
            const std::size_t from = what < 6 || runs == 0 ? 0 : std::size_t(below(int(runs)));
            auto trimmed = from == 0 && below(4) != 0 ? store.prepareTrim()
                                                      : std::shared_ptr<std::uint16_t[]>();
            LineStore::Cut cut = store.cutRuns(from);
            cut.trim(std::move(trimmed));
            undone.push_back({ std::move(cut), model, runs });
            model.resize(std::size_t(store.lineCount()));
        } else if (what < 9 && !undone.empty()) {
            Kept kept = std::move(undone.back());
            undone.pop_back();
            store.restoreRuns(std::move(kept.cut));
            model = std::move(kept.numbers);
            QVERIFY2(
                store.runs().size() == kept.runs, qPrintable(QStringLiteral("seed %1").arg(seed)));
        } else {
            // A snapshot read while the store goes on, as a save reads it.
            const LineStore snapshot = store.snapshot();
            store.appendRun(3, { 5, 5 }, [] { return 5; });
            for (int row = 0; row < snapshot.lineCount(); ++row)
                if (snapshot.numberAt(row) != model[std::size_t(row)])
                    QFAIL(qPrintable(QStringLiteral("seed %1, step %2: snapshot row %3")
                                         .arg(seed)
                                         .arg(step)
                                         .arg(row)));
            model.insert(model.end(), 3, 5);
            undone.clear();
        }
        QVERIFY2(store.lineCount() == int(model.size()),
            qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
        int row = 0;
        bool same = true;
        store.visitNumbers(0, store.lineCount(), [&](std::span<const std::uint16_t> numbers) {
            for (const std::uint16_t number : numbers)
                same = same && number == model[std::size_t(row++)];
        });
        QVERIFY2(same, qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
    }
}

QTEST_APPLESS_MAIN(TestLineStore)
#include "tst_linestore.moc"
