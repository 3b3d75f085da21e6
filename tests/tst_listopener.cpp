// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "linestatistics.h"
#include "listopener.h"
#include "listsaver.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "random.h"
#include "savedfiles.h"
#include "savedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <random>

namespace {

using Format = LineTextWriter::Format;

// A run entry's parts, comparable as a whole.
struct RunParts
{
    int first;
    NumberRange range;
    std::uint32_t seed;
    std::uint64_t outputs;
    unsigned kind;
    bool withoutRepetition;
    bool newSeeding;
    bool seedUnknown;
    bool rangeAssumed;
    unsigned dice;

    // The defaulted equality compares every field in declaration order, so two runs match only
    // when all parts agree, dice and the four flags included.
    friend bool operator==(const RunParts &, const RunParts &) = default;
};

// Copies each run of the store into a RunParts, in store order, widening outputs to 64 bits and
// turning the flag fields into bools with != 0. Two stores therefore give equal vectors exactly
// when their runs agree part by part, whatever nonzero value a flag is stored as.
std::vector<RunParts> runsOf(const LineStore &store)
{
    std::vector<RunParts> parts;
    for (const LineStore::Run &run : store.runs())
        parts.push_back({ run.first, run.range, run.seed, std::uint64_t(run.outputs),
            unsigned(run.kind), run.withoutRepetition != 0, run.newSeeding != 0,
            run.seedUnknown != 0, run.rangeAssumed != 0, run.dice });
    return parts;
}

std::vector<std::uint16_t> numbersOf(const LineStore &store)
{
    std::vector<std::uint16_t> numbers;
    store.visitNumbers(0, store.lineCount(), [&numbers](std::span<const std::uint16_t> part) {
        numbers.insert(numbers.end(), part.begin(), part.end());
    });
    return numbers;
}

// The text a list's store saves to: every line, and every run's columns.
QByteArray csvOf(const LineStore &store)
{
    // The array is first sized to the writer's upper bound and then cut to the byte count write
    // returns, so the result holds exactly the CSV text, run columns included. Comparing two
    // results compares lines and run metadata at once.
    LineTextWriter writer(store, Format::Csv);
    QByteArray text(qsizetype(writer.sizeBound()), '\0');
    text.resize(qsizetype(writer.write(text.data(), std::size_t(text.size()))));
    return text;
}

// Joins each line's text with newlines and adds none at the end, so the dump of two lists joined
// by a single newline equals the dump of both lists' lines one after the other; an empty store
// gives an empty string.
QString lineDump(const LineStore &store)
{
    QStringList lines;
    for (int row = 0; row < store.lineCount(); ++row)
        lines << QString::fromStdString(store.lineAt(row));
    return lines.join(u'\n');
}

} // namespace

// Round trips of a number list through text and CSV files, reached by the context menu, Ctrl+O,
// drag and drop and appendFiles. The hooks set in init replace message boxes and file dialogs, so
// no modal loop waits for a user.
class TestListOpener : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedAndOpenedAgainIsTheSameList_data();
    void savedAndOpenedAgainIsTheSameList();
    void openReplacesAndCtrlOOpens();
    void pooledFilesFollowTheListsOwnRuns();
    void droppedFilesAreAppendedAtOnce();
    void textOfAnAbisBListTakesTheFieldsRange();
    void sumsOfDiceComeBackFromText_data();
    void sumsOfDiceComeBackFromText();
    void emptyListsComeBackEmpty_data();
    void emptyListsComeBackEmpty();
    void badFilesLeaveTheListAsItWas_data();
    void badFilesLeaveTheListAsItWas();
    void aFileTooLongForTheRoomLeftIsRefused();
    void cancellingALongOpenLeavesTheList();

private:
    // Answers the next file dialog with path and notes its title and filters.
    void answerDialog(const QString &path);
    // Fills the list's lines as its button would, two seedings, and a run of each length kind.
    // An "a bis b" list's run of ownRange has a range of its own, which only a CSV file names;
    // a "Würfelzahlen" list's runs with sums are of 1 to 10 dice, which only a CSV file names.
    static void draw(NumberListModel &list, DrawKind kind, bool withoutRepetition,
        bool ownRange = false, bool sums = false);
    QString save(const NumberListModel &list, const QString &name, Format format);

    // One temporary folder for the whole test object; every data row of a test saves under the
    // same names in it.
    QTemporaryDir folder;
    // The text of every message box the opener or saver would have shown, in order; a test
    // expecting success compares it with an empty list.
    QStringList warnings;
    // Set by the chooser from the last file dialog it answered, so a test can check which action
    // opened that dialog.
    QString dialogTitle;
    QStringList dialogFilters;
};

