// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "frequencychart.h"
#include "listprinter.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "palettes.h"
#include "printpreview.h"
#include "random.h"
#include "readablecolour.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Printing through the real window: "Drucken…" in every list's menu and Ctrl+P open Qt's print
// preview of the list, a print of many pages is asked about first, and the statistics window's
// "Drucken…" prints its figures, table and chart.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuAndCtrlPOpenThePreview_data();
    void menuAndCtrlPOpenThePreview();
    void manyPagesAreAskedAboutFirst_data();
    void manyPagesAreAskedAboutFirst();
    void theQuestionNamesThePagesInGerman();
    void statisticsPrintOnOnePage();
    void statisticsPrintDarkOnWhiteInADarkPalette();
    void longFrequencyTableGoesOnWholeOnFurtherPages();
    void printoutsNameTheSeedsTheLinesCameFrom();

private:
    // What a print preview showed, read from the dialog by previewOpenedBy: its window title and
    // the number of pages its preview widget drew.
    struct Preview
    {
        QString title;
        // -1 is only the default; previewOpenedBy fills this only from a widget whose page count
        // is above zero, so a returned preview always holds a real count.
        int pages = -1;
    };

    // Looks the list up by object name among the form's children; Qt's findChild gives null when
    // no child has that name, and the tests use the pointer without checking.
    NumberList *list(const char *name) const;
    // The count goes into the e_anzahl field before any click, so every click of the button draws
    // that many lines. The seeds test expects 3,000 lines clicked twice to give "6.000 Zeilen", so
    // the clicks add up in the list.
    void fill(const char *button, int count, int clicks = 1);
    // Runs trigger; returns the print preview it opened (closed again), if any.
    std::optional<Preview> previewOpenedBy(const std::function<void()> &trigger);
    // Gives null when the context menu opened no statistics window, or when the window did not
    // report itself up to date within QTest::qWaitFor's default timeout; callers QVERIFY the
    // result.
    StatisticsWindow *openStatistics(const char *listName);

    // Made before the form in init and reset after it in cleanup, so messages raised while the
    // form is destroyed still count against the test.
    std::unique_ptr<ErrorCollector> errors;
    std::unique_ptr<Tfgenerator> form;
    // One temporary folder for the whole test case; each test writes its PDFs and pictures under
    // its own file names in it.
    QTemporaryDir folder;
};

