// SPDX-License-Identifier: GPL-3.0-or-later
#include "linestore.h"
#include "listprinter.h"
#include "textprinter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <stdexcept>

// A list printed through QPrinter to a PDF file, read back with poppler's pdfinfo and pdftotext
// as a reader of the file would: its pages, every page's header, and every line in list order,
// read down each column.
class TestListPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLineOnceInOrderDownEachColumn_data();
    void everyLineOnceInOrderDownEachColumn();
    void widerPagesTakeMoreColumns();
    void printsTheChosenPagesOnly();
    void anEmptyListPrintsOneHeaderPage();
    void printsTheListAsItWasWhenMade_data();
    void printsTheListAsItWasWhenMade();
    void aDeviceThatCannotBePaintedIsReported();
    void aTextPrintsEveryWordInOrderUnderItsHeader();

private:
    QString pdfPath(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

namespace {

// Fixed print time handed to every ListPrinter here; the first test expects it in each page
// header, written out in German long form with hours and minutes.
const QDateTime printed(QDate(2026, 12, 17), QTime(9, 5));

// Runs a tool and returns its standard output; a timeout after 60 seconds or a nonzero exit
// returns a marked message with the tool's error output instead, so a failed tool makes the
// caller's checks fail visibly rather than pass on empty text.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    // On a failed run the message has no "Pages:" line, so no match is found and -1 comes back,
    // which never equals a real page count.
    const auto match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run("pdfinfo", { path }));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page, laid out as on paper.
QStringList pdfText(const QString &path)
{
    // pdftotext ends each page with a form feed, so splitting on it gives one entry per page plus
    // an empty tail, which is dropped next.
    QStringList pages = run("pdftotext", { "-layout", path, "-" }).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Lines are rebuilt from the text rather than copied, so the spacing pdftotext chose between
// counter and number does not matter.
struct PageLines
{
    // "counter:  number" of each line of the page, in list order.
    QStringList lines;
    // The lines side by side in the fullest text row: the columns of the page.
    int columns = 0;
};

// Reads a page's lines down each column: the k-th line of a text row is in column k, and a
// column holds as many lines as the page has rows of lines.
PageLines readDownColumns(const QString &page)
{
    // The pattern needs whitespace after the colon, so a header time such as "09:05" is not taken
    // for a line.
    static const QRegularExpression line(QStringLiteral("(\\d+):\\s+(\\d+)"));
    QList<QStringList> rows;
    for (const QString &text : page.split(QLatin1Char('\n'))) {
        QStringList row;
        for (const auto &match : line.globalMatch(text))
            row << match.captured(1) + QStringLiteral(":  ") + match.captured(2);
        if (!row.isEmpty())
            rows << row;
    }
    PageLines result;
    // Example: rows holding 3, 3 and 2 lines give 3 columns; column 0 takes the first line of all
    // three rows, column 2 only from the first two rows.
    for (const QStringList &row : rows)
        result.columns = std::max(result.columns, int(row.size()));
    for (int column = 0; column < result.columns; ++column)
        for (const QStringList &row : rows)
            if (column < row.size())
                result.lines << row[column];
    return result;
}

// The list as the store holds it now, one string per line; comparing it with readDownColumns
// output relies on lineAt giving the same "counter:  number" form.
QStringList storeLines(const LineStore &store)
{
    QStringList lines;
    for (int row = 0; row < store.lineCount(); ++row)
        lines << QString::fromStdString(store.lineAt(row));
    return lines;
}

// High-resolution PDF output at the given paper size and orientation; the file at path is
// overwritten by each print.
void setUp(QPrinter &printer, const QString &path, QPageSize::PageSizeId size,
    QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(size));
    printer.setPageOrientation(orientation);
}

// A printer's pages as printed on A4 to a PDF file at path: how many it said, how many the file
// has and the text of each.
struct Printout
{
    int pages;
    int filePages;
    QStringList text;
};

// The page count is asked of the same device before printing, so it reflects that device's paper
// and resolution.
Printout printOnA4(const ListPrinter &printer, const QString &path)
{
    QPrinter device(QPrinter::HighResolution);
    setUp(device, path, QPageSize::A4, QPageLayout::Portrait);
    const int pages = printer.pageCount(device);
    printer.print(device);
    return { pages, pdfPages(path), pdfText(path) };
}

} // namespace