// Runs before each test function. The progress delay of 500 and the chunk size of 0 are what every
// test starts from; cancellingALongOpenLeavesTheList changes both, and this call restores them for
// the next test.
void TestListOpener::init()
{
    warnings.clear();
    dialogTitle.clear();
    ListOpener::setWarnerForTesting([this](QMessageBox &box) { warnings << box.text(); });
    ListSaver::setWarnerForTesting([this](QMessageBox &box) { warnings << box.text(); });
    ListOpener::setProgressDelayForTesting(500);
    ListOpener::setChunkSizeForTesting(0);
}

// Installs empty hooks, so no later dialog or message box calls back into this object's members.
void TestListOpener::cleanup()
{
    ListOpener::setWarnerForTesting({});
    ListSaver::setWarnerForTesting({});
    SaveDialog::setChooserForTesting({});
}

// The chooser stands in for the file dialog: it records the title and the name filters of the
// dialog it is given and answers with path. It stays installed until replaced or cleared, so each
// later dialog gets the same path unless answerDialog is called again.
void TestListOpener::answerDialog(const QString &path)
{
    SaveDialog::setChooserForTesting([this, path](QFileDialog &dialog) {
        dialogTitle = dialog.windowTitle();
        dialogFilters = dialog.nameFilters();
        return path;
    });
}

void TestListOpener::draw(
    NumberListModel &list, DrawKind kind, bool withoutRepetition, bool ownRange, bool sums)
{
    // The kind is set first, because fixedRange on the next line depends on it.
    list.setDrawKind(kind);
    // A kind without a fixed range draws from 3 to 40, the same range
    // savedAndOpenedAgainIsTheSameList gives the opened list's fields, so text files of such lists
    // read back with matching bounds.
    const NumberRange range = list.fixedRange().value_or(NumberRange { 3, 40 });
    // Without sums every run is drawn alike from range; with sums a run of k dice gets
    // diceRange(k), repetition allowed, and stores k as its dice count.
    const auto drawn = [&](int dice) -> RunDraw {
        if (!sums)
            return { kind, range, withoutRepetition };
        return { kind, DrawRules::diceRange(dice), false, false, std::uint8_t(dice) };
    };
    // SeedWith seeds the generator and noteSeeding records the same seed in the list, so the
    // stored runs name the seed that actually produced their numbers.
    SeedWith(4711);
    list.noteSeeding(4711);
    // Three runs of 7, 1 and 20 lines under seed 4711; with sums they are of 2, 10 and 1 dice, so
    // the second run is a single sum of ten dice.
    for (const auto &[count, dice] : { std::pair(7, 2), std::pair(1, 10), std::pair(20, 1) })
        list.drawRun(drawn(dice), std::size_t(count));
    SeedWith(99);
    list.noteSeeding(99);
    // The fourth run, 5 lines: with ownRange it gets 0 to 65535, a range unlike the other runs';
    // with sums it is of 3 dice.
    list.drawRun(
        sums ? drawn(3) : RunDraw { kind, ownRange ? NumberRange { 0, 65535 } : range }, 5);
    // Seeding with 99 again makes a second seed start with the same seed; all told draw makes 5
    // runs of 7 + 1 + 20 + 5 + 12 = 45 lines.
    SeedWith(99);
    list.noteSeeding(99);
    list.drawRun(drawn(2), 12);
}

QString TestListOpener::save(const NumberListModel &list, const QString &name, Format format)
{
    // The file name gets .csv or .txt by format.
    const QString path
        = folder.filePath(name + (format == Format::Csv ? QStringLiteral(".csv") : ".txt"));
    // An empty path tells the caller that ListSaver::save failed; callers check it with isEmpty.
    if (!ListSaver::save(nullptr, list.store(), path, format))
        return {};
    return path;
}