namespace {

// Runs an outside tool and returns what it printed. On a timeout after 60 seconds, a failed start
// or a non-zero exit it returns a "<program failed>" text, so later text checks fail with that
// text instead of reading empty output.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started at all.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" count out of pdfinfo's report. When pdfinfo fails, run's failure text has no
// such line and the result is -1, which never equals a real page count.
int pdfPages(const QString &path)
{
    const auto match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run("pdfinfo", { path }));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

void TestPrinting::initTestCase()
{
    // Set once before any window exists, so every statistics window in every test is made with no
    // refresh delay.
    StatisticsWindow::setRefreshDelayForTesting(0);
    // Every PDF and picture path below is built in this folder, so an unusable folder stops the
    // whole test case here.
    QVERIFY(folder.isValid());
}

void TestPrinting::init()
{
    // A fresh collector and a fresh window for each test, so lists, seeds and messages never carry
    // over from one test to the next.
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    // Mouse and key clicks only reach the window once it is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Every test draws from seed 4711; the printouts test expects "Startwert 4711" and the
    // statistics test expects SeedInUse() on paper.
    form->startFrom(4711);
}

void TestPrinting::cleanup()
{
    // The window goes first so that anything it reports while closing is collected and compared on
    // the next line.
    form.reset();
    QCOMPARE(errors->messages, QStringList());
    errors.reset();
}

NumberList *TestPrinting::list(const char *name) const
{
    return form->findChild<NumberList *>(QLatin1String(name));
}

void TestPrinting::fill(const char *button, int count, int clicks)
{
    form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(QString::number(count));
    for (int click = 0; click < clicks; ++click)
        QTest::mouseClick(form->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

std::optional<TestPrinting::Preview> TestPrinting::previewOpenedBy(
    const std::function<void()> &trigger)
{
    // Stays empty when trigger returns without a print preview ever showing, for example when the
    // question about many pages was answered No.
    std::optional<Preview> seen;
    // The preview is modal: it is read and closed from the event loop it runs.
    QTimer watch;
    // Polls every 20 ms. While the modal dialog runs its own event loop inside trigger, the timer
    // keeps firing there, which is the only moment the dialog can be seen.
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        // A question box is modal too; the cast gives null for it, so the poll skips it and leaves
        // it to the answer set with PrintPreview::setNextAnswer or to the test's own timer.
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *widget = dialog->findChild<QPrintPreviewWidget *>();
        // The pages are drawn once the dialog has shown.
        if (!widget || widget->pageCount() == 0)
            return;
        seen = Preview { dialog->windowTitle(), widget->pageCount() };
        // Rejecting ends the dialog's event loop, so trigger returns and no document is sent to
        // the printer.
        dialog->reject();
    });
    watch.start();
    trigger();
    watch.stop();
    return seen;
}

StatisticsWindow *TestPrinting::openStatistics(const char *listName)
{
    // The menu entry opens the window as a child of the form; findChild then takes the first one
    // found.
    chooseFromContextMenu(list(listName), QStringLiteral("Statistik…"));
    auto *window = form->findChild<StatisticsWindow *>();
    if (!window || !QTest::qWaitFor([window] { return window->isUpToDate(); }))
        return nullptr;
    return window;
}

void TestPrinting::menuAndCtrlPOpenThePreview_data()
{
    // Each list is filled through its own button and then printed once by its context menu and
    // once by Ctrl+P, giving ten rows.
    QTest::addColumn<QByteArray>("listName");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("byKey");
    for (const auto &[listName, button] : { std::pair { "ListBox1", "b_von0bis10" },
             { "ListBox2", "b_wuerfelzahlen" }, { "ListBox3", "b_nurdreistellig" },
             { "ListBox4", "b_vonabisb" }, { "ListBox5", "b_solangebis6" } }) {
        QTest::addRow("%s, menu", listName) << QByteArray(listName) << QByteArray(button) << false;
        QTest::addRow("%s, Ctrl+P", listName) << QByteArray(listName) << QByteArray(button) << true;
    }
}

void TestPrinting::menuAndCtrlPOpenThePreview()
{
    QFETCH(QByteArray, listName);
    QFETCH(QByteArray, button);
    QFETCH(bool, byKey);
    // These bounds are set for every row; they matter for the a-to-b button, so ListBox4 gets
    // numbers from 1 to 99.
    form->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("1"));
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("99"));
    // Two clicks of 700, so each list holds two runs before it is printed.
    fill(button.constData(), 700, 2);
    NumberList *view = list(listName.constData());

    const auto preview = previewOpenedBy([&] {
        if (byKey) {
            // The shortcut is only pressed after the list has focus, since the key event is sent
            // to the list itself.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
        } else {
            chooseFromContextMenu(view, QStringLiteral("Drucken…"));
        }
    });
    QVERIFY(preview);
    QCOMPARE(preview->title, QStringLiteral("Druckvorschau – ") + view->caption());
    // The preview shows the pages the list takes on the printer it was opened with.
    QPrinter printer(QPrinter::HighResolution);
    // The expected count comes from a separate ListPrinter on a fresh high-resolution printer, so
    // it matches only if the preview lays the pages out on the same default printer settings.
    const ListPrinter pages(view->lines()->store(), view->caption(), QDateTime(), view->font());
    QCOMPARE(preview->pages, pages.pageCount(printer));
}

void TestPrinting::manyPagesAreAskedAboutFirst_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("previewed");
    // 1,000 dice lines stay at or under PrintPreview::pagesWithoutQuestion pages and 65,535 go
    // over it, as the first comparison of the test checks before anything is printed.
    QTest::newRow("few pages, no question") << 1000 << QMessageBox::No << true;
    QTest::newRow("many pages, no") << 65535 << QMessageBox::No << false;
    QTest::newRow("many pages, yes") << 65535 << QMessageBox::Yes << true;
}

void TestPrinting::manyPagesAreAskedAboutFirst()
{
    QFETCH(int, lines);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, previewed);
    fill("b_wuerfelzahlen", lines);
    NumberList *view = list("ListBox2");
    QPrinter printer(QPrinter::HighResolution);
    const ListPrinter pages(view->lines()->store(), view->caption(), QDateTime(), view->font());
    // Guards the data rows: if the page layout changed so that 1,000 lines asked or 65,535 did
    // not, the rows would no longer test what they name.
    QCOMPARE(pages.pageCount(printer) > PrintPreview::pagesWithoutQuestion, lines > 1000);

    // The answer is set in advance so the question box takes it at once and never waits for a
    // click.
    PrintPreview::setNextAnswer(answer);
    // Emitting the signal directly starts the same print path as the menu and Ctrl+P, without
    // opening a menu.
    const auto preview = previewOpenedBy([&] { emit view->printRequested(); });
    QCOMPARE(bool(preview), previewed);
    if (preview)
        QCOMPARE(preview->pages, pages.pageCount(printer));
    // A print of few pages asks nothing, so that answer is still waiting: taken back here.
    if (lines <= 1000)
        PrintPreview::setNextAnswer(QMessageBox::NoButton);
}

