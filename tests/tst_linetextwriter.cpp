// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "linetextwriter.h"

#include <QTest>

#include <charconv>
#include <iterator>
#include <numeric>

namespace {

using Format = LineTextWriter::Format;
using Spans = std::vector<LineTextWriter::RowSpan>;

constexpr NumberRange anyNumber { 0, 65535 };
const QByteArray csvHeader = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel\n";

// Runs of 3, 1 and 2 lines.
LineStore smallList()
{
    LineStore store;
    store.appendRun(std::vector<std::uint16_t> { 10, 11, 12 }, anyNumber);
    store.appendRun(std::vector<std::uint16_t> { 999 }, anyNumber);
    store.appendRun(std::vector<std::uint16_t> { 0, 65535 }, anyNumber);
    return store;
}

// The whole text, written into buffers of chunkSize bytes each; checks that no write passes its
// buffer and that every write but the last makes progress.
QByteArray writeAll(LineTextWriter &writer, std::size_t chunkSize)
{
    QByteArray text;
    std::vector<char> chunk(chunkSize + 16, '#');
    while (!writer.atEnd()) {
        const std::size_t length = writer.write(chunk.data(), chunkSize);
        if (length == 0)
            return "no progress";
        for (std::size_t k = chunkSize; k < chunk.size(); ++k)
            if (chunk[k] != '#')
                return "wrote past its buffer";
        text.append(chunk.data(), qsizetype(length));
    }
    return text;
}

// The expected text of the given rows (all where none are given), from the store's own
// formatting of single lines.
QByteArray expectedText(const LineStore &store, Format format, std::vector<int> rows = {})
{
    if (rows.empty()) {
        rows.resize(std::size_t(store.lineCount()));
        std::iota(rows.begin(), rows.end(), 0);
    }
    QByteArray text = format == Format::Csv ? csvHeader : "";
    // Appended in place: millions of lines, and each allocation counts under the sanitizers.
    const auto append = [&text](std::int64_t number, char after) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        text.append(digits, qsizetype(end - digits));
        text.append(after);
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        const int run = store.runOf(row);
        if (format == Format::Csv) {
            append(std::int64_t(run) + 1, ';');
            append(store.counterAt(row), ';');
            append(store.numberAt(row), ';');
            // The run's columns on the first row written of each run, and again after a gap.
            if (k == 0 || rows[k - 1] != row - 1 || store.runOf(rows[k - 1]) != run) {
                const NumberRange range = store.runs()[std::size_t(run)].range;
                append(range.lowest, ';');
                append(range.highest, ';');
                text.append(store.isWithoutRepetition(run) ? "ja;;;" : "nein;;;");
                const LineStore::Run &entry = store.runs()[std::size_t(run)];
                if (DrawKind(entry.kind) == DrawKind::Wuerfelzahlen || entry.dice > 1)
                    text.append(QByteArray::number(entry.dice));
                text.append('\n');
            } else {
                text.append(";;;;;\n");
            }
        } else {
            const std::string line = store.lineAt(row);
            text.append(line.data(), qsizetype(line.size()));
            text.append('\n');
        }
    }
    return text;
}

} // namespace

// The one text-forming path for copying and saving: both formats, any selection of lines, any
// buffer size.
class TestLineTextWriter : public QObject
{
    Q_OBJECT

private slots:
    void textOfSelectedLines_data();
    void textOfSelectedLines();
    void csvOfWholeList();
    void csvRunColumns_data();
    void csvRunColumns();
    void emptyList_data();
    void emptyList();
    void anyBufferSizeGivesSameText_data();
    void anyBufferSizeGivesSameText();
    void countersPastEveryDigitBoundaryAndTheWrap();
    void sizeBoundHoldsTheText_data();
    void sizeBoundHoldsTheText();
    void linesOverSeveralBlocks_data();
    void linesOverSeveralBlocks();
    void writesTheListAsItWasWhenMade_data();
    void writesTheListAsItWasWhenMade();
};