void TestListOpener::savedAndOpenedAgainIsTheSameList_data()
{
    QTest::addColumn<DrawKind>("kind");
    QTest::addColumn<bool>("withoutRepetition");
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("sums");
    const std::pair<const char *, DrawKind> kinds[] = { { "0 bis 10", DrawKind::Von0bis10 },
        { "Würfelzahlen", DrawKind::Wuerfelzahlen }, { "dreistellig", DrawKind::Dreistellig },
        { "a bis b", DrawKind::VonAbisB }, { "solange bis 6", DrawKind::SolangeBis6 } };
    // Five kinds in two formats give 10 rows, and "a bis b" adds one without repetition per
    // format, 12 rows before the sums row.
    for (const auto &[name, kind] : kinds)
        for (const Format format : { Format::Text, Format::Csv }) {
            const char *form = format == Format::Csv ? "CSV" : "Text";
            QTest::addRow("%s, %s", name, form) << kind << false << format << false;
            if (kind == DrawKind::VonAbisB)
                QTest::addRow("%s ohne Wiederholung, %s", name, form)
                    << kind << true << format << false;
        }
    // Only a CSV file names the dice of each run.
    QTest::newRow("Würfelzahlen of 1 to 10 dice, CSV")
        << DrawKind::Wuerfelzahlen << false << Format::Csv << true;
}

void TestListOpener::savedAndOpenedAgainIsTheSameList()
{
    QFETCH(DrawKind, kind);
    QFETCH(bool, withoutRepetition);
    QFETCH(Format, format);
    QFETCH(bool, sums);
    NumberList saved;
    // An own range is drawn only for "a bis b" saved as CSV, because a text file names no run
    // range and its runs come back with the fields' 3 to 40.
    draw(*saved.lines(), kind, withoutRepetition,
        kind == DrawKind::VonAbisB && format == Format::Csv, sums);
    const QString path = save(*saved.lines(), QStringLiteral("Liste"), format);
    QVERIFY(!path.isEmpty());

    NumberList opened;
    // Kind and assumed range must be set before opening, since a text file does not name them.
    opened.lines()->setDrawKind(kind);
    // The fields a and b of a text file's "a bis b" runs.
    opened.setAssumedRange([] { return NumberRange { 3, 40 }; });
    // Seed 5 is the seed in use when opening; the last checks tell it apart from the file's seeds
    // 4711 and 99.
    SeedWith(5);
    opened.lines()->noteSeeding(5);
    answerDialog(path);
    // Triggers the menu entry; the chooser installed just before answers its file dialog with
    // path.
    chooseFromContextMenu(&opened, QStringLiteral("Öffnen…"));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(dialogTitle, QStringLiteral("Liste öffnen"));
    QCOMPARE(dialogFilters, (QStringList { "Text (*.txt)", "CSV (*.csv)", "Alle Dateien (*)" }));

    const LineStore &before = saved.lines()->store();
    const LineStore &after = opened.lines()->store();
    // The line texts and the raw numbers must match the saved list exactly, whatever the format.
    QCOMPARE(lineDump(after), lineDump(before));
    QVERIFY(numbersOf(after) == numbersOf(before));
    // Both statistics are recounted from scratch, so every figure derived from the lines and runs
    // is compared, not only the text.
    LineStatistics expected;
    expected.recount(before);
    LineStatistics actual;
    actual.recount(after);
    QCOMPARE(actual.lines(), expected.lines());
    QCOMPARE(actual.runs(), expected.runs());
    QCOMPARE(actual.sum(), expected.sum());
    QCOMPARE(actual.mean(), expected.mean());
    QCOMPARE(actual.standardDeviation(), expected.standardDeviation());
    QCOMPARE(actual.range(), expected.range());
    // Only a CSV file tells that a run was drawn without repetition.
    if (format == Format::Csv)
        QCOMPARE(actual.anyWithoutRepetition(), expected.anyWithoutRepetition());
    QCOMPARE(actual.longestRun(), expected.longestRun());
    QCOMPARE(actual.dice(), expected.dice());
    // The sums row mixes runs of 2, 10, 1, 3 and 2 dice; every other row draws all runs alike, and
    // mixesDice must say so.
    QCOMPARE(actual.mixesDice(), sums);
    // Counts of every number below 1000 must agree, which covers each kind's numbers.
    for (int number = 0; number < 1000; ++number)
        QCOMPARE(actual.count(std::uint16_t(number)), expected.count(std::uint16_t(number)));

    if (format == Format::Csv) {
        // Everything the CSV names comes back: the file saved again is the same file.
        const std::vector<RunParts> was = runsOf(before);
        const std::vector<RunParts> is = runsOf(after);
        QCOMPARE(is.size(), was.size());
        for (std::size_t run = 0; run < was.size(); ++run)
            QVERIFY2(is[run] == was[run],
                qPrintable(
                    QStringLiteral("Lauf %1: %2 %3 %4 %5 %6 %7 %14 / %8 %9 %10 %11 %12 %13 %15")
                        .arg(run + 1)
                        .arg(is[run].seed)
                        .arg(is[run].outputs)
                        .arg(is[run].kind)
                        .arg(is[run].newSeeding)
                        .arg(is[run].seedUnknown)
                        .arg(is[run].rangeAssumed)
                        .arg(was[run].seed)
                        .arg(was[run].outputs)
                        .arg(was[run].kind)
                        .arg(was[run].newSeeding)
                        .arg(was[run].seedUnknown)
                        .arg(was[run].rangeAssumed)
                        .arg(is[run].dice)
                        .arg(was[run].dice)));
        // Saving the opened list again gives byte for byte the text the saved list gives.
        QCOMPARE(csvOf(after), csvOf(before));
        QCOMPARE(after.seedStarts(false).size(), before.seedStarts(false).size());
    } else {
        // A text file names no seed; an "a bis b" list's runs get the range of the fields.
        QCOMPARE(after.runs().size(), before.runs().size());
        for (const LineStore::Run &run : after.runs()) {
            QVERIFY(run.seedUnknown);
            QCOMPARE(run.rangeAssumed != 0, kind == DrawKind::VonAbisB);
        }
        // The whole text file counts as one seed start whose seed is not known.
        QCOMPARE(after.seedStarts(false).size(), std::size_t(1));
        QVERIFY(!after.seedStarts(false).front().known);
    }
    // The next click comes from the seed in use, not from the file's.
    opened.lines()->drawRun(3);
    QCOMPARE(after.runs().back().seed, 5u);
    QVERIFY(after.runs().back().newSeeding);
    QVERIFY(!after.runs().back().seedUnknown);
}

