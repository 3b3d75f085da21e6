// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorcollector.h"
#include "frequencychart.h"
#include "listtoolkit.h"

#include <QValueAxis>
#include <cmath>
#include "numberlist.h"
#include "numberlistmodel.h"
#include "random.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The statistics window of each list, opened from the list's context menu of the real window:
// its tables, figures in German format, the fairness test and how it follows the list.
class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ListTools::setSource(&ListToolKit::instance); }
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
    void selectedCellsStayThroughARefresh();
    void showsTheSeedInUse();

private:
    NumberList *list(const char *name) const;
    StatisticsWindow *openStatistics(const char *listName);
    static QStringList column(QTableView *view, int column);
    static QTableView *table(QWidget *window, const QString &name);
    void click(const char *button, const QString &count = QStringLiteral("0"));

    std::unique_ptr<ErrorCollector> errors;
    std::unique_ptr<Tfgenerator> form;
};

void TestStatisticsWindow::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    randseed = 31337;
}

void TestStatisticsWindow::cleanup()
{
    form.reset();
    QCOMPARE(errors->messages, QStringList());
    errors.reset();
}

NumberList *TestStatisticsWindow::list(const char *name) const
{
    return form->findChild<NumberList *>(QLatin1String(name));
}

StatisticsWindow *TestStatisticsWindow::openStatistics(const char *listName)
{
    NumberList *view = list(listName);
    QTimer::singleShot(0, view, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *item : menu->actions())
            if (item->text() == QStringLiteral("Statistik…"))
                item->trigger();
        menu->close();
    });
    const QPoint inside(10, 10);
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, inside, view->viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(view->viewport(), &event);
    const auto windows = form->findChildren<StatisticsWindow *>();
    for (StatisticsWindow *window : windows)
        if (window->isVisible() && window->windowTitle().endsWith(view->caption()))
            return window;
    return nullptr;
}

QTableView *TestStatisticsWindow::table(QWidget *window, const QString &name)
{
    for (auto *view : window->findChildren<QTableView *>())
        if (view->accessibleName() == name)
            return view;
    return nullptr;
}

QStringList TestStatisticsWindow::column(QTableView *view, int column)
{
    // A change shows a moment after the click.
    auto *window = qobject_cast<StatisticsWindow *>(view->window());
    if (!QTest::qWaitFor([window] { return window->isUpToDate(); }))
        return { QStringLiteral("the window did not catch up") };
    QStringList cells;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        cells << view->model()->index(row, column).data().toString();
    return cells;
}

void TestStatisticsWindow::click(const char *button, const QString &count)
{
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
    for (int k = 0; k < 3; ++k)
        QCOMPARE(openStatistics(others[k])->windowTitle(), titles[k]);
}

