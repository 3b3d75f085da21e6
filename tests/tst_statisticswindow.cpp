// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfile.h"
#include "contextmenu.h"
#include "drawrules.h"
#include "errorcollector.h"
#include "frequencychart.h"
#include "frequencymodel.h"
#include "frequencytable.h"
#include "historychart.h"
#include "keyfiguremodel.h"
#include "linestatistics.h"
#include "linestore.h"
#include "listopener.h"
#include "listsaver.h"
#include "savedialog.h"

#include "numberlist.h"
#include "numberlistmodel.h"
#include "random.h"
#include "statisticswindow.h"
#include "tfgenerator.h"
#include <QValueAxis>
#include <cmath>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QAreaSeries>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cmath>
#include <memory>

// The statistics window of each list, opened from the list's context menu of the real window:
// its tables, figures in German format, the fairness test and how it follows the list.
class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all test functions, so the zero delay holds for every test; column() and
    // the isUpToDate waits then wait only for pending events to be handled.
    void initTestCase()
    {
        // The windows show each change without waiting a moment for the next.
        StatisticsWindow::setRefreshDelayForTesting(0);
    }
    void init();
    void cleanup();
    void opensOncePerListBesideAUsableWindow();
    void figuresOfAKnownList();
    void followsClicksAndClearing();
    void fairnessTestOfManyRolls();
    void boundsThatDifferBetweenRuns();
    void runLengthsOfRollsUntilSix();
    void copiesSelectedCells();
    void chartNamesWhatItShows();
    void countAxisStepsByRoundValues();
    void countAxisTicksAreWholeNumbers_data();
    void countAxisTicksAreWholeNumbers();
    void selectedCellsStayThroughARefresh();
    void frequencyRowsThatComeAndGoReachTheView();
    void modelsKeepWhatTheyShowWhenTheCountsGo();
    void showsTheSeedInUse();
    void showsWhichSeedEachRunCameFrom();
    void saysWhatWasAssumedOfAnOpenedText();
    void saysWhatWasAssumedOfTheDiceOfAnOpenedText();
    void sumsSavedAsTextComeBackInANewSession_data();
    void sumsSavedAsTextComeBackInANewSession();
    void frequencyChartNamesTheLargestDeviation();
    void historyFollowsTheListOnItsOwnTab();
    void historyOfRunLengthsSettlesOnSix();
    void historyWithoutRepetitionSaysWhyItHasNoBand();
    void everyTextShownIsReadByAScreenReader();
    void anUrnIsOneDrawWithoutRepetition();
    void anOpenedUrnSaysWhatIsLeft();
    void savesTheChartShown_data();
    void savesTheChartShown();
    void chartSaveCancelledOrFailed();
    void chartSaveThatThrowsShowsTheError();
    void sumsOfDiceAgainstTheirDistribution();

private:
    NumberList *list(const char *name) const;
    StatisticsWindow *openStatistics(const char *listName);
    // The window's "Diagramm speichern…".
    static QPushButton *saveChartButton(QWidget *window);
    static QStringList column(QTableView *view, int column);
    static QTableView *table(QWidget *window, const QString &name);
    void click(const char *button, const QString &count = QStringLiteral("0"));

    // Cleanup requires this to be empty, so a test that expects an error message must clear it
    // itself, as chartSaveThatThrowsShowsTheError does.
    std::unique_ptr<ErrorCollector> errors;
    // The main window under test: built and shown anew in init and destroyed in cleanup before the
    // collected errors are compared.
    std::unique_ptr<Tfgenerator> form;
};

void TestStatisticsWindow::init()
{
    // Created before the window, so the collector is in place while the window is built.
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    // Shown and waited for until exposed, so that simulated clicks and context menus reach real,
    // mapped widgets.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Resets the shared randseed to a fixed value, so each test draws from the same starting
    // point, whatever earlier tests drew.
    randseed = 31337;
}

void TestStatisticsWindow::cleanup()
{
    // The window goes first, so anything reported while its statistics windows close is still
    // caught by the comparison below.
    form.reset();
    // A failing QCOMPARE returns early and leaves the collector in place; init replaces it before
    // the next test anyway.
    QCOMPARE(errors->messages, QStringList());
    errors.reset();
}

NumberList *TestStatisticsWindow::list(const char *name) const
{
    // Looks the list up by object name among all of the window's descendants; an unknown name
    // yields nullptr, which the tests dereference at once.
    return form->findChild<NumberList *>(QLatin1String(name));
}

QPushButton *TestStatisticsWindow::saveChartButton(QWidget *window)
{
    // Matched by visible text; the first such button found is returned, or nullptr if there is
    // none.
    for (QPushButton *candidate : window->findChildren<QPushButton *>())
        if (candidate->text() == QStringLiteral("Diagramm speichern…"))
            return candidate;
    return nullptr;
}

StatisticsWindow *TestStatisticsWindow::openStatistics(const char *listName)
{
    // Goes through the list's real context menu, as a user would, and does not construct the
    // window directly.
    NumberList *view = list(listName);
    chooseFromContextMenu(view, QStringLiteral("Statistik…"));
    // Statistics windows are children of the main window, so they are searched there. A window
    // qualifies only if it is visible and its title ends with the list's caption, e.g. "Statistik
    // – Würfelzahlen".
    const auto windows = form->findChildren<StatisticsWindow *>();
    for (StatisticsWindow *window : windows)
        if (window->isVisible() && window->windowTitle().endsWith(view->caption()))
            return window;
    // No matching window, e.g. if the menu entry did nothing.
    return nullptr;
}

QTableView *TestStatisticsWindow::table(QWidget *window, const QString &name)
{
    // Tables are told apart by accessible name, such as "Kennzahlen" or "Häufigkeiten", not by
    // object name.
    for (auto *view : window->findChildren<QTableView *>())
        if (view->accessibleName() == name)
            return view;
    return nullptr;
}

QStringList TestStatisticsWindow::column(QTableView *view, int column)
{
    // A change shows a moment after the click.
    auto *window = qobject_cast<StatisticsWindow *>(view->window());
    // qWaitFor processes events until the window reports itself up to date, or until its default
    // timeout of five seconds passes.
    if (!QTest::qWaitFor([window] { return window->isUpToDate(); }))
        return { QStringLiteral("the window did not catch up") };
    QStringList cells;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        cells << view->model()->index(row, column).data().toString();
    return cells;
}