void TestListOpener::openReplacesAndCtrlOOpens()
{
    NumberList source;
    draw(*source.lines(), DrawKind::Wuerfelzahlen, false);
    const QString path = save(*source.lines(), QStringLiteral("Würfelzahlen"), Format::Csv);

    NumberList list;
    list.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    // 500 lines of the list's own that opening must replace, not extend.
    list.lines()->drawRun(500);
    answerDialog(path);
    list.setFocus();
    // Ctrl+O reaches the same open as the menu entry; the chooser answers its dialog.
    QTest::keyClick(&list, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(lineDump(list.lines()->store()), lineDump(source.lines()->store()));
    // The model's row count must follow the store, so views see the replaced list.
    QCOMPARE(list.model()->rowCount(), source.lines()->lineCount());
}

void TestListOpener::pooledFilesFollowTheListsOwnRuns()
{
    NumberList groupA;
    draw(*groupA.lines(), DrawKind::Wuerfelzahlen, false);
    NumberList groupB;
    groupB.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    SeedWith(123);
    groupB.lines()->noteSeeding(123);
    groupB.lines()->drawRun(40);
    const QString a = save(*groupA.lines(), QStringLiteral("Gruppe A"), Format::Csv);
    const QString b = save(*groupB.lines(), QStringLiteral("Gruppe B"), Format::Text);

    NumberList pooled;
    pooled.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    SeedWith(8);
    pooled.lines()->noteSeeding(8);
    pooled.lines()->drawRun(9);
    // A copy, not a reference, so it keeps the list's own 9 lines while pooled grows.
    const LineStore own = pooled.lines()->store();
    // Each file is added through its own dialog, A first, then B.
    for (const QString &path : { a, b }) {
        answerDialog(path);
        chooseFromContextMenu(&pooled, QStringLiteral("Hinzufügen…"));
    }
    QCOMPARE(warnings, QStringList());
    QCOMPARE(dialogTitle, QStringLiteral("Zur Liste hinzufügen"));

    const LineStore &store = pooled.lines()->store();
    // 9 own lines, the 45 of group A and the 40 of group B: 94 lines.
    QCOMPARE(store.lineCount(), 9 + groupA.lines()->lineCount() + 40);
    QCOMPARE(lineDump(store),
        lineDump(own) + u'\n' + lineDump(groupA.lines()->store()) + u'\n'
            + lineDump(groupB.lines()->store()));
    // One own run, group A's 5 runs and one run for group B's text file: 7 runs.
    QCOMPARE(store.runs().size(), std::size_t(1 + groupA.lines()->store().runs().size() + 1));
    // The seeds: the list's own, group A's three seedings (99 twice), and group B's unknown one.
    const std::vector<SeedStart> starts = store.seedStarts(false);
    QCOMPARE(starts.size(), std::size_t(5));
    QCOMPARE(starts[0].seed, 8u);
    QCOMPARE(starts[1].seed, 4711u);
    QCOMPARE(starts[2].seed, 99u);
    QCOMPARE(starts[3].seed, 99u);
    // The second seeding with 99 starts at group A's fifth run (index 4), which in the pooled list
    // follows the own run, so index 5.
    QCOMPARE(starts[3].firstRun, std::int64_t(1 + 4));
    QVERIFY(!starts[4].known);
    // Group A's runs keep their seeds and positions: the pooled list saves them as A did.
    for (std::size_t run = 0; run < groupA.lines()->store().runs().size(); ++run) {
        const LineStore::Run &was = groupA.lines()->store().runs()[run];
        const LineStore::Run &is = store.runs()[run + 1];
        QCOMPARE(is.seed, was.seed);
        QCOMPARE(std::uint64_t(is.outputs), std::uint64_t(was.outputs));
    }
}

void TestListOpener::droppedFilesAreAppendedAtOnce()
{
    NumberList groupA;
    draw(*groupA.lines(), DrawKind::Von0bis10, false);
    const QString a = save(*groupA.lines(), QStringLiteral("A"), Format::Csv);
    // The same 45 lines saved in both formats, so each dropped file adds an identical block.
    const QString b = save(*groupA.lines(), QStringLiteral("B"), Format::Text);

    NumberList list;
    list.lines()->setDrawKind(DrawKind::Von0bis10);
    list.resize(200, 300);
    // The list is shown and exposed before any event goes to its viewport.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) });
    const QPoint inside(20, 20);
    // The drag must be accepted on entering before a drop is delivered; both events are sent
    // directly, with no drag loop.
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(warnings, QStringList());
    const QString one = lineDump(groupA.lines()->store());
    // The two files are appended in the order of the URLs, each as the same 45 lines.
    QCOMPARE(lineDump(list.lines()->store()), one + u'\n' + one);
    QCOMPARE(list.model()->rowCount(), 2 * groupA.lines()->lineCount());

    // A drop of no local file is no drop.
    QMimeData web;
    // A URL that is no local file.
    web.setUrls({ QUrl(QStringLiteral("https://example.org/liste.txt")) });
    QDragEnterEvent refused(inside, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

void TestListOpener::textOfAnAbisBListTakesTheFieldsRange()
{
    const QString path = folder.filePath(QStringLiteral("ab.txt"));
    // Three lines with counters 1, 2, 1 and numbers 4, 6, 5; the test expects two runs, the second
    // starting where the counter goes back to 1.
    writeFile(path, "1:  4\n2:  6\n1:  5\n");
    NumberList list;
    list.lines()->setDrawKind(DrawKind::VonAbisB);
    // The fields' range 4 to 6 holds all three numbers, so both runs take it, marked as assumed.
    list.setAssumedRange([] { return NumberRange { 4, 6 }; });
    list.appendFiles({ path });
    QCOMPARE(warnings, QStringList());
    QCOMPARE(list.lines()->store().runs().size(), std::size_t(2));
    for (const LineStore::Run &run : list.lines()->store().runs()) {
        QCOMPARE(run.range, (NumberRange { 4, 6 }));
        QVERIFY(run.rangeAssumed);
    }
    // A number past the fields' range is none of the list's.
    list.setAssumedRange([] { return NumberRange { 1, 5 }; });
    list.appendFiles({ path });
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(QStringLiteral("Zeile 2")), qPrintable(warnings.front()));
    QCOMPARE(list.lines()->lineCount(), 3);

    // Without bounds in the fields, a file that names its runs' bounds opens, one that does not
    // is refused.
    list.setAssumedRange([] { return std::optional<NumberRange>(); });
    warnings.clear();
    list.appendFiles({ path });
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(
        warnings.front().contains(QStringLiteral("Felder a und b")), qPrintable(warnings.front()));
    QCOMPARE(list.lines()->lineCount(), 3);
    const QString csv = folder.filePath(QStringLiteral("ab.csv"));
    // The first row names bounds 8 to 9 for run 1, the second leaves them empty; the run keeps 8
    // to 9, and since the file names them the range is not assumed.
    writeFile(csv,
        "Lauf;Zeile;Zahl;Von;Bis;Ohne "
        "Wiederholung;Startwert;Stelle\n1;1;9;8;9;nein;;\n1;2;8;;;;;\n");
    warnings.clear();
    list.appendFiles({ csv });
    QCOMPARE(warnings, QStringList());
    // The 3 lines from before plus the 2 of the CSV.
    QCOMPARE(list.lines()->lineCount(), 5);
    QCOMPARE(list.lines()->store().runs().back().range, (NumberRange { 8, 9 }));
    QVERIFY(!list.lines()->store().runs().back().rangeAssumed);
}

void TestListOpener::sumsOfDiceComeBackFromText_data()
{
    // One row for each dice count from 1 to maxDice with 1000 sums each, then a row mixing five
    // dice counts at 400 sums per run.
    QTest::addColumn<QList<int>>("dice");
    QTest::addColumn<int>("count");
    for (int dice = 1; dice <= DrawRules::maxDice; ++dice)
        QTest::addRow("1000 sums of %d dice", dice) << QList { dice } << 1000;
    QTest::newRow("runs of 2, 7, 1, 10 and 4 dice") << QList { 2, 7, 1, 10, 4 } << 400;
}

void TestListOpener::sumsOfDiceComeBackFromText()
{
    QFETCH(QList<int>, dice);
    QFETCH(int, count);
    // TRIMBALO_OPENER_SEED replays the seed a failure printed.
    std::uint32_t seed = std::random_device()();
    if (const QByteArray fixed = qgetenv("TRIMBALO_OPENER_SEED"); !fixed.isEmpty())
        seed = fixed.toUInt();
    const QString context = QStringLiteral("seed %1").arg(seed);
    NumberList saved;
    saved.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    SeedWith(seed);
    saved.lines()->noteSeeding(seed);
    // Each entry of dice makes a run of count sums of that many dice.
    for (const int k : dice)
        saved.lines()->drawRun(
            { DrawKind::Wuerfelzahlen, DrawRules::diceRange(k), false, false, std::uint8_t(k) },
            std::size_t(count));
    const QString path = save(*saved.lines(), QStringLiteral("Summen"), Format::Text);
    QVERIFY(!path.isEmpty());
    const LineStore &before = saved.lines()->store();
    LineStatistics expected;
    expected.recount(before);

    // Opened, and appended after a run of one die.
    for (const QString &entry : { QStringLiteral("Öffnen…"), QStringLiteral("Hinzufügen…") }) {
        NumberList opened;
        opened.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
        opened.lines()->drawRun(5);
        // The number of runs the list has ahead of the file's: none when opening replaces the
        // list, the one own run when appending.
        const std::size_t own = entry == QStringLiteral("Öffnen…") ? 0 : 1;
        answerDialog(path);
        chooseFromContextMenu(&opened, entry);
        QCOMPARE(warnings, QStringList());
        const LineStore &after = opened.lines()->store();
        QCOMPARE(after.runs().size(), own + before.runs().size());
        for (std::size_t run = 0; run < before.runs().size(); ++run) {
            const LineStore::Run &is = after.runs()[own + run];
            QVERIFY2(is.dice == before.runs()[run].dice,
                qPrintable(QStringLiteral("%1: run %2 of %3 dice opened as %4")
                               .arg(context)
                               .arg(run + 1)
                               .arg(before.runs()[run].dice)
                               .arg(is.dice)));
            QCOMPARE(is.range, before.runs()[run].range);
            // Start lines are taken relative to the file's first run, so the check holds also when
            // the file follows the 5 own lines.
            QCOMPARE(is.first - after.runs()[own].first, before.runs()[run].first);
        }
        // An appended list also holds the 5 own lines, so only the run checks above apply to it.
        if (own == 1)
            continue;
        QCOMPARE(lineDump(after), lineDump(before));
        LineStatistics actual;
        actual.recount(after);
        QCOMPARE(actual.lines(), expected.lines());
        QCOMPARE(actual.runs(), expected.runs());
        QCOMPARE(actual.sum(), expected.sum());
        QCOMPARE(actual.mean(), expected.mean());
        QCOMPARE(actual.standardDeviation(), expected.standardDeviation());
        QCOMPARE(actual.range(), expected.range());
        QCOMPARE(actual.dice(), expected.dice());
        QCOMPARE(actual.mixesDice(), expected.mixesDice());
        // Only the row of several dice counts mixes them.
        QCOMPARE(actual.mixesDice(), dice.size() > 1);
        // 60 is the largest number a Würfelzahlen file may hold, as the "Zahl über 60" row of
        // badFilesLeaveTheListAsItWas shows.
        for (int number = 0; number <= 60; ++number)
            QCOMPARE(actual.count(std::uint16_t(number)), expected.count(std::uint16_t(number)));
    }
}

void TestListOpener::emptyListsComeBackEmpty_data()
{
    QTest::addColumn<DrawKind>("kind");
    QTest::addColumn<Format>("format");
    const std::pair<const char *, DrawKind> kinds[] = { { "0 bis 10", DrawKind::Von0bis10 },
        { "Würfelzahlen", DrawKind::Wuerfelzahlen }, { "dreistellig", DrawKind::Dreistellig },
        { "a bis b", DrawKind::VonAbisB }, { "solange bis 6", DrawKind::SolangeBis6 } };
    // Five kinds in two formats: 10 rows.
    for (const auto &[name, kind] : kinds)
        for (const Format format : { Format::Text, Format::Csv })
            QTest::addRow("%s, %s", name, format == Format::Csv ? "CSV" : "Text") << kind << format;
}

void TestListOpener::emptyListsComeBackEmpty()
{
    QFETCH(DrawKind, kind);
    QFETCH(Format, format);
    NumberList empty;
    empty.lines()->setDrawKind(kind);
    const QString path = save(*empty.lines(), QStringLiteral("Leer"), format);
    QVERIFY(!path.isEmpty());

    NumberList list;
    draw(*list.lines(), kind, false);
    // The whole CSV text, run columns included, is what appending must leave unchanged.
    const QByteArray before = csvOf(list.lines()->store());
    // Appended, the empty list adds nothing; opened, it empties the list, as one step.
    answerDialog(path);
    chooseFromContextMenu(&list, QStringLiteral("Hinzufügen…"));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(csvOf(list.lines()->store()), before);
    answerDialog(path);
    chooseFromContextMenu(&list, QStringLiteral("Öffnen…"));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(list.lines()->lineCount(), 0);
    QCOMPARE(list.lines()->store().runs().size(), std::size_t(0));
    QCOMPARE(list.model()->rowCount(), 0);
    // Saved again, it is the same file.
    const QString again = save(*list.lines(), QStringLiteral("Wieder leer"), format);
    QFile first(path);
    QFile second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), first.readAll());
    // The next click draws into the empty list from line 1.
    list.lines()->drawRun(3);
    QCOMPARE(list.lines()->store().runs().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(list.lines()->store().lineAt(0)).section(u':', 0, 0),
        QStringLiteral("1"));
}