void TestPrinting::theQuestionNamesThePagesInGerman()
{
    fill("b_wuerfelzahlen", 65535);
    NumberList *view = list("ListBox2");
    QPrinter printer(QPrinter::HighResolution);
    const int pages
        = ListPrinter(view->lines()->store(), view->caption(), QDateTime(), view->font())
              .pageCount(printer);
    QString asked;
    // Queued before the print starts, so it runs inside the question box's own event loop, reads
    // its text and answers No; the preview's poll ignores the box.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    const auto preview = previewOpenedBy([&] { emit view->printRequested(); });
    QVERIFY(!preview);
    QCOMPARE(asked,
        QStringLiteral("Der Ausdruck umfasst %1 Seiten. Trotzdem drucken?")
            .arg(QLocale(QLocale::German).toString(pages)));
}

void TestPrinting::statisticsPrintOnOnePage()
{
    fill("b_wuerfelzahlen", 600);
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(window);
    auto *button = window->findChild<QPushButton *>(QStringLiteral("drucken"));
    QVERIFY(button);
    // The button is found by its object name, and its German caption is checked separately.
    QCOMPARE(button->text(), QStringLiteral("Drucken…"));
    const auto preview = previewOpenedBy([&] { QTest::mouseClick(button, Qt::LeftButton); });
    QVERIFY(preview);
    QCOMPARE(preview->title, QStringLiteral("Druckvorschau – Statistik – Würfelzahlen"));
    QCOMPARE(preview->pages, 1);

    // The skip comes after the preview checks, so those still run on systems without poppler.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = folder.filePath(QStringLiteral("statistics.pdf"));
    printer.setOutputFileName(path);
    // The same printout the button previews, sent straight to a PDF file with no dialog.
    window->printout().print(printer);
    QCOMPARE(pdfPages(path), 1);
    const QString text = run("pdftotext", { "-layout", path, "-" });
    // The key figures, the verdict, the seed, the chart's axis and the table's six rows.
    for (const QString &expected : { QStringLiteral("Statistik – Würfelzahlen"),
             QStringLiteral("Seite 1 von 1"), QStringLiteral("Größe"), QStringLiteral("600"),
             QStringLiteral("Startwert des Zufallsgenerators: %1").arg(SeedInUse()),
             QStringLiteral("Anzahl") })
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Takes the last table view in the window to be the frequency table; each row gives a value
    // and its count, which must stand side by side on paper.
    const auto *frequencies = window->findChildren<QTableView *>().last()->model();
    for (int row = 0; row < frequencies->rowCount(); ++row) {
        // The count is escaped because its text may hold characters that are special in a pattern;
        // -layout keeps columns apart with spaces, matched by \s+.
        const QString cells
            = QStringLiteral("%1\\s+%2")
                  .arg(frequencies->index(row, 0).data().toString(),
                      QRegularExpression::escape(frequencies->index(row, 1).data().toString()));
        QVERIFY2(text.contains(QRegularExpression(cells)), qPrintable(cells));
    }
}

void TestPrinting::statisticsPrintDarkOnWhiteInADarkPalette()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    // The dark Fusion look stays in force while look lives, that is to the end of the test.
    const Palettes::AppLook look(QStringLiteral("Fusion"), Palettes::darkFusion());
    fill("b_wuerfelzahlen", 600);
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(window);
    // Lets pending events be handled before the chart is asked whether it is drawn dark.
    QCoreApplication::processEvents();
    auto *chart = window->findChild<FrequencyChart *>();
    QVERIFY(chart->isDark());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = folder.filePath(QStringLiteral("dark.pdf"));
    printer.setOutputFileName(path);
    window->printout().print(printer);
    const QString picture = folder.filePath(QStringLiteral("dark"));
    // pdftoppm with -singlefile adds ".png" to the given name itself, which is why the picture is
    // opened under picture plus ".png"; 30 dots per inch keeps the pixel loop short.
    run("pdftoppm", { "-r", "30", "-png", "-singlefile", path, picture });
    const QImage page(picture + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // Dark text on white paper: few dark pixels, where a dark chart would fill a third of the
    // page.
    qsizetype dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += ReadableColour::luminance(page.pixelColor(x, y)) < 0.2;
    // The limit is one twentieth of the pixels; a 200 by 300 picture, for example, may hold fewer
    // than 3,000 dark pixels.
    QVERIFY2(dark < page.width() * page.height() / 20, qPrintable(QString::number(dark)));
    // On screen the chart keeps the window's palette.
    QVERIFY(chart->isDark());
}