void TestStatisticsWindow::figuresOfAKnownList()
{
    // 1 to 6 and a second six: mean 27 / 7, sample deviation sqrt(22.857.../6).
    list("ListBox2")
        ->lines()
        ->appendRun(std::vector<std::uint16_t> { 1, 2, 3, 4, 5, 6, 6 }, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QVERIFY(figures);
    QCOMPARE(figures->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Größe"));
    QCOMPARE(figures->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    QCOMPARE(column(figures, 0),
        (QStringList { "Zeilen", "Durchläufe", "Summe", "Mittelwert", "Standardabweichung",
            "Minimum", "Maximum", "Chi-Quadrat", "Freiheitsgrade", "p-Wert" }));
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
    QCOMPARE(column(frequencies, 0), (QStringList { "1", "2", "3", "4", "5", "6" }));
    QCOMPARE(column(frequencies, 1), (QStringList { "1", "1", "1", "1", "1", "2" }));
    QCOMPARE(column(frequencies, 2).last(), QStringLiteral("28,6 %"));

    QCOMPARE(column(frequencies, 3).first(), QStringLiteral("1,17"));

    // 114 of 800 is 14.25 %, which rounds up.
    list("ListBox2")->lines()->clear();
    std::vector<std::uint16_t> rolls(800, 6);
    std::fill(rolls.begin(), rolls.begin() + 114, std::uint16_t(1));
    list("ListBox2")->lines()->appendRun(rolls, { 1, 6 });
    QCOMPARE(column(frequencies, 2).first(), QStringLiteral("14,3 %"));
}

void TestStatisticsWindow::followsClicksAndClearing()
{
    StatisticsWindow *window = openStatistics("ListBox1");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    // An empty list shows its range with nothing counted.
    QCOMPARE(column(figures, 1).first(), QStringLiteral("0"));
    QCOMPARE(column(frequencies, 0).size(), 11);
    QCOMPARE(column(frequencies, 1), QStringList(11, QStringLiteral("0")));

    click("b_von0bis10", QStringLiteral("1500"));
    click("b_von0bis10", QStringLiteral("700"));
    QCOMPARE(column(figures, 1).mid(0, 2), (QStringList { "2.200", "2" }));
    qint64 counted = 0;
    for (const QString &cell : column(frequencies, 1))
        counted += QLocale(QLocale::German).toLongLong(cell);
    QCOMPARE(counted, 2200);
    QVERIFY(column(figures, 1).last() != QStringLiteral("–"));

    click("b_loeschen");
    QCOMPARE(
        column(figures, 1), (QStringList { "0", "0", "0", "–", "–", "–", "–", "–", "–", "–" }));
    QTRY_COMPARE(window->findChild<QLabel *>()->text(),
        QStringLiteral("Für den Test sind mindestens 2 Zeilen nötig."));
}

void TestStatisticsWindow::fairnessTestOfManyRolls()
{
    // 600 rolls, 100 of each face but 140 ones and 60 sixes: chi-square 1600 / 100 * 2 = 32 on
    // 5 degrees of freedom, p about 6e-6.
    std::vector<std::uint16_t> rolls;
    const int times[] = { 140, 100, 100, 100, 100, 60 };
    for (int face = 1; face <= 6; ++face)
        rolls.insert(rolls.end(), std::size_t(times[face - 1]), std::uint16_t(face));
    list("ListBox2")->lines()->appendRun(rolls, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    const QStringList values = column(table(window, QStringLiteral("Kennzahlen")), 1);
    QCOMPARE(values.mid(7), (QStringList { "32,00", "5", "< 0,0001" }));
    QVERIFY(window->findChild<QLabel *>()->text().startsWith(
        QStringLiteral("Die Abweichungen sind sehr auffällig")));

    list("ListBox2")->lines()->clear();
    std::vector<std::uint16_t> even;
    for (int k = 0; k < 600; ++k)
        even.push_back(std::uint16_t(k % 6 + 1));
    list("ListBox2")->lines()->appendRun(even, { 1, 6 });
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).mid(7),
        (QStringList { "0,00", "5", "1,0000" }));
    QTRY_COMPARE(window->findChild<QLabel *>()->text(),
        QStringLiteral("Die Abweichungen sind mit Zufall gut vereinbar."));
}

void TestStatisticsWindow::boundsThatDifferBetweenRuns()
{
    auto *a = form->findChild<QLineEdit *>(QStringLiteral("e_a"));
    auto *b = form->findChild<QLineEdit *>(QStringLiteral("e_b"));
    a->setText(QStringLiteral("5"));
    b->setText(QStringLiteral("9"));
    click("b_vonabisb", QStringLiteral("100"));
    StatisticsWindow *window = openStatistics("ListBox4");
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(column(frequencies, 0), (QStringList { "5", "6", "7", "8", "9" }));
    QVERIFY(column(table(window, QStringLiteral("Kennzahlen")), 1).last() != QStringLiteral("–"));

    // Reversed bounds of another run: the table reaches from 3 to 9, the test no longer applies.
    a->setText(QStringLiteral("7"));
    b->setText(QStringLiteral("3"));
    click("b_vonabisb", QStringLiteral("100"));
    QCOMPARE(column(frequencies, 0).first(), QStringLiteral("3"));
    QCOMPARE(column(frequencies, 0).last(), QStringLiteral("9"));
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).mid(7),
        (QStringList { "–", "–", "–" }));
    QTRY_VERIFY(window->findChild<QLabel *>()->text().contains(QStringLiteral("Grenzen a und b")));
}