void TestListOpener::badFilesLeaveTheListAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    // A 1 and a 7 are no sums of as many dice.
    QTest::newRow("Zahl außerhalb") << QByteArray("1:  1\n2:  7\n") << 2;
    QTest::newRow("Zahl über 60") << QByteArray("1:  3\n2:  61\n") << 2;
    QTest::newRow("kein Doppelpunkt") << QByteArray("1:  3\n2:  4\n3 5\n") << 3;
    QTest::newRow("Zähler springt") << QByteArray("1:  3\n3:  4\n") << 2;
    // A CSV with only three columns whose third line has no number.
    QTest::newRow("CSV-Zeile falsch") << QByteArray("Lauf;Zeile;Zahl\n1;1;2\n1;2;x\n") << 3;
    // A run of 0 to 10 in a file opened into a list drawn as Würfelzahlen.
    QTest::newRow("CSV anderer Bereich") << QByteArray(
        "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle\n"
        "1;1;2;0;10;nein;;\n") << 2;
    QTest::newRow("Stelle über 56 Bit")
        << QByteArray("Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle\n"
                      "1;1;2;1;6;nein;5;72057594037927941\n")
        << 2;
    // The explicit size 10 keeps the bytes after the embedded zero; without it the array would end
    // at that zero.
    QTest::newRow("Binärdaten") << QByteArray("1:  3\n\x00\x01\x02\n", 10) << 2;
    QTest::newRow("nicht beendet") << QByteArray("1:  3\n2:  ") << 2;
}