void TestStatisticsWindow::click(const char *button, const QString &count)
{
    // The count field is set before every click; the default "0" is used for buttons whose runs do
    // not take it from the field here, such as the clear button and the rolls-until-six button.
    form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(count);
    QTest::mouseClick(form->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

void TestStatisticsWindow::opensOncePerListBesideAUsableWindow()
{
    StatisticsWindow *dice = openStatistics("ListBox2");
    QVERIFY(dice);
    QCOMPARE(dice->windowTitle(), QStringLiteral("Statistik – Würfelzahlen"));
    QVERIFY(dice->isWindow());
    QCOMPARE(dice->windowModality(), Qt::NonModal);
    // Asking again for the same list returns the window that is already open; the count below
    // shows that no second window was made.
    QCOMPARE(openStatistics("ListBox2"), dice);
    QCOMPARE(form->findChildren<StatisticsWindow *>().size(), 1);
    QVERIFY(openStatistics("ListBox3"));
    QCOMPARE(form->findChildren<StatisticsWindow *>().size(), 2);
    // The main window still takes clicks.
    click("b_wuerfelzahlen", QStringLiteral("3"));
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 3);

    const QStringList titles
        = { "Statistik – 0 bis 10", "Statistik – a bis b", "Statistik – solange bis 6" };
    const char *others[] = { "ListBox1", "ListBox4", "ListBox5" };
    // The titles of the other three lists, in the order of the names in others, each taken from
    // the list's caption.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(openStatistics(others[k])->windowTitle(), titles[k]);
}

void TestStatisticsWindow::figuresOfAKnownList()
{
    // 1 to 6 and a second six: mean 27 / 7, sample deviation sqrt(22.857.../6).
    list("ListBox2")
        ->lines()
        ->appendRun(std::vector<std::uint16_t> { 1, 2, 3, 4, 5, 6, 6 }, { 1, 6 });
    // The window is opened after the rows are appended, so it shows them from its first refresh.
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QVERIFY(figures);
    QCOMPARE(figures->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Größe"));
    QCOMPARE(figures->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    // The key figures come in a fixed row order; the last three belong to the chi-square test.
    QCOMPARE(column(figures, 0),
        (QStringList { "Zeilen", "Durchläufe", "Summe", "Mittelwert", "Standardabweichung",
            "Minimum", "Maximum", "Chi-Quadrat", "Freiheitsgrade", "p-Wert" }));
    // Here the test's three rows show "–", because seven lines are too few. German format uses a
    // comma for the decimal point: 27 / 7 = 3.857142… shows as "3,8571".
    QCOMPARE(column(figures, 1),
        (QStringList { "7", "1", "27", "3,8571", "1,9518", "1", "6", "–", "–", "–" }));
    // Seven rolls are too few: 7 / 6 expected per face.
    QCOMPARE(window->findChild<QLabel *>()->text(),
        QStringLiteral("Für den Test sind es noch zu wenige Zeilen: Jede Zahl muss mindestens "
                       "5-mal zu erwarten sein."));

    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    QVERIFY(frequencies);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << frequencies->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList { "Zahl", "Anzahl", "Anteil", "Erwartet" }));
    // One row per face of the range 1 to 6.
    QCOMPARE(column(frequencies, 0), (QStringList { "1", "2", "3", "4", "5", "6" }));
    QCOMPARE(column(frequencies, 1), (QStringList { "1", "1", "1", "1", "1", "2" }));
    // The share is the count over all lines with one decimal: 2 / 7 = 28.57 % shows as "28,6 %".
    QCOMPARE(column(frequencies, 2).last(), QStringLiteral("28,6 %"));

    // The expected count is lines over faces with two decimals: 7 / 6 = 1.1667 shows as "1,17".
    QCOMPARE(column(frequencies, 3).first(), QStringLiteral("1,17"));

    // 114 of 800 is 14.25 %, which rounds up.
    list("ListBox2")->lines()->clear();
    // 800 sixes, of which the first 114 become ones below, leaving 686 sixes and no twos to fives.
    std::vector<std::uint16_t> rolls(800, 6);
    std::fill(rolls.begin(), rolls.begin() + 114, std::uint16_t(1));
    list("ListBox2")->lines()->appendRun(rolls, { 1, 6 });
    // The same table view is read again; column() waits until the window has followed the cleared
    // and refilled list.
    QCOMPARE(column(frequencies, 2).first(), QStringLiteral("14,3 %"));
}

void TestStatisticsWindow::followsClicksAndClearing()
{
    StatisticsWindow *window = openStatistics("ListBox1");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    // An empty list shows its range with nothing counted.
    QCOMPARE(column(figures, 1).first(), QStringLiteral("0"));
    // The range 0 to 10 gives 11 rows, even with no lines.
    QCOMPARE(column(frequencies, 0).size(), 11);
    QCOMPARE(column(frequencies, 1), QStringList(11, QStringLiteral("0")));

    click("b_von0bis10", QStringLiteral("1500"));
    click("b_von0bis10", QStringLiteral("700"));
    // 1500 and 700 lines in two runs: 2,200 lines, written with a German thousands point, and 2
    // runs.
    QCOMPARE(column(figures, 1).mid(0, 2), (QStringList { "2.200", "2" }));
    qint64 counted = 0;
    for (const QString &cell : column(frequencies, 1))
        counted += QLocale(QLocale::German).toLongLong(cell);
    QCOMPARE(counted, 2200);
    // With 2,200 lines and 200 expected per value, the test has enough lines and its p-value is
    // filled in.
    QVERIFY(column(figures, 1).last() != QStringLiteral("–"));

    click("b_loeschen");
    // Cleared: lines, runs and sum are zero, and every figure that needs lines shows "–".
    QCOMPARE(
        column(figures, 1), (QStringList { "0", "0", "0", "–", "–", "–", "–", "–", "–", "–" }));
    // The verdict label is polled, since column() above waits for the window as a whole.
    QTRY_COMPARE(window->findChild<QLabel *>()->text(),
        QStringLiteral("Für den Test sind mindestens 2 Zeilen nötig."));
}

void TestStatisticsWindow::fairnessTestOfManyRolls()
{
    // 600 rolls, 100 of each face but 140 ones and 60 sixes: chi-square 1600 / 100 * 2 = 32 on
    // 5 degrees of freedom, p about 6e-6.
    std::vector<std::uint16_t> rolls;
    // Face 1 appears 140 times, face 6 60 times and the others 100 times each, as in the sum of
    // the comment above.
    const int times[] = { 140, 100, 100, 100, 100, 60 };
    for (int face = 1; face <= 6; ++face)
        rolls.insert(rolls.end(), std::size_t(times[face - 1]), std::uint16_t(face));
    list("ListBox2")->lines()->appendRun(rolls, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    const QStringList values = column(table(window, QStringLiteral("Kennzahlen")), 1);
    // mid(7) keeps the three test rows. A p-value below 0.0001 is shown as "< 0,0001" and not as a
    // number.
    QCOMPARE(values.mid(7), (QStringList { "32,00", "5", "< 0,0001" }));
    QVERIFY(window->findChild<QLabel *>()->text().startsWith(
        QStringLiteral("Die Abweichungen sind sehr auffällig")));

    list("ListBox2")->lines()->clear();
    std::vector<std::uint16_t> even;
    // k % 6 + 1 cycles through 1 to 6, giving exactly 100 of each face: chi-square 0 and p 1.
    for (int k = 0; k < 600; ++k)
        even.push_back(std::uint16_t(k % 6 + 1));
    list("ListBox2")->lines()->appendRun(even, { 1, 6 });
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).mid(7),
        (QStringList { "0,00", "5", "1,0000" }));
    // The verdict text is polled, since it may follow the table.
    QTRY_COMPARE(window->findChild<QLabel *>()->text(),
        QStringLiteral("Die Abweichungen sind mit Zufall gut vereinbar."));
}

void TestStatisticsWindow::boundsThatDifferBetweenRuns()
{
    auto *a = form->findChild<QLineEdit *>(QStringLiteral("e_a"));
    auto *b = form->findChild<QLineEdit *>(QStringLiteral("e_b"));
    a->setText(QStringLiteral("5"));
    b->setText(QStringLiteral("9"));
    // The run takes its bounds from the fields a and b at the moment of the click: 100 numbers
    // from 5 to 9.
    click("b_vonabisb", QStringLiteral("100"));
    StatisticsWindow *window = openStatistics("ListBox4");
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    // The table spans the run's range of 5 to 9, i.e. five rows.
    QCOMPARE(column(frequencies, 0), (QStringList { "5", "6", "7", "8", "9" }));
    QVERIFY(column(table(window, QStringLiteral("Kennzahlen")), 1).last() != QStringLiteral("–"));

    // Reversed bounds of another run: the table reaches from 3 to 9, the test no longer applies.
    a->setText(QStringLiteral("7"));
    b->setText(QStringLiteral("3"));
    click("b_vonabisb", QStringLiteral("100"));
    // The second run, with bounds given as 7 and 3, covers 3 to 7; the table covers both runs,
    // from 3 to 9.
    QCOMPARE(column(frequencies, 0).first(), QStringLiteral("3"));
    QCOMPARE(column(frequencies, 0).last(), QStringLiteral("9"));
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).mid(7),
        (QStringList { "–", "–", "–" }));
    // The verdict names the bounds a and b as the reason the test does not apply.
    QTRY_VERIFY(window->findChild<QLabel *>()->text().contains(QStringLiteral("Grenzen a und b")));
}