void TestLineTextWriter::textOfSelectedLines_data()
{
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("all") << Spans { { 0, 5 } }
                         << QByteArray("1:  10\n2:  11\n3:  12\n1:  999\n1:  0\n2:  65535\n");
    QTest::newRow("inside a run") << Spans { { 1, 1 } } << QByteArray("2:  11\n");
    QTest::newRow("across runs") << Spans { { 2, 4 } } << QByteArray("3:  12\n1:  999\n1:  0\n");
    QTest::newRow("unsorted and overlapping") << Spans { { 4, 5 }, { 0, 1 }, { 1, 2 },
        { 5, 5 } } << QByteArray("1:  10\n2:  11\n3:  12\n1:  0\n2:  65535\n");
    QTest::newRow("gaps") << Spans { { 0, 0 }, { 3, 3 }, { 5, 5 } }
                          << QByteArray("1:  10\n1:  999\n2:  65535\n");
    QTest::newRow("nothing") << Spans {} << QByteArray();
}

void TestLineTextWriter::textOfSelectedLines()
{
    QFETCH(Spans, spans);
    QFETCH(QByteArray, text);
    const LineStore store = smallList();
    LineTextWriter writer(store, Format::Text, spans);
    QCOMPARE(writer.lineCount(), std::int64_t(text.count('\n')));
    QCOMPARE(writeAll(writer, 4096), text);
    QCOMPARE(writer.linesWritten(), writer.lineCount());
}

void TestLineTextWriter::csvOfWholeList()
{
    const LineStore store = smallList();
    LineTextWriter writer(store, Format::Csv);
    QCOMPARE(writeAll(writer, 4096),
        csvHeader
            + "1;1;10;0;65535;nein;;;\n1;2;11;;;;;;\n1;3;12;;;;;;\n2;1;999;0;65535;nein;;;\n"
              "3;1;0;0;65535;nein;;;\n3;2;65535;;;;;;\n");
}

void TestLineTextWriter::csvRunColumns_data()
{
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<QByteArray>("rows");
    // Die rolls name their dice, one or more; other draws leave Würfel empty.
    QTest::newRow("whole list") << Spans { { 0, 9 } }
                                << QByteArray("1;1;5;5;5;nein;4294967295;0;\n"
                                              "2;1;#1;1;3;ja;;;\n2;2;#2;;;;;;\n2;3;#3;;;;;;\n"
                                              "3;1;0;0;65535;nein;0;18446744073709551615;\n"
                                              "3;2;65535;;;;;;\n"
                                              "4;1;4;1;6;nein;;;1\n"
                                              "5;1;2;2;12;nein;;;2\n5;2;12;;;;;;\n"
                                              "6;1;60;10;60;nein;;;10\n");
    // A copy of lines from the middle of runs still says where each run came from.
    QTest::newRow("from the middle of runs")
        << Spans { { 2, 2 }, { 5, 5 }, { 8, 8 } }
        << QByteArray("2;2;#2;1;3;ja;;;\n3;2;65535;0;65535;nein;0;18446744073709551615;\n"
                      "5;2;12;2;12;nein;;;2\n");
}

void TestLineTextWriter::csvRunColumns()
{
    QFETCH(Spans, spans);
    QFETCH(QByteArray, rows);
    LineStore store;
    store.appendRun(std::vector<std::uint16_t> { 5 }, { 5, 5 });
    store.appendRun(3, { 1, 3 }, DrawRules::OhneWiederholung({ 1, 3 }), true);
    store.appendRun(std::vector<std::uint16_t> { 0, 65535 }, anyNumber);
    const auto dice = [&store](std::vector<std::uint16_t> sums, std::uint8_t count) {
        store.appendRun(RunRecord { { DrawKind::Wuerfelzahlen, DrawRules::diceRange(count), false,
                            false, count } },
            sums.size(), [next = sums.begin()]() mutable { return *next++; });
    };
    dice({ 4 }, 1);
    dice({ 2, 12 }, 2);
    dice({ 60 }, 10);
    // The numbers of the run without repetition, whatever the generator gave.
    for (int k = 1; k <= 3; ++k)
        rows.replace("#" + QByteArray::number(k), QByteArray::number(store.numberAt(k)));
    LineTextWriter writer(store, Format::Csv, spans);
    std::vector<int> asked;
    writer.setRunSeeds([&](int run) -> std::optional<RunSeed> {
        asked.push_back(run);
        if (run == 0)
            return RunSeed { 4294967295u, 0 };
        if (run == 2)
            return RunSeed { 0, 18446744073709551615u };
        return std::nullopt;
    });
    const QByteArray text = writeAll(writer, 100);
    QCOMPARE(text, csvHeader + rows);
    // Once for each run written, in order.
    QCOMPARE(asked.size(), std::size_t(rows.count(";nein;") + rows.count(";ja;")));
    QVERIFY(std::is_sorted(asked.begin(), asked.end()));
    QVERIFY(writer.sizeBound() >= std::size_t(text.size()));
}