void TestListPrinter::initTestCase()
{
    // Skipping here skips every test, since all of them read text back from the PDF.
    QVERIFY(folder.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void TestListPrinter::everyLineOnceInOrderDownEachColumn_data()
{
    QTest::addColumn<QList<int>>("runs");
    QTest::addColumn<int>("highest");

    // Runs of these lengths, numbers from 0 to highest: one line, a short page, several pages
    // whose last one is partly filled, counters of five digits, and runs that start again at 1.
    QTest::newRow("one line") << QList<int> { 1 } << 6;
    QTest::newRow("dice, one page") << QList<int> { 40 } << 6;
    QTest::newRow("dice, pages") << QList<int> { 1500 } << 6;
    QTest::newRow("several runs") << QList<int> { 300, 7, 1200 } << 10;
    QTest::newRow("wide lines") << QList<int> { 12000 } << 65535;
}

void TestListPrinter::everyLineOnceInOrderDownEachColumn()
{
    QFETCH(QList<int>, runs);
    QFETCH(int, highest);
    // The seed is logged so a failing random list can be drawn again.
    const unsigned seed = std::random_device {}();
    qInfo("seed %u", seed);
    std::mt19937 generator(seed);
    // The distribution includes both ends, so 0 and highest can both appear; 65535 still fits the
    // std::uint16_t bound in the record.
    std::uniform_int_distribution<int> number(0, highest);
    LineStore store;
    for (int length : runs)
        store.appendRun(RunRecord { { DrawKind::Given, { 0, std::uint16_t(highest) } }, 4711 },
            std::size_t(length), [&] { return number(generator); });

    const ListPrinter printer(
        store, QStringLiteral("Würfelzahlen"), printed, QFont(QStringLiteral("Liberation Sans")));
    const Printout printout = printOnA4(printer, pdfPath(QStringLiteral("lines.pdf")));
    const int pages = printout.pages;
    QCOMPARE(printout.filePages, pages);
    const QStringList &text = printout.text;
    QCOMPARE(text.size(), pages);
    QStringList lines;
    int columns = 0;
    for (int page = 0; page < pages; ++page) {
        const QString &onPage = text[page];
        QVERIFY2(onPage.contains(QStringLiteral("Würfelzahlen")), qPrintable(onPage));
        QVERIFY2(onPage.contains(QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages)),
            qPrintable(onPage));
        QVERIFY2(
            onPage.contains(QStringLiteral("17. Dezember 2026 um 09:05 Uhr")), qPrintable(onPage));
        QVERIFY2(onPage.contains(QStringLiteral("Startwert 4711")), qPrintable(onPage));
        // Grouped in German, e.g. 12000 lines read "12.000 Zeilen", and a single line takes the
        // singular "Zeile".
        const QString count = QLocale(QLocale::German).toString(store.lineCount());
        QVERIFY2(onPage.contains(count + (store.lineCount() == 1 ? " Zeile" : " Zeilen")),
            qPrintable(onPage));
        const PageLines read = readDownColumns(onPage);
        // Every page but the last is full: as many columns as the first page.
        if (page == 0)
            columns = read.columns;
        else if (page + 1 < pages)
            QCOMPARE(read.columns, columns);
        lines << read.lines;
    }
    // Joining all pages read down their columns must give the whole store, proving no line is
    // lost, repeated or out of order across page breaks.
    QCOMPARE(lines, storeLines(store));
}

void TestListPrinter::widerPagesTakeMoreColumns()
{
    LineStore store;
    // 3000 lines fill more than one portrait page, so the first page is full in both orientations
    // and its columns are comparable.
    store.appendRun(3000, NumberRange { 1, 6 }, [] { return 6; });
    const ListPrinter printer(store, QStringLiteral("Würfelzahlen"), printed, QFont());
    int columns[2] = {};
    int pages[2] = {};
    // QPageLayout::Portrait and Landscape are 0 and 1, so they index the two arrays directly and
    // name the two PDF files.
    for (auto orientation : { QPageLayout::Portrait, QPageLayout::Landscape }) {
        QPrinter device(QPrinter::HighResolution);
        const QString path = pdfPath(QStringLiteral("orientation%1.pdf").arg(orientation));
        setUp(device, path, QPageSize::A4, orientation);
        pages[orientation] = printer.pageCount(device);
        printer.print(device);
        columns[orientation] = readDownColumns(pdfText(path).value(0)).columns;
    }
    QVERIFY2(columns[QPageLayout::Landscape] > columns[QPageLayout::Portrait],
        qPrintable(QStringLiteral("%1 columns across, %2 up").arg(columns[1]).arg(columns[0])));
    QVERIFY(pages[QPageLayout::Portrait] > 1);
}

void TestListPrinter::printsTheChosenPagesOnly()
{
    LineStore store;
    // Numbers cycle 0, 1, …, 10, 0, …, giving a list long enough for at least four pages.
    store.appendRun(4000, NumberRange { 0, 10 }, [n = 0]() mutable { return n++ % 11; });
    const ListPrinter printer(store, QStringLiteral("0 bis 10"), printed, QFont());
    QPrinter device(QPrinter::HighResolution);
    const QString path = pdfPath(QStringLiteral("range.pdf"));
    setUp(device, path, QPageSize::A4, QPageLayout::Portrait);
    const int pages = printer.pageCount(device);
    QVERIFY(pages >= 4);
    // Pages 2 and 3, counted from 1; the header still states the full page count.
    printer.print(device, 2, 3);
    QCOMPARE(pdfPages(path), 2);
    const QStringList text = pdfText(path);
    QVERIFY(text.value(0).contains(QStringLiteral("Seite 2 von %1").arg(pages)));
    QVERIFY(text.value(1).contains(QStringLiteral("Seite 3 von %1").arg(pages)));
    const QStringList all = storeLines(store);
    const QStringList second = readDownColumns(text.value(0)).lines;
    // Page 1 holds as many lines as page 2 because only the last page can be partly filled and
    // page 2 is not last here, so page 2 starts at index perPage.
    const int perPage = int(second.size());
    QCOMPARE(second, all.mid(perPage, perPage));
}

void TestListPrinter::anEmptyListPrintsOneHeaderPage()
{
    LineStore store;
    // With no lines the printer still yields one page carrying just the header.
    const ListPrinter printer(store, QStringLiteral("solange bis 6"), printed, QFont());
    QPrinter device(QPrinter::HighResolution);
    const QString path = pdfPath(QStringLiteral("empty.pdf"));
    // A5 paper, unlike the other tests, to show the single header page does not depend on A4.
    setUp(device, path, QPageSize::A5, QPageLayout::Portrait);
    QCOMPARE(printer.pageCount(device), 1);
    printer.print(device);
    QCOMPARE(pdfPages(path), 1);
    const QString page = pdfText(path).value(0);
    QVERIFY2(page.contains(QStringLiteral("Seite 1 von 1")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("0 Zeilen")), qPrintable(page));
}

void TestListPrinter::printsTheListAsItWasWhenMade_data()
{
    // What happens to the list between the printer's making and the print: the preview stays
    // open while the window is clicked or cleared ("alle löschen").
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<int>("appended");
    QTest::newRow("cleared") << true << 0;
    QTest::newRow("cleared and drawn anew") << true << 5000;
    QTest::newRow("clicked on") << false << 3000;
}

void TestListPrinter::printsTheListAsItWasWhenMade()
{
    QFETCH(bool, cleared);
    QFETCH(int, appended);
    LineStore store;
    // 700 plus 300 lines make 1000, printed in the header as "1.000 Zeilen".
    store.appendRun(700, NumberRange { 0, 10 }, [n = 0]() mutable { return n++ % 11; });
    store.appendRun(300, NumberRange { 1, 6 }, [] { return 4; });
    const QStringList before = storeLines(store);
    const ListPrinter printer(store, QStringLiteral("0 bis 10"), printed, QFont());
    // Clearing and appending happen after the printer is made and before it prints; the later
    // lines take the value 999 in range 100 to 999, so any of them reaching the page would break
    // the comparison.
    if (cleared)
        store.clear();
    store.appendRun(std::size_t(appended), NumberRange { 100, 999 }, [] { return 999; });

    const Printout printout = printOnA4(printer, pdfPath(QStringLiteral("then.pdf")));
    QCOMPARE(printout.filePages, printout.pages);
    QStringList lines;
    for (const QString &page : printout.text) {
        // Every header must still count the 1000 lines from construction time, not the store's
        // current size.
        QVERIFY2(page.contains(QStringLiteral("1.000 Zeilen")), qPrintable(page));
        lines << readDownColumns(page).lines;
    }
    QCOMPARE(lines, before);
}

void TestListPrinter::aDeviceThatCannotBePaintedIsReported()
{
    LineStore store;
    store.appendRun(10, NumberRange { 1, 6 }, [] { return 3; });
    const ListPrinter printer(store, QStringLiteral("Würfelzahlen"), printed, QFont());
    QPrinter device(QPrinter::HighResolution);
    // The file lies in a folder that does not exist, so the PDF cannot be opened for painting and
    // print is expected to throw.
    setUp(device, folder.filePath(QStringLiteral("no such folder/list.pdf")), QPageSize::A4,
        QPageLayout::Portrait);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printer.print(device));
}