void TestStatisticsWindow::runLengthsOfRollsUntilSix()
{
    // Each click adds one run of rolls ending in a six, whatever the count field says, so there
    // are 400 runs.
    for (int k = 0; k < 400; ++k)
        click("b_solangebis6");
    StatisticsWindow *window = openStatistics("ListBox5");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QCOMPARE(column(figures, 0).mid(0, 4),
        (QStringList { "Zeilen", "Durchläufe", "Mittlere Lauflänge", "Summe" }));
    const NumberListModel *model = list("ListBox5")->lines();
    // The mean run length is lines over runs, with four decimals in German format.
    const QString mean = QLocale(QLocale::German, QLocale::Germany)
                             .toString(double(model->lineCount()) / 400.0, 'f', 4);
    // mid(1, 2) holds the runs and the mean run length.
    QCOMPARE(column(figures, 1).mid(1, 2), (QStringList { "400", mean }));

    QTableView *lengths = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(lengths->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Länge"));
    const QStringList labels = column(lengths, 0);
    // Lengths from some point on are gathered in a last row labelled "≥ …", so the table stays
    // bounded.
    QVERIFY(labels.last().startsWith(QStringLiteral("≥ ")));
    QCOMPARE(labels.first(), QStringLiteral("1"));
    qint64 runs = 0;
    // Counts are parsed without a locale: none can reach 1,000, since all of them add up to 400
    // runs.
    for (const QString &cell : column(lengths, 1))
        runs += cell.toLongLong();
    // Each run falls into exactly one length row, so the counts add up to the number of runs.
    QCOMPARE(runs, 400);
}

void TestStatisticsWindow::copiesSelectedCells()
{
    // Two lines, 2 and 4: one run and a sum of 6.
    list("ListBox2")->lines()->appendRun(std::vector<std::uint16_t> { 2, 4 }, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    // Rows 0 to 2 and both columns: names and values of the first three figures.
    figures->selectionModel()->select(
        QItemSelection(figures->model()->index(0, 0), figures->model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(figures, Qt::Key_C, Qt::ControlModifier);
    // Cells of a row are joined by a tab, and each row, the last included, ends in a newline.
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QStringLiteral("Zeilen\t2\nDurchläufe\t1\nSumme\t6\n"));
}

void TestStatisticsWindow::chartNamesWhatItShows()
{
    // 5000 numbers, and the table below has 900 rows, one for each number from 100 to 999.
    click("b_nurdreistellig", QStringLiteral("5000"));
    StatisticsWindow *window = openStatistics("ListBox3");
    auto *chart = window->findChild<FrequencyChart *>();
    QVERIFY(chart);
    QCOMPARE(chart->binWidth(), 10);
    // The chart groups numbers into bars of ten and says so in its accessible description, while
    // the table does not group them.
    QVERIFY(chart->accessibleDescription().contains(QStringLiteral("Gruppen zu je 10 Zahlen")));
    // The table keeps one row per number.
    QCOMPARE(table(window, QStringLiteral("Häufigkeiten"))->model()->rowCount(), 900);
}

void TestStatisticsWindow::countAxisStepsByRoundValues()
{
    // The counts of six faces add up to 1200, so the highest is at least 200, and so is the top of
    // the axis.
    click("b_wuerfelzahlen", QStringLiteral("1200"));
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    auto *chart = window->findChild<FrequencyChart *>()->chart();
    auto *counts = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(counts);
    QCOMPARE(counts->titleText(), QStringLiteral("Anzahl"));
    QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Zahl"));
    QCOMPARE(counts->min(), 0.0);
    QVERIFY(counts->max() >= 200);
    // The distance between ticks, taking the axis to run from 0 to max.
    const double step = counts->max() / (counts->tickCount() - 1);
    // 1, 2 or 5 times a power of ten.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double leading = step / power;
    QVERIFY2(leading == 1 || leading == 2 || leading == 5 || leading == 2.5,
        qPrintable(QStringLiteral("%1 in steps of %2").arg(counts->max()).arg(step)));
}

void TestStatisticsWindow::countAxisTicksAreWholeNumbers_data()
{
    // The height of the only bar drawn, from none up to ten million lines.
    QTest::addColumn<int>("highest");
    for (const int highest : { 0, 1, 2, 3, 7, 10, 11, 99, 65535, 10'000'000 })
        QTest::addRow("%d", highest) << highest;
}

void TestStatisticsWindow::countAxisTicksAreWholeNumbers()
{
    QFETCH(int, highest);
    // A dice list whose highest bar is highest: every line a 3.
    LineStore store;
    // Every line is a 3, so the bar of 3 equals highest and the other five bars are zero.
    store.appendRun(highest, { 1, 6 }, [] { return std::uint16_t(3); });
    // The chain the window builds, here without a window: statistics counted from the store, a
    // frequency table over 1 to 6 from them, and a model and chart fed the same table.
    LineStatistics counted;
    counted.update(store);
    const auto table = std::make_shared<const FrequencyTable>(
        counted, FrequencyTable::Kind::Numbers, NumberRange { 1, 6 });
    FrequencyModel labels;
    labels.setTable(table);
    FrequencyChart chart;
    chart.setTable(*table, labels);
    auto *counts = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0));
    QVERIFY(counts);
    QCOMPARE(counts->min(), 0.0);
    QVERIFY(counts->max() >= highest);
    const int ticks = counts->tickCount();
    // At least two ticks, and no more intervals between them than FrequencyChart::maxSteps.
    QVERIFY(ticks >= 2 && ticks <= FrequencyChart::maxSteps + 1);
    const double step = counts->max() / (ticks - 1);
    // A fractional step would place ticks between whole counts.
    QCOMPARE(step, std::round(step));
    // Not coarser than it needs: the highest bar reaches above the second-highest tick.
    if (highest >= 2)
        QVERIFY(highest > counts->max() - 2 * step);
    // Each tick a whole number, labelled once.
    QStringList shown;
    for (int k = 0; k < ticks; ++k)
        shown << QString::asprintf(qPrintable(counts->labelFormat()), k * step);
    // All labels must differ; a format with too few digits would print two ticks alike.
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), ticks);
    for (int k = 0; k < ticks; ++k)
        QCOMPARE(shown[k], QString::number(qint64(k) * qint64(step)));
}

void TestStatisticsWindow::selectedCellsStayThroughARefresh()
{
    // 60 rolls show all six faces, so the table has its full six rows before the selection.
    click("b_wuerfelzahlen", QStringLiteral("60"));
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(column(frequencies, 0).size(), 6);
    // Rows 1 to 3 and columns 0 and 1: six cells.
    const QItemSelection cells(
        frequencies->model()->index(1, 0), frequencies->model()->index(3, 1));
    frequencies->selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
    // A second run of 60 makes the window refresh; the key figures then show 120 lines.
    click("b_wuerfelzahlen", QStringLiteral("60"));
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).first(), QStringLiteral("120"));
    // Exactly the six cells chosen are still selected, neither cleared nor moved by the refresh.
    QCOMPARE(frequencies->selectionModel()->selectedIndexes().size(), 6);
    for (const QModelIndex &index : cells.indexes())
        QVERIFY(frequencies->selectionModel()->isSelected(index));
}