void TestListOpener::badFilesLeaveTheListAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const QString path = folder.filePath(QStringLiteral("Kaputt.txt"));
    writeFile(path, bytes);
    NumberList list;
    draw(*list.lines(), DrawKind::Wuerfelzahlen, false);
    const QByteArray before = csvOf(list.lines()->store());
    const std::vector<RunParts> runsBefore = runsOf(list.lines()->store());

    // Opening and appending must each warn once and leave the lines and every run part as they
    // were.
    for (const QString &entry : { QStringLiteral("Öffnen…"), QStringLiteral("Hinzufügen…") }) {
        warnings.clear();
        answerDialog(path);
        chooseFromContextMenu(&list, entry);
        QCOMPARE(warnings.size(), 1);
        // The warning quotes the file's path in German quotation marks.
        QVERIFY2(warnings.front().contains(QStringLiteral("„%1“").arg(path)),
            qPrintable(warnings.front()));
        if (line > 0)
            QVERIFY2(warnings.front().contains(QStringLiteral("Zeile %1:").arg(line)),
                qPrintable(warnings.front()));
        QCOMPARE(csvOf(list.lines()->store()), before);
        QVERIFY(runsOf(list.lines()->store()) == runsBefore);
    }
    // A file that is not there is named too.
    warnings.clear();
    // A missing file is passed to appendFiles directly, with no dialog.
    list.appendFiles({ folder.filePath(QStringLiteral("fehlt.txt")) });
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.front().contains(QStringLiteral("fehlt.txt")));
    QCOMPARE(csvOf(list.lines()->store()), before);
}