void TestLineTextWriter::emptyList_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("text") << Format::Text << QByteArray();
    QTest::newRow("csv") << Format::Csv << csvHeader;
}

void TestLineTextWriter::emptyList()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, text);
    const LineStore store;
    LineTextWriter writer(store, format);
    QCOMPARE(writeAll(writer, 4096), text);
    QVERIFY(writer.atEnd());
}

void TestLineTextWriter::anyBufferSizeGivesSameText_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("chunkSize");
    // The smallest buffers that take a line, for text and for a run's first CSV row, and a
    // little more.
    constexpr int csvRoom = int(LineTextWriter::maxLineBytes) + 8;
    const std::vector<int> textSizes { 32, 33, 47, 100, 4096, 1 << 20 };
    const std::vector<int> csvSizes { csvRoom, csvRoom + 1, csvRoom + 15, 4096, 1 << 20 };
    for (const Format format : { Format::Text, Format::Csv })
        for (const int size : format == Format::Text ? textSizes : csvSizes) {
            const QByteArray name
                = (format == Format::Csv ? "csv " : "text ") + QByteArray::number(size);
            QTest::newRow(name.constData()) << format << size;
        }
}

void TestLineTextWriter::anyBufferSizeGivesSameText()
{
    QFETCH(Format, format);
    QFETCH(int, chunkSize);
    // Twelve runs, so that run numbers reach two digits.
    LineStore store;
    for (int run = 1; run <= 12; ++run)
        store.appendRun(std::size_t(run * 50), anyNumber, [run] { return run * 5000 + 7; });
    LineTextWriter writer(store, format);
    QCOMPARE(writeAll(writer, std::size_t(chunkSize)), expectedText(store, format));
}

void TestLineTextWriter::countersPastEveryDigitBoundaryAndTheWrap()
{
    // Only a run of rolls until a six could be this long: its counter is a 16-bit number.
    LineStore store;
    std::vector<std::uint16_t> numbers(70000);
    std::iota(numbers.begin(), numbers.end(), std::uint16_t(0));
    store.appendRun(numbers, anyNumber);
    store.appendRun(std::vector<std::uint16_t> { 1 }, anyNumber);
    for (const Format format : { Format::Text, Format::Csv }) {
        LineTextWriter writer(store, format);
        QCOMPARE(writeAll(writer, 1000), expectedText(store, format));
    }
    // Starting in the middle of a run picks up its counter there.
    LineTextWriter middle(store, Format::Text, { { 65534, 65536 } });
    QCOMPARE(writeAll(middle, 100), QByteArray("65535:  65534\n0:  65535\n1:  0\n"));
}

void TestLineTextWriter::sizeBoundHoldsTheText_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("number");
    for (const Format format : { Format::Text, Format::Csv }) {
        const char *name = format == Format::Csv ? "csv" : "text";
        QTest::addRow("%s, one short line", name) << format << 1 << 5;
        for (const int lines : { 2, 3, 4 })
            QTest::addRow("%s, %d short lines", name, lines) << format << lines << 5;
        QTest::addRow("%s, a full run of the longest numbers", name) << format << 65535 << 65535;
    }
}