void TestStatisticsWindow::frequencyRowsThatComeAndGoReachTheView()
{
    // The rows of run lengths grow with the runs and shrink when the list is emptied. Each new
    // table is told to the view as a reset, so that the view's rows are the model's: a model
    // that took a new table for the old one would show the old rows' count.
    StatisticsWindow *window = openStatistics("ListBox5");
    QTableView *lengths = table(window, QStringLiteral("Häufigkeiten"));
    // The tester checks the model's signals and row counts during the whole test and reports any
    // inconsistency as a QtTest failure.
    const QAbstractItemModelTester tester(
        lengths->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The view's rows against the model's, once the window has caught up with the list.
    const auto rowsShown = [&] {
        if (!QTest::qWaitFor([window] { return window->isUpToDate(); }))
            return -1;
        const int rows = lengths->model()->rowCount();
        // A header whose row count differs from the model's is returned negated, so the comparison
        // fails and still shows the count.
        return lengths->verticalHeader()->count() == rows ? rows : -rows;
    };
    const int few = rowsShown();
    // Even an empty list shows at least two rows of run lengths.
    QVERIFY(few >= 2);
    for (int k = 0; k < 400; ++k)
        click("b_solangebis6");
    // 400 runs reach longer lengths, so the table grows.
    QVERIFY(rowsShown() > few);
    click("b_loeschen");
    // Cleared, the table shrinks back to exactly the rows of the empty list.
    QCOMPARE(rowsShown(), few);
}

void TestStatisticsWindow::modelsKeepWhatTheyShowWhenTheCountsGo()
{
    // The models show figures counted from statistics and a table that are gone by the time
    // the models are read: the sanitizer would catch any read of them.
    KeyFigureModel figures(false, nullptr);
    FrequencyModel frequencies;
    {
        LineStore store;
        // Six lines, one of each face, in a single run.
        store.appendRun(std::vector<std::uint16_t> { 1, 2, 3, 4, 5, 6 }, DrawRules::wuerfelRange);
        auto statistics = std::make_unique<LineStatistics>();
        statistics->update(store);
        auto counted
            = std::make_shared<const FrequencyTable>(*statistics, FrequencyTable::Kind::Numbers);
        // The figures model gets the statistics and the table by reference and has to keep what it
        // shows from them now.
        figures.setFigures(*statistics, *counted);
        // Moved into the model, so after this block the model may be the last one holding the
        // table.
        frequencies.setTable(std::move(counted));
        // 600 more sixes, counted into the statistics, which are then destroyed; the models must
        // still show the six lines from before.
        store.appendRun(600, DrawRules::wuerfelRange, [] { return 6; });
        statistics->update(store);
        statistics.reset();
    }
    QStringList values;
    for (int row = 0; row < figures.rowCount(); ++row)
        values << figures.index(row, 1).data().toString();
    // Sum 21, mean 3.5, sample deviation √(17.5 / 5) = √3.5 = 1.8708; the test has too few lines
    // and shows "–".
    QCOMPARE(values, (QStringList { "6", "1", "21", "3,5000", "1,8708", "1", "6", "–", "–", "–" }));
    QCOMPARE(frequencies.rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << frequencies.index(row, column).data().toString();
        // Each face once out of six: a share of 16.7 % and an expected count of 1.00.
        QCOMPARE(cells, (QStringList { QString::number(row + 1), "1", "16,7 %", "1,00" }));
    }
}

void TestStatisticsWindow::showsTheSeedInUse()
{
    // The seed is set before the window opens, so the window shows it from the start.
    form->startFrom(5489);
    StatisticsWindow *window = openStatistics("ListBox1");
    // Reads the label named "startwert"; an empty string if there is none.
    const auto seedText = [window] {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->objectName() == QStringLiteral("startwert"))
                return label->text();
        return QString();
    };
    QCOMPARE(seedText(), QStringLiteral("Startwert des Zufallsgenerators: 5489"));
    // A seed set while the window is open shows at once.
    form->startFrom(4294967295u);
    QCOMPARE(seedText(), QStringLiteral("Startwert des Zufallsgenerators: 4294967295"));
}

void TestStatisticsWindow::showsWhichSeedEachRunCameFrom()
{
    const auto seedText = [](StatisticsWindow *window) {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->objectName() == QStringLiteral("startwert"))
                return label->text();
        return QString();
    };
    // Two runs from 5489, then 777 set as the seed for the next run.
    form->startFrom(5489);
    click("b_wuerfelzahlen", QStringLiteral("10"));
    click("b_wuerfelzahlen", QStringLiteral("10"));
    form->startFrom(777);
    // Opened after the change, as well as kept open through the next ones.
    StatisticsWindow *dice = openStatistics("ListBox2");
    // Run 3 would be the next run, so the window says from which run 777 applies and where runs 1
    // and 2 came from.
    QCOMPARE(seedText(dice), QStringLiteral("Startwert 777 ab Lauf 3; Lauf 1–2: 5489"));
    StatisticsWindow *empty = openStatistics("ListBox3");
    // A list with no lines knows only the seed in use.
    QCOMPARE(seedText(empty), QStringLiteral("Startwert des Zufallsgenerators: 777"));

    click("b_wuerfelzahlen", QStringLiteral("10"));
    form->startFrom(9);
    // No run came from 9, so 10 takes its place.
    form->startFrom(10);
    // Run 3 came from 777, so that seed stays in the text; 9 was replaced before any run used it.
    QCOMPARE(seedText(dice), QStringLiteral("Startwert 10 ab Lauf 4; Lauf 3: 777; Lauf 1–2: 5489"));
    QCOMPARE(seedText(empty), QStringLiteral("Startwert des Zufallsgenerators: 10"));

    // Emptied, the list's lines all come from the seed in use again.
    click("b_loeschen");
    QCOMPARE(seedText(dice), QStringLiteral("Startwert des Zufallsgenerators: 10"));
    click("b_wuerfelzahlen", QStringLiteral("10"));
    // 10 is set again after a run drawn from 10, so a new block starts at run 2 with the same
    // value.
    form->startFrom(10);
    QCOMPARE(seedText(dice), QStringLiteral("Startwert 10 ab Lauf 2; Lauf 1: 10"));
}

void TestStatisticsWindow::saysWhatWasAssumedOfAnOpenedText()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Gruppe.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Five lines with no range written in them; the window reports them as three runs.
    file.write("1:  2\n2:  6\n1:  1\n1:  4\n2:  4\n");
    file.close();
    // The text names no range: the runs take the fields a and b, as they are when it is opened.
    form->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("1"));
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("6"));
    // The hook answers the file dialog with the path; reset right after, so no later dialog is
    // answered by it.
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Hinzufügen…"));
    SaveDialog::setChooserForTesting({});
    QCOMPARE(list("ListBox4")->lines()->lineCount(), 5);
    form->startFrom(42);
    // Changing b to 9 afterwards does not change what was assumed for the opened runs; only run 4,
    // four numbers from 1 to 9, uses it.
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("9"));
    click("b_vonabisb", QStringLiteral("4"));
    StatisticsWindow *window = openStatistics("ListBox4");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QString shown;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->objectName() == QStringLiteral("startwert"))
            shown = label->text();
    // The opened runs came from no known seed, and the assumption is spelt out together with the
    // fields it came from.
    QCOMPARE(shown,
        QStringLiteral("Startwert 42 ab Lauf 4; Lauf 1–3: unbekannt\n"
                       "Die Grenzen von Lauf 1–3 sind angenommen (Felder a und b): 1 bis 6."));
}

void TestStatisticsWindow::saysWhatWasAssumedOfTheDiceOfAnOpenedText()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Summen.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 7 and 9 fit two to seven dice, likeliest two; 1 and 6 only one die; 35 and 40 fit seven to
    // ten dice, each likeliest ten.
    file.write("1:  7\n2:  9\n1:  1\n2:  6\n1:  35\n1:  40\n");
    file.close();
    // The seed only governs runs drawn after opening; the six opened lines show as "unbekannt".
    form->startFrom(42);
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    chooseFromContextMenu(list("ListBox2"), QStringLiteral("Öffnen…"));
    SaveDialog::setChooserForTesting({});
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 6);
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QString shown;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->objectName() == QStringLiteral("startwert"))
            shown = label->text();
    // Each assumed number of dice is given with the range of sums it implies: 2 dice give 2 to 12
    // and 10 dice give 10 to 60.
    QCOMPARE(shown,
        QStringLiteral("Startwert 42 ab Lauf 5; Lauf 1–4: unbekannt\n"
                       "Die Würfel von Lauf 1 sind angenommen (aus den Zahlen): 2 Würfel je Zeile, "
                       "2 bis 12. Die Würfel von Lauf 3–4 sind angenommen (aus den Zahlen): 10 "
                       "Würfel je Zeile, 10 bis 60."));
}