void TestListOpener::aFileTooLongForTheRoomLeftIsRefused()
{
    NumberList source;
    source.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    source.lines()->drawRun(30);
    const QString path = save(*source.lines(), QStringLiteral("Dreißig"), Format::Text);

    NumberList list;
    list.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    // Capacity 50 with 25 lines drawn leaves 25 lines of room, so of the 30-line file the 26th
    // line would be the list's 51st.
    list.lines()->setCapacityForTesting(50);
    list.lines()->drawRun(25);
    const QByteArray before = csvOf(list.lines()->store());
    // Appending: 25 lines of room. Of two files that each fit, the second passes the limit.
    list.appendFiles({ path });
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(QStringLiteral("Zeile 26:")), qPrintable(warnings.front()));
    QCOMPARE(csvOf(list.lines()->store()), before);
    NumberList roomy;
    roomy.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    roomy.lines()->setCapacityForTesting(50);
    warnings.clear();
    // The first copy fits into the 50 lines, but the second's 21st line would be the 51st; the
    // whole append is refused, so even the first copy is not kept.
    roomy.appendFiles({ path, path });
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(QStringLiteral("Zeile 21:")), qPrintable(warnings.front()));
    QCOMPARE(roomy.lines()->lineCount(), 0);
    // Opening replaces the 25 lines, so the whole capacity is room.
    warnings.clear();
    answerDialog(path);
    // Opening replaces the list, so all 50 lines are room and the 30 lines fit.
    chooseFromContextMenu(&list, QStringLiteral("Öffnen…"));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(list.lines()->lineCount(), 30);
}