void TestListPrinter::aTextPrintsEveryWordInOrderUnderItsHeader()
{
    // A record's lines over several pages, one of them far wider than the page.
    QString text;
    // 150 short lines, enough for at least two A4 pages.
    for (int line = 1; line <= 150; ++line)
        text += QStringLiteral("Zeile %1: Wort%2\n").arg(line).arg(line * 7);
    QStringList wide;
    // 120 five-digit numbers 40000 to 40119, all starting with 4, joined into one line far wider
    // than the page.
    for (int k = 0; k < 120; ++k)
        wide << QString::number(40000 + k);
    text += QStringLiteral("Zahlen: ") + wide.join(u' ') + u'\n';
    const TextPrinter printer(QStringLiteral("Ziehungsprotokoll"), text);
    QPrinter device(QPrinter::HighResolution);
    const QString path = pdfPath(QStringLiteral("text.pdf"));
    setUp(device, path, QPageSize::A4, QPageLayout::Portrait);
    const int pages = printer.pageCount(device);
    printer.print(device);
    QVERIFY(pages >= 2);
    QCOMPARE(pdfPages(path), pages);
    const QStringList printed = pdfText(path);
    QCOMPARE(printed.size(), pages);
    QStringList words;
    for (int page = 0; page < pages; ++page) {
        QStringList lines = printed[page].split(u'\n', Qt::SkipEmptyParts);
        // The first non-empty line of each page is its header; simplified collapses the layout
        // spacing between title and page label.
        const QString header = lines.takeFirst().simplified();
        QCOMPARE(
            header, QStringLiteral("Ziehungsprotokoll Seite %1 von %2").arg(page + 1).arg(pages));
        for (const QString &line : lines)
            words << line.split(u' ', Qt::SkipEmptyParts);
    }
    // Every word of the source appears once and in order, so no word was cut or lost where the
    // wide line was broken or a page ended.
    QCOMPARE(words, text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    // The wide line was broken, and goes on indented.
    const QStringList lines = printer.printedLines(device);
    // 151 source lines printing as more than 151 proves the wide line was split.
    QVERIFY(lines.size() > 151);
    // The continuation of the broken line starts with four spaces and then a number beginning with
    // 4.
    QVERIFY(lines.last().startsWith(QStringLiteral("    4")));
}

QTEST_MAIN(TestListPrinter)
#include "tst_listprinter.moc"