void TestStatisticsWindow::sumsSavedAsTextComeBackInANewSession_data()
{
    // The number of dice of the saved run, the number chosen in the new session before opening,
    // and the menu entry used.
    QTest::addColumn<int>("dice");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("entry");
    QTest::newRow("2 Würfel, geöffnet mit 5 gewählt") << 2 << 5 << QStringLiteral("Öffnen…");
    QTest::newRow("2 Würfel, hinzugefügt mit 2 gewählt") << 2 << 2 << QStringLiteral("Hinzufügen…");
    QTest::newRow("10 Würfel, hinzugefügt mit 1 gewählt")
        << 10 << 1 << QStringLiteral("Hinzufügen…");
    QTest::newRow("1 Würfel, geöffnet mit 3 gewählt") << 1 << 3 << QStringLiteral("Öffnen…");
}

void TestStatisticsWindow::sumsSavedAsTextComeBackInANewSession()
{
    QFETCH(int, dice);
    QFETCH(int, chosen);
    QFETCH(QString, entry);
    // Triggers the menu action "wuerfel<count>", as picking the number of dice in the menu does.
    const auto chooseDice = [this](int count) {
        form->findChild<QAction *>(QStringLiteral("wuerfel%1").arg(count))->trigger();
    };
    // Every cell of both tables, and the verdict.
    const auto figures = [this] {
        // Every cell of both tables and every label's text apart from the seed, since the seed
        // text of lines read back from a file differs.
        StatisticsWindow *window = openStatistics("ListBox2");
        QStringList cells;
        for (const QString &name : { QStringLiteral("Kennzahlen"), QStringLiteral("Häufigkeiten") })
            for (int k = 0; k < table(window, name)->model()->columnCount(); ++k)
                cells << column(table(window, name), k);
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->objectName() != QStringLiteral("startwert"))
                cells << label->text();
        // Closed, so that the next call reopens it through the menu and reads fresh values.
        window->close();
        return cells;
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Würfelzahlen.txt"));
    // A fixed seed, so that each row of data saves the same 1000 lines.
    form->startFrom(777);
    chooseDice(dice);
    click("b_wuerfelzahlen", QStringLiteral("1000"));
    const QStringList before = figures();
    // Written as plain text, the format whose dice the reopening must recover.
    QVERIFY(ListSaver::save(
        nullptr, list("ListBox2")->lines()->store(), path, LineTextWriter::Format::Text));

    // The program ends and starts again, with other dice chosen.
    form.reset();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    chooseDice(chosen);
    QStringList warnings;
    // Any message box of the opener is recorded instead of shown; none may appear.
    ListOpener::setWarnerForTesting([&warnings](QMessageBox &box) { warnings << box.text(); });
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    chooseFromContextMenu(list("ListBox2"), entry);
    SaveDialog::setChooserForTesting({});
    ListOpener::setWarnerForTesting({});
    QCOMPARE(warnings, QStringList());
    const LineStore &store = list("ListBox2")->lines()->store();
    QCOMPARE(store.lineCount(), 1000);
    // The run keeps the dice it was saved with, not those chosen before opening.
    QCOMPARE(int(store.runs().back().dice), dice);
    // The reopened list shows the same figures, verdict and tables as before saving.
    QCOMPARE(figures(), before);

    // The menu follows the list: the next click goes on with the list's dice.
    const auto *choice = form->findChild<QActionGroup *>(QStringLiteral("wuerfelAnzahl"));
    // Opening switches the checked dice action to the list's dice.
    QCOMPARE(choice->checkedAction()->data().toInt(), dice);
    QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"))->toolTip(),
        dice == 1 ? QStringLiteral("Zahlen von 1 bis 6")
                  : QStringLiteral("Summen von %1 Würfeln, %1 bis %2").arg(dice).arg(6 * dice));
    QCOMPARE(
        list("ListBox2")->accessibleDescription(), QStringLiteral("Würfel je Zeile: %1").arg(dice));
    click("b_wuerfelzahlen", QStringLiteral("10"));
    // A run drawn after opening uses the list's dice, not the ones chosen earlier in the menu.
    QCOMPARE(int(store.runs().back().dice), dice);
    LineStatistics statistics;
    // Counted afresh from the store alone, the list has one dice count and does not mix.
    statistics.recount(store);
    QCOMPARE(statistics.dice(), std::optional<int>(dice));
    QVERIFY(!statistics.mixesDice());
}