void TestListOpener::cancellingALongOpenLeavesTheList()
{
    NumberList source;
    source.lines()->setDrawKind(DrawKind::Von0bis10);
    // Eight runs of 60000 lines, 480000 lines in all, long enough to be cancelled halfway.
    for (int run = 0; run < 8; ++run)
        source.lines()->drawRun(60000);
    const QString path = save(*source.lines(), QStringLiteral("Lang"), Format::Csv);

    NumberList list;
    list.lines()->setDrawKind(DrawKind::Von0bis10);
    list.lines()->drawRun(10);
    const QByteArray before = csvOf(list.lines()->store());
    // The progress dialog is shown at once, and the open goes on in chunks of 4096; the timer
    // below can act only if the event loop gets turns while the open runs.
    ListOpener::setProgressDelayForTesting(0);
    ListOpener::setChunkSizeForTesting(4096);
    // Halfway through, the user presses "Abbrechen".
    bool cancelled = false;
    double shownAt = 0;
    QTimer watch;
    // Interval 0 makes the timer fire at each pass of the event loop.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        // Acts once per opening, only on a progress dialog that has reached half its maximum.
        if (!progress || cancelled || progress->value() < progress->maximum() / 2)
            return;
        // The share reached when cancelled; below 1 means the open had not finished.
        shownAt = double(progress->value()) / progress->maximum();
        QCOMPARE(progress->windowTitle(), QStringLiteral("Liste öffnen"));
        cancelled = true;
        progress->cancel();
    });
    watch.start();
    // Both entries are cancelled alike: no warning, and the list keeps its 10 lines and runs.
    for (const QString &entry : { QStringLiteral("Öffnen…"), QStringLiteral("Hinzufügen…") }) {
        cancelled = false;
        answerDialog(path);
        chooseFromContextMenu(&list, entry);
        QVERIFY(cancelled);
        QVERIFY(shownAt < 1);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(csvOf(list.lines()->store()), before);
    }
}

// Creates the application object the widgets need and runs every private slot as a test, with init
// and cleanup around each.
QTEST_MAIN(TestListOpener)
#include "tst_listopener.moc"