void TestStatisticsWindow::runLengthsOfRollsUntilSix()
{
    for (int k = 0; k < 400; ++k)
        click("b_solangebis6");
    StatisticsWindow *window = openStatistics("ListBox5");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    QCOMPARE(column(figures, 0).mid(0, 4),
        (QStringList { "Zeilen", "Durchläufe", "Mittlere Lauflänge", "Summe" }));
    const NumberListModel *model = list("ListBox5")->lines();
    const QString mean = QLocale(QLocale::German, QLocale::Germany)
                             .toString(double(model->lineCount()) / 400.0, 'f', 4);
    QCOMPARE(column(figures, 1).mid(1, 2), (QStringList { "400", mean }));

    QTableView *lengths = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(lengths->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Länge"));
    const QStringList labels = column(lengths, 0);
    QVERIFY(labels.last().startsWith(QStringLiteral("≥ ")));
    QCOMPARE(labels.first(), QStringLiteral("1"));
    qint64 runs = 0;
    for (const QString &cell : column(lengths, 1))
        runs += cell.toLongLong();
    QCOMPARE(runs, 400);
}

void TestStatisticsWindow::copiesSelectedCells()
{
    list("ListBox2")->lines()->appendRun(std::vector<std::uint16_t> { 2, 4 }, { 1, 6 });
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *figures = table(window, QStringLiteral("Kennzahlen"));
    figures->selectionModel()->select(
        QItemSelection(figures->model()->index(0, 0), figures->model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(figures, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QStringLiteral("Zeilen\t2\nDurchläufe\t1\nSumme\t6\n"));
}

void TestStatisticsWindow::chartNamesWhatItShows()
{
    click("b_nurdreistellig", QStringLiteral("5000"));
    StatisticsWindow *window = openStatistics("ListBox3");
    auto *chart = window->findChild<FrequencyChart *>();
    QVERIFY(chart);
    QCOMPARE(chart->binWidth(), 10);
    QVERIFY(chart->accessibleDescription().contains(QStringLiteral("Gruppen zu je 10 Zahlen")));
    // The table keeps one row per number.
    QCOMPARE(table(window, QStringLiteral("Häufigkeiten"))->model()->rowCount(), 900);
}

void TestStatisticsWindow::countAxisStepsByRoundValues()
{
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
    const double step = counts->max() / (counts->tickCount() - 1);
    // 1, 2 or 5 times a power of ten.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double leading = step / power;
    QVERIFY2(leading == 1 || leading == 2 || leading == 5 || leading == 2.5,
        qPrintable(QStringLiteral("%1 in steps of %2").arg(counts->max()).arg(step)));
}

void TestStatisticsWindow::selectedCellsStayThroughARefresh()
{
    click("b_wuerfelzahlen", QStringLiteral("60"));
    StatisticsWindow *window = openStatistics("ListBox2");
    QTableView *frequencies = table(window, QStringLiteral("Häufigkeiten"));
    QCOMPARE(column(frequencies, 0).size(), 6);
    const QItemSelection cells(frequencies->model()->index(1, 0), frequencies->model()->index(3, 1));
    frequencies->selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
    click("b_wuerfelzahlen", QStringLiteral("60"));
    QCOMPARE(column(table(window, QStringLiteral("Kennzahlen")), 1).first(), QStringLiteral("120"));
    QCOMPARE(frequencies->selectionModel()->selectedIndexes().size(), 6);
    for (const QModelIndex &index : cells.indexes())
        QVERIFY(frequencies->selectionModel()->isSelected(index));
}

void TestStatisticsWindow::showsTheSeedInUse()
{
    form->startFrom(5489);
    StatisticsWindow *window = openStatistics("ListBox1");
    const auto seedText = [window] {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->accessibleName() == QStringLiteral("Startwert"))
                return label->text();
        return QString();
    };
    QCOMPARE(seedText(), QStringLiteral("Startwert des Zufallsgenerators: 5489"));
    // A seed set while the window is open shows at once.
    form->startFrom(4294967295u);
    QCOMPARE(seedText(), QStringLiteral("Startwert des Zufallsgenerators: 4294967295"));
}

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