void TestStatisticsWindow::frequencyChartNamesTheLargestDeviation()
{
    std::vector<std::uint16_t> rolls;
    // Faces 5 and 6 both miss the expected 100 by 40; the description names 5, the lower of the
    // two.
    const int times[] = { 100, 100, 100, 100, 60, 140 };
    for (int face = 1; face <= 6; ++face)
        rolls.insert(rolls.end(), std::size_t(times[face - 1]), std::uint16_t(face));
    list("ListBox2")->lines()->appendRun(rolls, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QCOMPARE(window->findChild<FrequencyChart *>()->accessibleDescription(),
        QStringLiteral("Balkendiagramm: wie oft jede Zahl vorkam; die Linie zeigt die bei fairem "
                       "Zufall erwartete Anzahl. Am weitesten vom Erwarteten entfernt ist die 5: "
                       "60-mal statt 100,0-mal."));
}

namespace {

// The "Verlauf" of a statistics window: its chart, the lines of the shares and the fair values.
struct History
{
    // Found by type; each History is a snapshot of the series at construction, so a refresh needs
    // a new one.
    HistoryChart *chart;
    QList<QLineSeries *> lines;
    QList<QAreaSeries *> bands;

    explicit History(StatisticsWindow *window)
        : chart(window->findChild<HistoryChart *>())
    {
        // Lines and bands are sorted by series type; series of other types are left out of both
        // lists.
        for (QAbstractSeries *series : chart->chart()->series())
            if (auto *line = qobject_cast<QLineSeries *>(series))
                lines << line;
            else if (auto *band = qobject_cast<QAreaSeries *>(series))
                bands << band;
    }
    QLineSeries *line(const QString &name) const
    {
        // The first line with that name, or nullptr if none.
        for (QLineSeries *line : lines)
            if (line->name() == name)
                return line;
        return nullptr;
    }
};

} // namespace

void TestStatisticsWindow::historyFollowsTheListOnItsOwnTab()
{
    StatisticsWindow *window = openStatistics("ListBox2");
    auto *tabs = window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Häufigkeiten"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Verlauf"));
    // Before the tab is switched, the bar chart of the first tab is the one shown.
    QCOMPARE(
        window->shownChart(), static_cast<QChartView *>(window->findChild<FrequencyChart *>()));
    tabs->setCurrentIndex(1);
    auto *chart = window->findChild<HistoryChart *>();
    QVERIFY(chart);
    QCOMPARE(window->shownChart(), static_cast<QChartView *>(chart));
    QCOMPARE(chart->accessibleName(), QStringLiteral("Verlauf"));
    // Polled, since the tab switch shows the chart through the event loop.
    QTRY_VERIFY(chart->isVisible());

    const NumberListModel *lines = list("ListBox2")->lines();
    // Two rounds: 1000 lines, then 3000 more, 4000 in all, read after each.
    for (const int count : { 1000, 3000 }) {
        click("b_wuerfelzahlen", QString::number(count));
        QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
        const History history(window);
        // The total number of lines so far, e.g. 4000 in the second round.
        const qint64 drawn = lines->lineCount();
        QStringList inBand;
        for (int face = 1; face <= 6; ++face) {
            QLineSeries *share = history.line(QString::number(face));
            QVERIFY(share);
            // The last point is the share now, the first the first draw's.
            QCOMPARE(share->points().last().x(), double(drawn));
            qint64 hits = 0;
            // Counts the face over the whole store to check the last point independently of the
            // chart.
            for (int row = 0; row < drawn; ++row)
                hits += lines->store().numberAt(row) == face;
            QCOMPARE(share->points().last().y(), 100.0 * double(hits) / double(drawn));
            QCOMPARE(share->points().first(),
                QPointF(1, lines->store().numberAt(0) == face ? 100.0 : 0.0));
            // Fewer than 100 points even for 4000 lines, so the line is drawn from a thinned set
            // of points.
            QVERIFY(share->points().size() < 100);
            // Half-width of the 95 % band: 1.96 · √(p(1 − p) / n) with p = 1/6, so p(1 − p) =
            // 5/36; for n = 1000 that is 2.31 percentage points.
            const double band = 100 * 1.96 * std::sqrt(5.0 / 36 / double(drawn));
            inBand << (std::abs(share->points().last().y() - 100.0 / 6) <= band
                    ? QStringLiteral("innerhalb")
                    : QStringLiteral("außerhalb"));
            QVERIFY(chart->accessibleDescription().contains(
                QStringLiteral(" %1 bei %2 %, %3 des Bandes von ")
                    .arg(face)
                    .arg(QLocale(QLocale::German).toString(share->points().last().y(), 'f', 1),
                        inBand.last())));
        }
        // Six faces plus the fair share.
        QCOMPARE(history.lines.size(), 7);
        QLineSeries *fair = history.line(QStringLiteral("Fairer Anteil"));
        QVERIFY(fair);
        QCOMPARE(fair->points().last(), QPointF(double(drawn), 100.0 / 6));
        QCOMPARE(history.bands.size(), 1);
        QVERIFY(history.bands[0]->isVisible());
        const double upper = history.bands[0]->upperSeries()->points().last().y();
        // The upper edge of the band is the fair share plus the half-width, in percent.
        QVERIFY(
            std::abs(upper - 100 * (1.0 / 6 + 1.96 * std::sqrt(5.0 / 36 / double(drawn)))) < 1e-9);
        // The horizontal axis is logarithmic, running from the first draw to the last.
        auto *axis = qobject_cast<QLogValueAxis *>(chart->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->min(), 1.0);
        QCOMPARE(axis->max(), double(drawn));
        QVERIFY(chart->accessibleDescription().contains(
            QStringLiteral("Nach %1 Ziehungen:").arg(QLocale(QLocale::German).toString(drawn))));
        // The line under the chart says what the dashed line and the band are.
        auto *note = window->findChild<QLabel *>(QStringLiteral("hinweisZumVerlauf"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(),
            QStringLiteral(
                "Gestrichelt: der faire Anteil. Grau hinterlegt: das 95-%-Band um ihn."));
    }

    // Cleared, the history has no lines and its description says so.
    click("b_loeschen");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QVERIFY(History(window).lines.isEmpty());
    QCOMPARE(chart->accessibleDescription(), QStringLiteral("Liniendiagramm, noch ohne Zeilen."));
}

void TestStatisticsWindow::historyOfRunLengthsSettlesOnSix()
{
    StatisticsWindow *window = openStatistics("ListBox5");
    // The Verlauf follows the list while its tab is shown.
    window->findChild<QTabWidget *>()->setCurrentIndex(1);
    // 300 runs, each one click.
    for (int k = 0; k < 300; ++k)
        click("b_solangebis6");
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    const History history(window);
    QLineSeries *mean = history.line(QStringLiteral("Mittlere Lauflänge"));
    QVERIFY(mean);
    const double lines = list("ListBox5")->lines()->lineCount();
    // The mean run length after all 300 runs is lines over runs.
    QCOMPARE(mean->points().last(), QPointF(300, lines / 300));
    QCOMPARE(history.line(QStringLiteral("Fairer Würfel: 6"))->points().last(), QPointF(300, 6));
    // The length of a run until a six has variance (5/6) / (1/6)² = 30, so the band's half-width
    // is 1.96 · √(30 / n); for n = 300 that is about 0.62.
    const double half = 1.96 * std::sqrt(30.0 / 300);
    QVERIFY(std::abs(history.bands[0]->lowerSeries()->points().last().y() - (6 - half)) < 1e-9);
    QVERIFY(window->findChild<HistoryChart *>()->accessibleDescription().contains(
        QStringLiteral("Nach 300 Durchläufen liegt sie bei %1, %2 des 95-%-Bandes von ")
            .arg(QLocale(QLocale::German).toString(lines / 300, 'f', 2),
                std::abs(lines / 300 - 6) <= half ? QStringLiteral("innerhalb")
                                                  : QStringLiteral("außerhalb"))));
}

void TestStatisticsWindow::historyWithoutRepetitionSaysWhyItHasNoBand()
{
    // One run of 1 to 49 without repetition, as "Ohne Wiederholung" draws them: every number
    // once, so every group holds its exact share at the end.
    int next = 0;
    // The generator returns 49, 48 and so on down to 1: each number once.
    list("ListBox4")
        ->lines()
        ->appendRun(
            49, { 1, 49 }, [&next] { return std::uint16_t(49 - next++); }, true);
    StatisticsWindow *window = openStatistics("ListBox4");
    // The Verlauf follows the list while its tab is shown.
    window->findChild<QTabWidget *>()->setCurrentIndex(1);
    window->findChild<QTabWidget *>()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QLabel *note = nullptr;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->objectName() == QStringLiteral("hinweisZumVerlauf"))
            note = label;
    QVERIFY(note);
    // The note is polled, since it shows once the tab and the refresh are done.
    QTRY_VERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("fehlt das 95-%-Band")));
    const History history(window);
    // Every band is hidden, since the draws are not independent.
    for (QAreaSeries *band : history.bands)
        QVERIFY(!band->isVisible());
    // Groups of ten from 1, the last 41 to 49; fair shares of 10/49 and 9/49.
    QLineSeries *last = history.line(QStringLiteral("41–49"));
    QVERIFY(last);
    // The last group holds 9 of the 49 numbers: 100 · 9 / 49 = 18.37 %, shown as "18,4 %".
    QCOMPARE(last->points().last(), QPointF(49, 100.0 * 9 / 49));
    QVERIFY(history.line(QStringLiteral("Fairer Anteil 1–10")));
    QVERIFY(history.line(QStringLiteral("Fairer Anteil 41–49")));
    QVERIFY(window->findChild<HistoryChart *>()->accessibleDescription().contains(
        QStringLiteral("41–49 bei 18,4 %, fair wären 18,4 %.")));
}