void TestPrinting::longFrequencyTableGoesOnWholeOnFurtherPages()
{
    // 5,000 three-digit numbers from seed 4711; the table then has one row for each of the 900
    // values, too many for the first page.
    fill("b_nurdreistellig", 5000);
    StatisticsWindow *window = openStatistics("ListBox3");
    QVERIFY(window);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = folder.filePath(QStringLiteral("long.pdf"));
    printer.setOutputFileName(path);
    const StatisticsPrinter pages = window->printout();
    // Counted on the same PDF printer the pages are printed on, so pdfinfo's count must equal it.
    const int count = pages.pageCount(printer);
    QVERIFY(count > 1);
    pages.print(printer);
    QCOMPARE(pdfPages(path), count);
    // Every number from 100 to 999 heads one row of the table, once.
    const QString text = run("pdftotext", { "-layout", path, "-" });
    QMap<int, int> rows;
    // A row: the number, its count and its share in per cent; the chart's axis above the table
    // names numbers too ("100     200   300"), with no share after them.
    static const QRegularExpression row(QStringLiteral("(?:^|\\s)(\\d{3})\\s+\\d+\\s+[\\d,]+ %"));
    for (const auto &match : row.globalMatch(text))
        ++rows[match.captured(1).toInt()];
    // 900 keys, all between 100 and 999, means every three-digit value heads a row; each value
    // seen once means no row is printed twice across a page break.
    QCOMPARE(rows.size(), 900);
    QCOMPARE(rows.firstKey(), 100);
    QCOMPARE(rows.lastKey(), 999);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QString::number(it.key())));
    // Every page carries its own "Seite n von m" line.
    for (int page = 1; page <= count; ++page)
        QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(count)));
}

void TestPrinting::printoutsNameTheSeedsTheLinesCameFrom()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // pdftotext ends every page with a form feed, so splitting at it gives one entry per page plus
    // an empty last entry, which the loops below leave out with mid.
    const auto printed = [this](const auto &printout, const QString &name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = folder.filePath(name);
        printer.setOutputFileName(path);
        printout.print(printer);
        return run("pdftotext", { "-layout", path, "-" }).split(QLatin1Char('\f'));
    };
    NumberList *view = list("ListBox2");
    const auto listPages = [&] {
        return printed(
            ListPrinter(view->lines()->store(), view->caption(), QDateTime(), view->font()),
            QStringLiteral("seeds.pdf"));
    };
    // Started from 4711; a new seed no line came from yet changes no page.
    fill("b_wuerfelzahlen", 3000, 2);
    // Setting a new seed after the two 4711 runs must not change the footer, since no line came
    // from 777 yet.
    form->startFrom(777);
    QStringList pages = listPages();
    // More than two entries means at least two printed pages, so the footer is seen on more than
    // one page.
    QVERIFY(pages.size() > 2);
    for (const QString &page : pages.mid(0, pages.size() - 1))
        QVERIFY2(page.contains(QStringLiteral("Startwert 4711 · 6.000 Zeilen")), qPrintable(page));
    // Lines from two seeds: every page names both, per run.
    fill("b_wuerfelzahlen", 10);
    pages = listPages();
    for (const QString &page : pages.mid(0, pages.size() - 1))
        QVERIFY2(
            page.contains(QStringLiteral("Startwert 777 ab Lauf 3; Lauf 1–2: 4711 · 6.010 Zeilen")),
            qPrintable(page));
    // The statistics printout names them as its window does, with the seed in use for the next
    // run.
    form->startFrom(10);
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(window);
    const QString statistics
        = printed(window->printout(), QStringLiteral("statistics-seeds.pdf")).join(QString());
    QVERIFY2(statistics.contains(QStringLiteral("Startwert 10 ab Lauf 4; Lauf 3: 777; Lauf 1–2: "
                                                "4711")),
        qPrintable(statistics));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