void TestLineTextWriter::sizeBoundHoldsTheText()
{
    QFETCH(Format, format);
    QFETCH(int, lines);
    QFETCH(int, number);
    LineStore store;
    store.appendRun(
        std::vector<std::uint16_t>(std::size_t(lines), std::uint16_t(number)), anyNumber);
    LineTextWriter writer(store, format);
    std::vector<char> buffer(writer.sizeBound());
    const std::size_t length = writer.write(buffer.data(), buffer.size());
    QVERIFY(writer.atEnd());
    QCOMPARE(QByteArray(buffer.data(), qsizetype(length)), expectedText(store, format));

    // The same with the longest run columns on each run's first row: a seed and a position of
    // the most digits. A row after the first needs no room for them.
    const auto longestSeeds = [](int) {
        return std::optional<RunSeed>(RunSeed { 4294967295U, ~std::uint64_t(0) });
    };
    LineTextWriter seeded(store, format);
    seeded.setRunSeeds(longestSeeds);
    LineTextWriter reference(store, format);
    reference.setRunSeeds(longestSeeds);
    std::vector<char> room(seeded.sizeBound());
    const std::size_t seededLength = seeded.write(room.data(), room.size());
    QVERIFY(seeded.atEnd());
    QCOMPARE(QByteArray(room.data(), qsizetype(seededLength)), writeAll(reference, 1 << 20));
}

void TestLineTextWriter::linesOverSeveralBlocks_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("whole");
    QTest::newRow("text, whole list") << int(Format::Text) << true;
    QTest::newRow("CSV, whole list") << int(Format::Csv) << true;
    QTest::newRow("text, spans across block ends") << int(Format::Text) << false;
}

void TestLineTextWriter::linesOverSeveralBlocks()
{
    QFETCH(int, format);
    QFETCH(bool, whole);
    // Clicks of 65,535 lines over three blocks of the store, their numbers following their rows.
    LineStore store;
    int next = 0;
    while (store.lineCount() < 2 * LineStore::blockSize + 1000)
        store.appendRun(65535, anyNumber, [&] { return std::uint16_t(next++ % 65521); });
    const int block = LineStore::blockSize;
    const Spans spans = whole
        ? Spans { { 0, store.lineCount() - 1 } }
        : Spans { { block - 5, block + 5 }, { 2 * block - 1, 2 * block }, { 7, 9 } };
    LineTextWriter writer(store, Format(format), spans);
    const QByteArray text = writeAll(writer, std::size_t(1) << 20);

    // The recount: every line formed on its own, from the store's single-line form.
    std::vector<int> rows;
    for (const auto &span : spans)
        for (int row = span.first; row <= span.last; ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    for (const int row : rows)
        QCOMPARE(store.numberAt(row), std::uint16_t(row % 65521));
    const QByteArray expected = expectedText(store, Format(format), rows);
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
}

void TestLineTextWriter::writesTheListAsItWasWhenMade_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("change");
    for (const auto &[format, name] : { std::pair(Format::Text, "text"), { Format::Csv, "CSV" } })
        for (const char *change : { "clear", "append", "clear and append" })
            QTest::addRow("%s, %s", name, change) << int(format) << QString::fromLatin1(change);
}

void TestLineTextWriter::writesTheListAsItWasWhenMade()
{
    QFETCH(int, format);
    QFETCH(QString, change);
    // A list ending inside its second block, so that an append writes into a block the writer
    // reads.
    LineStore store;
    int next = 0;
    while (store.lineCount() < LineStore::blockSize + 5000)
        store.appendRun(65535, anyNumber, [&] { return std::uint16_t(next++ % 65521); });
    // The same list in every row: its text is formed once for each format.
    static QByteArray expectedOf[2];
    QByteArray &expected = expectedOf[format == int(Format::Csv)];
    if (expected.isEmpty())
        expected = expectedText(store, Format(format));
    const int lines = store.lineCount();

    LineTextWriter writer(store, Format(format));
    std::vector<char> chunk(std::size_t(1) << 16);
    QByteArray text;
    bool changed = false;
    while (!writer.atEnd()) {
        text.append(chunk.data(), qsizetype(writer.write(chunk.data(), chunk.size())));
        if (!changed) {
            // As a click or "alle löschen" would while a save lets events through.
            if (change.contains(QLatin1String("clear")))
                store.clear();
            if (change.contains(QLatin1String("append")))
                store.appendRun(LineStore::blockSize, anyNumber, [] { return 7; });
            changed = true;
        }
    }
    QCOMPARE(writer.linesWritten(), std::int64_t(lines));
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
}

QTEST_APPLESS_MAIN(TestLineTextWriter)
#include "tst_linetextwriter.moc"