void TestStatisticsWindow::everyTextShownIsReadByAScreenReader()
{
    // A run without repetition, so that the Verlauf has its note too.
    int next = 0;
    list("ListBox4")
        ->lines()
        ->appendRun(
            12, { 1, 12 }, [&next] { return std::uint16_t(12 - next++); }, true);
    StatisticsWindow *window = openStatistics("ListBox4");
    window->findChild<QTabWidget *>()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QStringList read;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Hidden labels, such as the urn's for this list, are not read.
        if (!label->isVisible())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QAccessibleTextInterface *text = accessible->textInterface();
        // The name, plus the label's text through the text interface where there is one.
        const QString heard = accessible->text(QAccessible::Name)
            + (text ? u'|' + text->text(0, text->characterCount()) : QString());
        QVERIFY2(heard.contains(label->text()), qPrintable(heard));
        // The description names the label; the three collected are compared sorted.
        read << accessible->text(QAccessible::Description);
        // Tab reaches each of them, where a screen reader reads it.
        QVERIFY2(label->focusPolicy() & Qt::TabFocus, qPrintable(label->objectName()));
    }
    read.sort();
    QCOMPARE(read, (QStringList { "Bewertung", "Hinweis zum Verlauf", "Startwert" }));
    // From the key figures Tab goes on to the verdict, past the table's cells.
    QApplication::setActiveWindow(window);
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    figures->setFocus();
    QTest::keyClick(figures, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QLabel *>(QStringLiteral("bewertung")));
    const auto *verdict = window->findChild<QLabel *>(QStringLiteral("bewertung"));
    QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QLabel *>(verdict))
                 ->text(QAccessible::Name),
        QStringLiteral("Der Test setzt voneinander unabhängige Ziehungen voraus; Zahlen ohne "
                       "Wiederholung sind das nicht, daher entfällt er."));
}

void TestStatisticsWindow::anUrnIsOneDrawWithoutRepetition()
{
    // From now on the list's draws come from an urn and are not returned to it.
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    form->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("1"));
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("500"));
    // 3 and 4 draws, seven in all from the urn of 1 to 500: 493 left.
    click("b_vonabisb", QStringLiteral("3"));
    click("b_vonabisb", QStringLiteral("4"));
    StatisticsWindow *window = openStatistics("ListBox4");
    QVERIFY(window);
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    const auto label = [window](const QString &name) {
        for (QLabel *candidate : window->findChildren<QLabel *>())
            if (candidate->accessibleDescription() == name)
                return candidate;
        return static_cast<QLabel *>(nullptr);
    };
    // The test is withheld for lots drawn without putting them back.
    QCOMPARE(label(QStringLiteral("Bewertung"))->text(),
        QStringLiteral("Der Test setzt voneinander unabhängige Ziehungen voraus; Lose ohne "
                       "Zurücklegen sind das nicht, daher entfällt er."));
    QLabel *urn = label(QStringLiteral("Urne"));
    QCOMPARE(urn->text(), QStringLiteral("Noch 493 von 500 Losen"));
    // A screen reader reads the sentence shown.
    QCOMPARE(QAccessible::queryAccessibleInterface(urn)->text(QAccessible::Name), urn->text());
    QVERIFY(urn->isVisible());
    // The urn's runs count as any run: seven lines of 1 to 500.
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).first(), QStringLiteral("7"));
    // The remaining 493 empty the urn.
    click("b_vonabisb", QStringLiteral("493"));
    QTRY_COMPARE(urn->text(), QStringLiteral("Noch 0 von 500 Losen"));
    // Back from another way with nothing drawn between, the urn is as it was; chosen again while
    // checked, it is full before the next click, and the window says nothing of it.
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Mit Wiederholung"));
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    QTRY_COMPARE(urn->text(), QStringLiteral("Noch 0 von 500 Losen"));
    QVERIFY(urn->isVisible());
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    QTRY_VERIFY(!urn->isVisible());
    click("b_loeschen");
    // Cleared, the urn is full again: two draws leave 498 of 500.
    click("b_vonabisb", QStringLiteral("2"));
    QTRY_COMPARE(urn->text(), QStringLiteral("Noch 498 von 500 Losen"));
}

void TestStatisticsWindow::anOpenedUrnSaysWhatIsLeft()
{
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    form->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("1"));
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("10"));
    // Five lots from an urn of 10.
    click("b_vonabisb", QStringLiteral("5"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tombola.csv"));
    // The chooser stays installed for the "Öffnen…" below and answers both dialogs with the same
    // path.
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Speichern unter…"));
    // Cleared, the list has no lines and the urn label hides.
    click("b_loeschen");
    StatisticsWindow *window = openStatistics("ListBox4");
    QVERIFY(window);
    auto *urn = window->findChild<QLabel *>(QStringLiteral("urne"));
    QVERIFY(urn);
    QTRY_VERIFY(!urn->isVisible());
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Öffnen…"));
    SaveDialog::setChooserForTesting({});
    QCOMPARE(list("ListBox4")->lines()->lineCount(), 5);
    // The opened file brings the urn back with 5 of 10 drawn.
    QTRY_COMPARE(urn->text(), QStringLiteral("Noch 5 von 10 Losen"));
    QVERIFY(urn->isVisible());
    // Two more draws continue the opened urn: 3 left.
    click("b_vonabisb", QStringLiteral("2"));
    QTRY_COMPARE(urn->text(), QStringLiteral("Noch 3 von 10 Losen"));
}

void TestStatisticsWindow::savesTheChartShown_data()
{
    // The tab shown, the name typed, the file type picked (empty if none), the file expected on
    // disk, and its first bytes.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("bars as PNG") << 0 << "a.png" << QString() << "a.png" << QByteArray("\x89PNG");
    QTest::newRow("Verlauf as PNG")
        << 1 << "b.PNG" << QString() << "b.PNG" << QByteArray("\x89PNG");
    QTest::newRow("Verlauf as SVG") << 1 << "c.svg" << QString() << "c.svg" << QByteArray("<?xml");
    QTest::newRow("bars as PDF") << 0 << "d.pdf" << QString() << "d.pdf" << QByteArray("%PDF-");
    // A name without an extension takes the file type chosen; another extension too.
    QTest::newRow("no extension, PDF chosen") << 1 << "e"
                                              << "PDF-Dokument (*.pdf)"
                                              << "e.pdf" << QByteArray("%PDF-");
    QTest::newRow("other extension, SVG chosen") << 0 << "f.bild"
                                                 << "SVG-Grafik (*.svg)"
                                                 << "f.bild" << QByteArray("<?xml");
}

void TestStatisticsWindow::savesTheChartShown()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    click("b_wuerfelzahlen", QStringLiteral("500"));
    StatisticsWindow *window = openStatistics("ListBox2");
    window->findChild<QTabWidget *>()->setCurrentIndex(tab);
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QTemporaryDir folder;
    QString title, proposed;
    QStringList filters;
    // Stands in for the dialog: records its title, filters and proposed file, then answers with a
    // path in the temporary folder.
    SaveDialog::setChooserForTesting([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        proposed = dialog.selectedFiles().value(0);
        if (!filter.isEmpty()) {
            // As a user's choice of the file type does.
            dialog.selectNameFilter(filter);
            emit dialog.filterSelected(filter);
        }
        QString path = folder.filePath(name);
        // As the dialog does: a name without an extension gets that of the file type chosen.
        if (!name.contains(QLatin1Char('.')))
            path += QLatin1Char('.') + dialog.defaultSuffix();
        return path;
    });
    // The button is looked up anew, so the test also checks its visible text and accessible name.
    QPushButton *button = saveChartButton(window);
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Diagramm speichern…"));
    QTest::mouseClick(button, Qt::LeftButton);
    SaveDialog::setChooserForTesting({});

    QCOMPARE(title, QStringLiteral("Diagramm speichern"));
    QCOMPARE(filters,
        (QStringList { "PNG-Bild (*.png)", "SVG-Grafik (*.svg)", "PDF-Dokument (*.pdf)" }));
    // The proposed name combines the list's caption and the tab shown, with PNG as the default
    // type.
    QCOMPARE(QFileInfo(proposed).fileName(),
        tab == 0 ? QStringLiteral("Würfelzahlen – Häufigkeiten.png")
                 : QStringLiteral("Würfelzahlen – Verlauf.png"));
    QFile file(folder.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    // Only the expected file is in the folder, hidden files included, so nothing else was left
    // behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { written });
    if (start.startsWith("\x89PNG")) {
        // The chart on the tab shown, at twice the screen's pixel ratio.
        QChartView *chart = window->shownChart();
        // The image is the shown chart's viewport at twice its device pixel ratio.
        QCOMPARE(QImage::fromData(bytes).size(),
            chart->viewport()->size() * (2 * chart->devicePixelRatioF()));
    }
    // SVG files carry a title naming the chart.
    if (start == "<?xml")
        QVERIFY(bytes.contains(
            tab == 0 ? "<title>Diagramm der Häufigkeiten</title>" : "<title>Verlauf</title>"));
}

void TestStatisticsWindow::chartSaveCancelledOrFailed()
{
    StatisticsWindow *window = openStatistics("ListBox1");
    QPushButton *button = saveChartButton(window);
    QVERIFY(button);
    QTemporaryDir folder;
    // Cancel writes nothing.
    SaveDialog::setChooserForTesting([](QFileDialog &) { return QString(); });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QDir(folder.path()).isEmpty());

    // A folder that is gone: the lists' warning, naming the file, and nothing written.
    QStringList warnings;
    ListSaver::setWarnerForTesting(
        [&warnings](QMessageBox &box) { warnings << box.text() + box.informativeText(); });
    // "fort" does not exist, so the write fails.
    const QString path = folder.filePath(QStringLiteral("fort/Diagramm.png"));
    SaveDialog::setChooserForTesting([&path](QFileDialog &) { return path; });
    QTest::mouseClick(button, Qt::LeftButton);
    SaveDialog::setChooserForTesting({});
    ListSaver::setWarnerForTesting({});
    QCOMPARE(warnings.size(), 1);
    // The warning names the file in the platform's separators.
    QVERIFY2(warnings[0].contains(QDir::toNativeSeparators(path)), qPrintable(warnings[0]));
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestStatisticsWindow::chartSaveThatThrowsShowsTheError()
{
    StatisticsWindow *window = openStatistics("ListBox2");
    QPushButton *button = saveChartButton(window);
    QVERIFY(button);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Diagramm.png"));
    // Out of memory within the save, as drawing a large chart at twice the resolution may run.
    SaveDialog::setChooserForTesting([](QFileDialog &) -> QString { throw std::bad_alloc(); });
    bool escaped = false;
    try {
        QTest::mouseClick(button, Qt::LeftButton);
    } catch (...) {
        escaped = true;
    }
    // The exception has to be handled inside the click's event handling and must not reach the
    // test.
    QVERIFY2(!escaped, "the exception left the click, past the event trap");
    // The handled failure is reported through the error collector with this message.
    QCOMPARE(errors->messages, QStringList { QStringLiteral("Nicht genug Arbeitsspeicher.") });
    // Cleared, so that cleanup does not count the expected message as an error.
    errors->messages.clear();
    QVERIFY(QDir(folder.path()).isEmpty());

    // The program goes on: the window is there, and the next save writes the chart.
    QVERIFY(window->isVisible());
    // A second save with a working path writes a PNG, so the window still works after the failure.
    SaveDialog::setChooserForTesting([&path](QFileDialog &) { return path; });
    QTest::mouseClick(button, Qt::LeftButton);
    SaveDialog::setChooserForTesting({});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("\x89PNG"));
}

void TestStatisticsWindow::sumsOfDiceAgainstTheirDistribution()
{
    // The hand-computed 36 sums of two dice: 2–4, 5–6, 7, 8–9 and 10–12 for the test.
    const QList<int> times { 2, 1, 4, 3, 5, 8, 4, 4, 2, 2, 1 };
    std::vector<std::uint16_t> sums;
    for (int k = 0; k < times.size(); ++k)
        sums.insert(sums.end(), std::size_t(times[k]), std::uint16_t(2 + k));
    NumberListModel *lines = list("ListBox2")->lines();
    const auto appendSums = [lines](const std::vector<std::uint16_t> &run, int dice) {
        // A run record with its own kind, range of sums and number of dice; the generator hands
        // out the vector's elements one by one.
        lines->appendRun(RunRecord { { DrawKind::Wuerfelzahlen, DrawRules::diceRange(dice), false,
                             false, std::uint8_t(dice) } },
            run.size(), [next = run.begin()]() mutable { return *next++; });
    };
    appendSums(sums, 2);
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QCOMPARE(column(figures, 0),
        (QStringList { "Zeilen", "Durchläufe", "Würfel je Zeile", "Summe", "Mittelwert",
            "Erwarteter Mittelwert", "Standardabweichung", "Erwartete Standardabweichung",
            "Minimum", "Maximum", "Chi-Quadrat", "Freiheitsgrade", "p-Wert" }));
    const QStringList values = column(figures, 1);
    // 246 / 36; 3.5 · 2 and √(35 · 2 / 12).
    QCOMPARE(values.mid(0, 6), (QStringList { "36", "1", "2", "246", "6,8333", "7,0000" }));
    // Index 6, the sample deviation, is not checked. Expected deviation √(70 / 12) = 2.4152;
    // minimum 2 and maximum 12; chi-square 1.22 on 4 degrees of freedom.
    QCOMPARE(values.mid(7, 5), (QStringList { "2,4152", "2", "12", "1,22", "4" }));
    auto *verdict = window->findChild<QLabel *>(QStringLiteral("bewertung"));
    QVERIFY(verdict);
    // Sums are merged until each class expects at least 5: 2–4 expect 6 and got 7, 5–6 expect 9
    // and got 8, 7 expects 6 and got 8, 8–9 expect 9 and got 8, 10–12 expect 6 and got 5, giving
    // 1/6 + 1/9 + 4/6 + 1/9 + 1/6 = 1.22.
    QCOMPARE(verdict->text(),
        QStringLiteral("Die Abweichungen sind mit Zufall gut vereinbar. Zusammengefasst für den "
                       "Test: 2–4, 5–6, 8–9, 10–12; 5 Klassen, 4 Freiheitsgrade."));
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(
        frequencies->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Summe"));
    // Expected counts of 36 sums of two dice: 1 to 6 and back down to 1.
    QCOMPARE(column(frequencies, 3),
        (QStringList { "1,00", "2,00", "3,00", "4,00", "5,00", "6,00", "5,00", "4,00", "3,00",
            "2,00", "1,00" }));
    // The chart says how many dice, in the window and in its files.
    auto *chart = window->findChild<FrequencyChart *>()->chart();
    QCOMPARE(
        chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Summe von 2 Würfeln"));

    // Six rolls of one die besides: each run counts with its own distribution, and the test is
    // withheld.
    appendSums({ 1, 2, 3, 4, 5, 6 }, 1);
    // One die adds the number 1, so the table now runs from 1 to 12.
    QCOMPARE(column(frequencies, 0).size(), 12);
    // Each run adds its own expectation: the die adds 1 to each of 1 to 6, so 2 expects 1 + 1 = 2,
    // 6 expects 1 + 5 = 6, and 7 only the 6 from two dice.
    QCOMPARE(column(frequencies, 3).mid(0, 7),
        (QStringList { "1,00", "2,00", "3,00", "4,00", "5,00", "6,00", "6,00" }));
    // Index 2 is the dice row, now showing that the runs differ.
    QCOMPARE(column(figures, 1).mid(2, 1), QStringList { "verschieden" });
    // Indices 10 to 12 are the chi-square test's rows.
    QCOMPARE(column(figures, 1).mid(10, 3), (QStringList { "–", "–", "–" }));
    QCOMPARE(verdict->text(),
        QStringLiteral("Der Test braucht Durchläufe mit derselben Zahl von Würfeln je Zeile, "
                       "diese Liste hat verschiedene."));

    // Emptied, the list of one die shows as before, without the rows of dice.
    lines->clear();
    appendSums({ 1, 2, 3, 4, 5, 6, 6 }, 1);
    // With one die only, the dice rows go and the ten rows of a plain list remain.
    QCOMPARE(column(figures, 0).size(), 10);
    QCOMPARE(
        frequencies->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Zahl"));
}

// Creates the application object the widgets need and runs the private slots in order, with init
// and cleanup around each test function.
QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
